// Regime gust response: density, airspeeds and weight of every regime, then per regime the band
// statistics, the gust alleviation factor and the increment scale.
//
//   VI  = sqrt(R / RO0) * V                          equivalent airspeed, m/s
//   LAM = CYA * R * 30 / (2 * G / SKR)               alleviation parameter
//   KD  = (1 - exp(-LAM)) * 0.8 / LAM                alleviation factor, below 0.8
//   CN  = CYA * VI * RO0 * KD * C / (2 * G / SKR)    increment of the band's gust speed C
#include "flight/gust_response.h"

#include "common/extended_precision.h"
#include "flight/atmosphere.h"

namespace gustlife::flight {

void regime_speeds(CalcState& s) {
  for (int j = 1; j <= s.KJ; j++) {
    s.HT = s.H[j];
    air_density(s);
    s.R[j] = s.RO;
  }
  for (int j = 1; j <= s.KJ; j++) {
    s.V[j] = X(s.VO[j]) / kKmhPerMs;
    s.VI[j] = sqrtl(X(s.R[j]) / X(s.RO0)) * X(s.V[j]);
    s.G[j] = kKgfPerTonne * X(s.GO[j]);
  }
}

int turbulence_band(double H) {
  // Bands by "at or below" their upper boundary; the top band has no upper limit, so a regime
  // above 12 km (or at an altitude that is not a number) uses band 5.
  int band = 1;
  while (band < kBands && !(H <= kBandTop[band])) ++band;
  return band;
}

void regime_gust_response(CalcState& s, int j) {
  const int band = turbulence_band(s.H[j]);
  s.FO = s.MFO[band];
  s.C = s.MC[band];

  // Reset for every regime: the damage class loop that follows advances NYT.
  s.DNY = 2.0L / s.KI;
  s.NYT = X(s.DNY) / 2;

  s.LAM = X(s.CYA) * X(s.R[j]) * kLiftConstant / (2 * X(s.G[j]) / X(s.SKR));
  s.KD = (1 - expl(-X(s.LAM))) * kAlleviationMax / X(s.LAM);
  s.CN = X(s.CYA) * X(s.VI[j]) * X(s.RO0) * X(s.KD) * X(s.C) / (2 * X(s.G[j]) / X(s.SKR));

  s.FOJ[j] = s.FO;
  s.CNJ[j] = s.CN;
}

}  // namespace gustlife::flight
