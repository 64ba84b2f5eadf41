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
//
// Bisection. Pass p tests the level NYT(p-1), the stored sum of p-1 steps DNY from 0, and stops
// the search when FCJJ(NYT(p-1)) <= 0.694. When that test, once true, stays true for every later
// pass, the first pass that passes it is found by bisection over the table of the 5001 stored
// levels: a guess from a double-precision model of the counts says where to count first, and
// two exact counts (the guessed pass and the one before it) usually decide, at most about 15,
// instead of up to 5000. It does so when every regime has 2.5e-4 <= CNJ <= 1e14 and a finite
// FOJ * L >= 0: then for two stored levels a < b,
//   - b - a >= 0.00049 (the step 0.0005 changes only by the rounding of a sum below 2.5 to double);
//   - -a / CNJ >= -b / CNJ: a division by a positive CNJ and the negation are monotone under
//     IEEE rounding, and the arguments stay within [-10000, 0];
//   - expl(-a / CNJ) >= expl(-b / CNJ): expl is not proven monotone, but the exact exponentials
//     of the two arguments differ by a factor of at least exp(0.00049 / 1e14) = 1 + 4.9e-18, some
//     45 units of the last extended place (2^-63 = 1.08e-19 relative), and both results are
//     normal extended numbers (above e^-10000; the smallest is about e^-11355), where glibc's x87
//     expl is accurate to within about one unit: an error of up to 22 units in each would still
//     keep the order;
//   - the product with FOJ * L >= 0 and each partial sum of non-negative terms, rounded to
//     extended and then stored to double, are monotone roundings of monotone operations;
// so FCJJ(a) >= FCJJ(b), never NaN, and "FCJJ <= 0.694" switches from false to true at most once
// along the passes. The first pass for which it is true (or none) is then the one the search in
// turn finds (its early break only leaves out terms of a count already above 0.694), and the
// load factor is 1 + the same stored level. Any other regime table (a CNJ <= 0 or outside those
// bounds, a negative, infinite or NaN FOJ * L) is searched in turn, and so is every table when
// `linear_level_search` is set.
#include "fatigue/ground_air_ground.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/ext.h"
#include "fatigue/material.h"

namespace gustlife::fatigue {
namespace {

constexpr int kLevels = 5000;  // levels tested by the search

// The bounds of CNJ within which the counts never increase from one level to the next (see
// above): the relative gap between the exponentials of neighbouring levels, 0.00049 / CNJ, stays
// above 4.9e-18, and the exponentials of levels up to 2.4995 stay above e^-10000, out of the
// subnormal range. Realistic flights have CNJ of about 0.002 to 4.
constexpr double kBisectionScaleMin = 2.5e-4;
constexpr double kBisectionScaleMax = 1e14;

// The levels as the search accumulates them, one step after another, each stored to double:
// NYT[k] is the level after k steps. The constant evaluation rounds long double sums to the
// 64-bit significand and then to double exactly as the x87 does at run time; the tests compare
// every entry with the accumulation of the search in turn.
struct LevelTable {
  double NYT[kLevels + 1];
};

constexpr LevelTable accumulated_levels() {
  LevelTable t{};
  const double DNY = 0.0005L;
  double NYT = 0;
  for (int k = 0; k <= kLevels; ++k) {
    t.NYT[k] = NYT;
    NYT = X(NYT) + X(DNY);
  }
  return t;
}

constexpr LevelTable kStoredLevels = accumulated_levels();

}  // namespace

double stored_level(int steps) {
  return kStoredLevels.NYT[steps];
}

double gusts_above_add(double FCJJ, double NYT, double CNJ, double FOJ, double L) {
  return X(FCJJ) + expl(-X(NYT) / X(CNJ)) * (X(FOJ) * X(L));
}

double gusts_above(const CalcState& s, double NYT) {
  double FCJJ = 0;
  for (int j = 1; j <= s.KJ; ++j) FCJJ = gusts_above_add(FCJJ, NYT, s.CNJ[j], s.FOJ[j], s.L[j]);
  return FCJJ;
}

bool counts_never_increase(const CalcState& s) {
  for (int j = 1; j <= s.KJ; ++j) {
    const ext FL = X(s.FOJ[j]) * X(s.L[j]);
    if (!(s.CNJ[j] >= kBisectionScaleMin && s.CNJ[j] <= kBisectionScaleMax)) return false;
    if (!(FL >= 0) || std::isinf(FL)) return false;
  }
  return true;
}

namespace {

// The search in turn: every level from 0 up, until the first whose count is at most 0.694.
// Returns whether one was found, with NYZVZ set.
bool search_in_turn(CalcState& s) {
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
  return found;
}

}  // namespace

int guessed_pass(const CalcState& s) {
  auto modelled_count = [&s](double NYT) {
    double count = 0;
    for (int j = 1; j <= s.KJ; ++j) count += s.FOJ[j] * s.L[j] * std::exp(-NYT / s.CNJ[j]);
    return count;
  };
  int lo = 1, hi = kLevels + 1;
  while (lo < hi) {
    const int pass = lo + (hi - lo) / 2;
    if (modelled_count(kStoredLevels.NYT[pass - 1]) <= 0.694) {
      hi = pass;
    } else {
      lo = pass + 1;
    }
  }
  return hi <= kLevels ? hi : 0;
}

// Every pass before lo counts more than 0.694, every pass from hi on (hi = kLevels + 1: none) at
// most 0.694, and the passes lo..hi - 1 are still undecided. Each exact count of an undecided
// pass narrows that range, and whichever undecided passes are counted, the range closes on the
// same first pass. The guessed pass and the one before it are counted first: when the guess is
// right, these two counts decide (one for a guess of the first pass or of none), else the
// bisection goes on from there.
int bisected_pass(const CalcState& s, int guess) {
  int lo = 1, hi = kLevels + 1;
  auto count_pass = [&](int pass) {
    if (X(gusts_above(s, kStoredLevels.NYT[pass - 1])) <= 0.694L) {
      hi = pass;
    } else {
      lo = pass + 1;
    }
  };
  const int first = guess >= 1 && guess <= kLevels ? guess : kLevels;
  count_pass(first);
  if (first - 1 >= lo && first - 1 < hi) count_pass(first - 1);
  while (lo < hi) count_pass(lo + (hi - lo) / 2);
  return hi <= kLevels ? hi : 0;
}

void ground_air_ground(CalcState& s) {
  bool found;
  if (!s.linear_level_search && counts_never_increase(s)) {
    const int pass = bisected_pass(s, guessed_pass(s));
    found = pass > 0;
    if (found) s.NYZVZ = 1 + X(kStoredLevels.NYT[pass]);
  } else {
    found = search_in_turn(s);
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

}  // namespace gustlife::fatigue
