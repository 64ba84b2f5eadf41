// Regime gust response: density, speeds, weight, band statistics, alleviation and increment scale.
#pragma once

#include "common/calc_state.h"

namespace gustlife::flight {

// The constants of the response, in the precision the formulas take them: km/h per m/s, kgf per
// tonne, the method's 30 m2/s2 of LAM (which makes it dimensionless with R in kgf*s2/m4 and
// G / SKR in kgf/m2), and the limit 0.8 of the alleviation factor KD.
inline constexpr long double kKmhPerMs = 3.6L;
inline constexpr long double kKgfPerTonne = 1000;
inline constexpr long double kLiftConstant = 30;
inline constexpr long double kAlleviationMax = 0.8L;

// Passes 1 and 2 over the regimes j = 1..KJ: the density R[j] (air_density at H[j]), the true and
// equivalent airspeeds V[j] and VI[j] (m/s) and the weight G[j] (kgf).
void regime_speeds(CalcState& s);

// The altitude band (1..kBands) whose turbulence statistics a regime at altitude H (km) takes:
// the first whose upper boundary H is at or below, the top one above them all (and for NaN).
//   turbulence_band(3) -> 1, turbulence_band(3.01) -> 2, turbulence_band(15) -> 5
int turbulence_band(double H);

// Pass 3, one regime: band statistics FO and C, class width DNY and first class centre NYT, the
// alleviation parameter LAM and factor KD, the increment scale CN, and the copies FOJ[j], CNJ[j].
// The calculation calls it for j = 1..KJ, each followed by that regime's gust damage classes.
// Example: regime at 1.809 km, 524.8 km/h, 99.6396 t with SKR 200, CYA 5 gives R 0.104747,
// VI 133.435, LAM 0.0157688, KD 0.793725, CN 0.0665998.
void regime_gust_response(CalcState& s, int j);

}  // namespace gustlife::flight
