// The search for the level of the ground-air-ground cycle, in turn or by bisection.
//
// In turn. Pass p = 1..5000 tests the level NYT(p-1), the stored sum of p-1 steps DNY from 0, and
// stops the search when FCJJ(NYT(p-1)) <= 0.694; the load factor is then 1 + NYT(p).
//
// Bisection. When that test, once true, stays true for every later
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
// the caller asks for the search in turn (the tests and the benchmark compare both ways).
#include "fatigue/level_search.h"

#include <cmath>

#include "common/extended_precision.h"

namespace gustlife::fatigue {
namespace {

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
  const double DNY = kLevelStep;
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

double cycle_load_factor(int pass) {
  return 1 + X(kStoredLevels.NYT[pass]);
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
  const double DNY = kLevelStep;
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
      if (never_decreasing && X(FCJJ) > kGustsMax) break;
    }
    NYT = X(NYT) + X(DNY);
    if (X(FCJJ) <= kGustsMax) {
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
    if (modelled_count(kStoredLevels.NYT[pass - 1]) <= static_cast<double>(kGustsMax)) {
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
    if (X(gusts_above(s, kStoredLevels.NYT[pass - 1])) <= kGustsMax) {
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

bool search_level(CalcState& s, bool in_turn) {
  if (in_turn || !counts_never_increase(s)) return search_in_turn(s);
  const int pass = bisected_pass(s, guessed_pass(s));
  if (pass == 0) return false;
  s.NYZVZ = cycle_load_factor(pass);
  return true;
}

}  // namespace gustlife::fatigue
