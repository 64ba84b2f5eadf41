// Standard atmosphere: the altitude bands of the turbulence statistics and the density table.
#pragma once

#include "common/calc_state.h"

namespace gustlife::flight {

// Upper boundaries HF of the altitude bands of the turbulence statistics, km, 1-based; the top
// band (12 km) has no upper limit for a regime: a regime above it still uses band kBands.
constexpr double kBandTop[kBands + 1] = {0, 3, 5, 7, 9, 12};

// Sets the constants of the atmosphere: the band boundaries HF (3, 5, 7, 9, 12 km), the gusts per
// km MFO and the gust-speed scales MC of the five bands, and the sea-level density RO0 = 0.125.
void set_atmosphere(CalcState& s);

// PLOT: RO = air density at altitude HT (km), in kgf*s2/m4, by linear interpolation between 18
// table points (0..18 km, each interval closed below and open above); at or above 18 km the top
// value, below 0 km the first one. Examples: 0 -> 0.125, 0.25 -> 0.12205, 8.5 -> 0.049,
// 15 -> 0.02005, 25 -> 0.0122, -1 -> 0.125.
void air_density(CalcState& s);

// The density table PLOT interpolates: altitudes HR[1..points] (km, increasing) and densities
// ROH[1..points] (kgf*s2/m4), 1-based; for a page that shows the interpolation.
struct DensityTable {
  const double* HR;
  const double* ROH;
  int points;
};
DensityTable density_table();

// The interval k of that table that PLOT interpolates in for the altitude H (km), HR[k] <= H <
// HR[k + 1], or 0 for none (at or above the top point, below the first, not a number):
//   density_interval(8.5) -> 10 (8..9 km), density_interval(0) -> 1, density_interval(18) -> 0
int density_interval(double H);

}  // namespace gustlife::flight
