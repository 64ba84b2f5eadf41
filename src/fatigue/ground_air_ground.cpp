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
// The search tests the levels 0..2.4995 (5000 steps). When even the last one is exceeded more
// than 0.694 times, the cycle's load factor lies beyond the searched range: ZVZUNDEF is set and
// NYZVZ, SMAXZVZ, DZVZ, DPOL, TRES and SEKV are NaN; SMINZVZ and SDIR do not depend on the cycle
// and are still set.
#include "fatigue/ground_air_ground.h"

#include <limits>

#include "common/ext.h"
#include "fatigue/material.h"

namespace fatigue {
namespace {

constexpr int kLevels = 5000;  // levels tested by the search

}  // namespace

void ground_air_ground(CalcState& s) {
  const double DNY = 0.0005L;
  double NYT = 0;
  bool found = false;
  // With no regime of negative FOJ * L, every term of FCJJ is a count of gusts, at least 0 (or
  // NaN), so the stored partial sums never decrease (or turn NaN for good). A level whose partial
  // sum already exceeds 0.694 is then exceeded by its full sum as well (or its sum is NaN): the
  // rest of its terms cannot decide anything and are not formed.
  bool never_decreasing = true;
  for (int j = 1; j <= s.KJ; ++j) {
    if (X(s.FOJ[j]) * X(s.L[j]) < 0) never_decreasing = false;
  }
  // The level is accumulated step by step, as stored, not multiplied out.
  for (int pass = 1; pass <= kLevels && !found; ++pass) {
    double FCJJ = 0;
    for (int j = 1; j <= s.KJ; ++j) {
      FCJJ = X(FCJJ) + expl(-X(NYT) / X(s.CNJ[j])) * (X(s.FOJ[j]) * X(s.L[j]));
      if (never_decreasing && X(FCJJ) > 0.694L) break;
    }
    NYT = X(NYT) + X(DNY);
    if (X(FCJJ) <= 0.694L) {
      s.NYZVZ = 1 + X(NYT);
      found = true;
    }
  }
  s.ZVZUNDEF = !found;

  // The ground stress and the design stress do not depend on the cycle's load factor.
  const double A2 = X(s.SN1) * (-0.5L);
  s.SMINZVZ = A2;
  s.SDIR = 1.5L * X(s.SN1) * X(s.NYEXP);

  if (found) {
    const double A1 = X(s.NYZVZ) * X(s.SN1);
    s.SEE = sqrtl((X(A1) - X(A2)) * X(A1));
    cycles_to_failure(s);
    s.DZVZ = 1 / X(s.NFF);
    s.SMAXZVZ = A1;
    s.DPOL = X(s.DC) + X(s.DZVZ);
    s.TRES = (1 / X(s.DPOL)) / X(s.NNAD);
    s.SEKV = expl(logl(X(s.CFL) / X(s.TRES)) / X(s.M));
  } else {
    // No load factor, so no in-flight stress: the curve is not defined there and is not used.
    constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
    s.NYZVZ = kNan;
    s.SMAXZVZ = kNan;
    s.DZVZ = kNan;
    s.DPOL = kNan;
    s.TRES = kNan;
    s.SEKV = kNan;
  }
}

double gusts_above(const CalcState& s, double NYT) {
  double FCJJ = 0;
  for (int j = 1; j <= s.KJ; ++j)
    FCJJ = X(FCJJ) + expl(-X(NYT) / X(s.CNJ[j])) * (X(s.FOJ[j]) * X(s.L[j]));
  return FCJJ;
}

}  // namespace fatigue
