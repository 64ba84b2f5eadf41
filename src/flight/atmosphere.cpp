// Standard atmosphere: turbulence band constants and the density table.
//
// PLOT: RO = density at altitude HT (km), in kgf*s2/m4, by linear interpolation between 18 table
// points (0..18 km). Examples: 0 -> 0.125, 0.25 -> 0.12205, 8.5 -> 0.049, 15 -> 0.02005,
// 25 -> 0.0122 (at or above 18 km the top value), -1 -> 0.125 (below the table the first point).
#include "flight/atmosphere.h"

#include "common/ext.h"

namespace {

// Density table, 1-based. The 8 km point holds 0.0505 (the standard atmosphere has 0.0536); the
// table is used as it stands, since the gust response of the regimes near 8 km depends on it.
constexpr int IH = 18;
constexpr double HR[IH + 1] = {0, 0, 0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 18};
constexpr double ROH[IH + 1] = {0,      0.125,  0.1191, 0.1134, 0.1027, 0.0927, 0.0835,
                                0.0751, 0.0673, 0.0601, 0.0505, 0.0475, 0.0421, 0.0371,
                                0.0318, 0.0271, 0.0232, 0.0169, 0.0122};

// Altitude bands of the turbulence statistics: upper boundary (km), gusts per km, gust-speed
// scale (m/s).
constexpr double BAND_HF[BANDS + 1] = {0, 3, 5, 7, 9, 12};
constexpr double BAND_MFO[BANDS + 1] = {0, 0.51, 0.05356, 0.02178, 0.01373, 0.00979};
constexpr double BAND_MC[BANDS + 1] = {0, 1.0025, 1.0676, 1.0061, 0.9735, 0.789};

}  // namespace

void SET_ATMOSPHERE(CalcState& s) {
  for (int i = 1; i <= BANDS; i++) {
    s.HF[i] = BAND_HF[i];
    s.MFO[i] = BAND_MFO[i];
    s.MC[i] = BAND_MC[i];
  }
  s.RO0 = 0.125;
}

void PLOT(CalcState& s) {
  if (s.HT >= HR[IH]) {
    s.RO = ROH[IH];
    return;
  }
  // Intervals are closed below and open above, so a table altitude starts its own interval and
  // gets its table density exactly.
  for (int k = 1; k <= IH - 1; k++) {
    if (HR[k] <= s.HT && s.HT < HR[k + 1]) {
      s.RO = X(ROH[k]) -
             (X(ROH[k]) - X(ROH[k + 1])) / (X(HR[k + 1]) - X(HR[k])) * (X(s.HT) - X(HR[k]));
      return;
    }
  }
  // Only an altitude below the first point is left: it gets the sea-level density rather than
  // keeping whatever RO held before.
  s.RO = ROH[1];
}
