// Ground-air-ground cycle, damage per flight, service life and design stress.
//
// The cycle runs once per flight from the ground stress -0.5 * SN1 to the stress at the load
// factor NYZVZ = 1 + level, where the level is the first of 0, 0.0005, 0.001, ... that the
// gusts of one flight exceed at most 0.694 times on average, plus one step:
//   FCJJ  = sum over J of exp(-NYT / CNJ[J]) * (FOJ[J] * L[J])    gusts above the level NYT
//   A1    = NYZVZ * SN1,  A2 = -0.5 * SN1,  SEE = sqrt((A1 - A2) * A1),  NFF = DOL(SEE)
//   DZVZ  = 1 / NFF,  DPOL = DC + DZVZ,  TRES = (1 / DPOL) / NNAD
//   SDIR  = 1.5 * SN1 * NYEXP,  SEKV = exp(ln(CFL / TRES) / M)   (plain curve: no knee, no KEF)
// The search's step DNY, level NYT and count FCJJ are locals, stored doubles as in the formula;
// A1 and A2 are the cycle's stresses SMAXZVZ and SMINZVZ.
//
// The level is found by the search of level_search.h, over the levels 0..2.4995 (5000 steps).
// When even the last one is exceeded more than 0.694 times, the cycle's load factor lies beyond
// the searched range: ZVZUNDEF is set and NYZVZ, SMAXZVZ, DZVZ, DPOL, TRES and SEKV are NaN;
// SMINZVZ and SDIR do not depend on the cycle and are still set.
#include "fatigue/ground_air_ground.h"

#include <cmath>
#include <limits>

#include "common/extended_precision.h"
#include "fatigue/level_search.h"
#include "fatigue/material.h"

namespace gustlife::fatigue {

void gag_level(CalcState& s, const CalcOptions& how) {
  const bool found = search_level(s, how.linear_level_search);
  s.ZVZUNDEF = !found;
  // No load factor, so no in-flight stress.
  if (!found) s.NYZVZ = std::numeric_limits<double>::quiet_NaN();
}

void gag_life(CalcState& s, const CalcOptions& how) {
  // The ground stress and the design stress do not depend on the cycle's load factor.
  const double A2 = X(s.SN1) * -kGroundStressShare;
  s.SMINZVZ = A2;
  s.SDIR = kDesignFactor * X(s.SN1) * X(s.NYEXP);

  if (!s.ZVZUNDEF) {
    const double A1 = X(s.NYZVZ) * X(s.SN1);
    s.SEE = sqrtl((X(A1) - X(A2)) * X(A1));
    cycles_to_failure(s, how);
    s.DZVZ = 1 / X(s.NFF);
    s.SMAXZVZ = A1;
    s.DPOL = X(s.DC) + X(s.DZVZ);
    s.TRES = (1 / X(s.DPOL)) / X(s.NNAD);
    s.SEKV = expl(logl(X(s.CFL) / X(s.TRES)) / X(s.M));
  } else {
    // The curve is not defined without an in-flight stress and is not used.
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    s.SMAXZVZ = kNan;
    s.DZVZ = kNan;
    s.DPOL = kNan;
    s.TRES = kNan;
    s.SEKV = kNan;
  }
}

void ground_air_ground(CalcState& s, const CalcOptions& how) {
  gag_level(s, how);
  gag_life(s, how);
}

}  // namespace gustlife::fatigue
