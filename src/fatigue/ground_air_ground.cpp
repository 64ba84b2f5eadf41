// Ground-air-ground cycle, damage per flight, service life and design stress.
//
// The cycle runs once per flight from the ground stress -0.5 * SN1 to the stress at the load
// factor NYZVZ = 1 + level, where the level is the first of 0, 0.0005, 0.001, ... that the
// gusts of one flight exceed at most 0.694 times on average, plus one step:
//   FCJJ  = sum over J of exp(-NYT / CNJ[J]) * (FOJ[J] * L[J])
//   A1    = NYZVZ * SN1,  A2 = -0.5 * SN1,  SEE = sqrt((A1 - A2) * A1),  NFF = DOL(SEE)
//   DZVZ  = 1 / NFF,  DPOL = DC + DZVZ,  TRES = (1 / DPOL) / NNAD
//   SDIR  = 1.5 * SN1 * NYEXP,  SEKV = exp(ln(CFL / TRES) / M)   (plain curve: no knee, no KEF)
// then D scaled by 1e8 for the report (DC and the worst cases stay unscaled). Example (FOJ 0.51
// and 0.01373, L 60 and 1000, CNJ 0.06 and 0.08, SN1 80, material 2, KEF 3, NNAD 4, NYEXP 2.5,
// DC 2.37475e-6): NYZVZ 1.2815, NFF 145540, DPOL 9.24572e-6, TRES 27039.5, SEKV 18.7586.
//
// The search tests the levels 0..2.4995 (5000 steps). When even the last one is exceeded more
// than 0.694 times, the cycle's load factor lies beyond the searched range: ZVZUNDEF is set and
// NYZVZ, SMAXZVZ, DZVZ, DPOL, TRES and SEKV are NaN; SMINZVZ, SDIR and the scaling of D do not
// depend on the cycle and are still done.
#include "fatigue/ground_air_ground.h"

#include <limits>

#include "common/ext.h"
#include "fatigue/material.h"

namespace {

constexpr int PASSES = 5000;  // levels tested by the search

}  // namespace

void GROUND_AIR_GROUND(CalcState& s) {
  s.DNY = 0.0005L;
  s.NYT = 0;
  bool found = false;
  // With no regime of negative FOJ * L, every term of FCJJ is a count of gusts, at least 0 (or
  // NaN), so the stored partial sums never decrease (or turn NaN for good). A level whose partial
  // sum already exceeds 0.694 is then exceeded by its full sum as well (or its sum is NaN): the
  // rest of its terms cannot decide anything and are not formed. The last level is always summed
  // in full, so that FCJJ holds the whole sum when no level is found.
  bool never_decreasing = true;
  for (int j = 1; j <= s.KJ; ++j) {
    if (X(s.FOJ[j]) * X(s.L[j]) < 0) never_decreasing = false;
  }
  // The level is accumulated step by step, as stored, not multiplied out.
  for (int pass = 1; pass <= PASSES && !found; ++pass) {
    s.FCJJ = 0;
    const bool may_stop = never_decreasing && pass < PASSES;
    for (int j = 1; j <= s.KJ; ++j) {
      s.FCJJ = X(s.FCJJ) + expl(-X(s.NYT) / X(s.CNJ[j])) * (X(s.FOJ[j]) * X(s.L[j]));
      if (may_stop && X(s.FCJJ) > 0.694L) break;
    }
    s.NYT = X(s.NYT) + X(s.DNY);
    if (X(s.FCJJ) <= 0.694L) {
      s.NYZVZ = 1 + X(s.NYT);
      found = true;
    }
  }
  s.ZVZUNDEF = !found;

  // The ground stress and the design stress do not depend on the cycle's load factor.
  s.A2 = X(s.SN1) * (-0.5L);
  s.SMINZVZ = s.A2;
  s.SDIR = 1.5L * X(s.SN1) * X(s.NYEXP);

  if (found) {
    s.A1 = X(s.NYZVZ) * X(s.SN1);
    s.SEE = sqrtl((X(s.A1) - X(s.A2)) * X(s.A1));
    DOL(s);
    s.DZVZ = 1 / X(s.NFF);
    s.SMAXZVZ = s.A1;
    s.DPOL = X(s.DC) + X(s.DZVZ);
    s.TRES = (1 / X(s.DPOL)) / X(s.NNAD);
    s.SEKV = expl(logl(X(s.CFL) / X(s.TRES)) / X(s.M));
  } else {
    // No load factor, so no in-flight stress: DOL is not defined there and is not called.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    s.NYZVZ = nan;
    s.A1 = nan;
    s.SMAXZVZ = nan;
    s.DZVZ = nan;
    s.DPOL = nan;
    s.TRES = nan;
    s.SEKV = nan;
  }

  for (int i = 1; i <= s.KI; ++i) {
    for (int j = 1; j <= s.KJ; ++j) s.D[i][j] = 1e8L * X(s.D[i][j]);
  }
}
