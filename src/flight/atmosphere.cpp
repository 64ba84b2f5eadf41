// Standard atmosphere: turbulence band constants and the density table.
#include "flight/atmosphere.h"

#include "common/extended_precision.h"

namespace gustlife::flight {
namespace {

// Density table, 1-based: altitude HR (km) and density ROH of IH = 18 points. The 8 km point holds
// 0.0505 (the standard atmosphere has 0.0536); the table is used as it stands, since the gust
// response of the regimes near 8 km depends on it.
constexpr int kTablePoints = 18;
constexpr double kTableAltitude[kTablePoints + 1] = {0, 0, 0.5, 1,  2,  3,  4,  5,  6, 7,
                                                     8, 9, 10,  11, 12, 13, 14, 16, 18};
constexpr double kTableDensity[kTablePoints + 1] = {
    0,      0.125,  0.1191, 0.1134, 0.1027, 0.0927, 0.0835, 0.0751, 0.0673, 0.0601,
    0.0505, 0.0475, 0.0421, 0.0371, 0.0318, 0.0271, 0.0232, 0.0169, 0.0122};

// Altitude bands of the turbulence statistics (upper boundaries kBandTop): gusts per km MFO,
// gust-speed scale MC (m/s).
constexpr double kBandGusts[kBands + 1] = {0, 0.51, 0.05356, 0.02178, 0.01373, 0.00979};
constexpr double kBandGustScale[kBands + 1] = {0, 1.0025, 1.0676, 1.0061, 0.9735, 0.789};

}  // namespace

void set_atmosphere(CalcState& s) {
  for (int i = 1; i <= kBands; i++) {
    s.HF[i] = kBandTop[i];
    s.MFO[i] = kBandGusts[i];
    s.MC[i] = kBandGustScale[i];
  }
  s.RO0 = 0.125;
}

DensityTable density_table() {
  return {kTableAltitude, kTableDensity, kTablePoints};
}

void air_density(CalcState& s) {  // PLOT
  const double* const HR = kTableAltitude;
  const double* const ROH = kTableDensity;
  if (s.HT >= HR[kTablePoints]) {
    s.RO = ROH[kTablePoints];
    return;
  }
  const int k = density_interval(s.HT);
  if (k != 0) {
    s.RO =
        X(ROH[k]) - (X(ROH[k]) - X(ROH[k + 1])) / (X(HR[k + 1]) - X(HR[k])) * (X(s.HT) - X(HR[k]));
    return;
  }
  // Only an altitude below the first point (or not a number) is left: it gets the sea-level
  // density rather than keeping whatever RO held before.
  s.RO = ROH[1];
}

int density_interval(double H) {
  // Intervals are closed below and open above, so a table altitude starts its own interval and
  // gets its table density exactly.
  for (int k = 1; k <= kTablePoints - 1; k++)
    if (kTableAltitude[k] <= H && H < kTableAltitude[k + 1]) return k;
  return 0;
}

}  // namespace gustlife::flight
