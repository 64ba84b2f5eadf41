// The search for the level of the ground-air-ground cycle: the first of the levels 0, 0.0005,
// 0.001, ... (5000 of them) that the gusts of one flight exceed at most 0.694 times on average.
// The cycle's load factor NYZVZ is 1 + the level after that one.
//   FCJJ = sum over J of exp(-NYT / CNJ[J]) * (FOJ[J] * L[J])    gusts above the level NYT
// The search tests the levels in turn, or bisects the table of stored levels where the counts are
// proven never to increase from one level to the next (level_search.cpp says when and why); both
// ways end at the same level, bit for bit.
#pragma once

#include "common/calc_state.h"

namespace gustlife::fatigue {

inline constexpr int kLevels = 5000;                // levels tested by the search
inline constexpr long double kLevelStep = 0.0005L;  // DNY: from one level to the next
inline constexpr long double kGustsMax = 0.694L;  // gusts per flight above the level found, at most

// Sets NYZVZ to the load factor of the level found and returns true, or returns false (NYZVZ
// untouched) when even the last level is exceeded more than 0.694 times. `in_turn` tests every
// level in turn, whatever the regime table.
bool search_level(CalcState& s, bool in_turn = false);

// Whether the count FCJJ of the regime table never increases from one level of the search to the
// next, so that the search may bisect: every CNJ within [2.5e-4, 1e14] and every FOJ * L finite
// and not negative.
bool counts_never_increase(const CalcState& s);

// The pass (1..5000) that ends the search of a table whose counts never increase, found by
// bisection over the stored levels with the exact counts FCJJ, or 0 when no pass does. Any
// `guess` gives the same pass: it only says where to count first (a wrong one costs counts).
int bisected_pass(const CalcState& s, int guess);

// A guess of that pass (0: none) from a model of the counts in double precision.
int guessed_pass(const CalcState& s);

// The level NYT of the search after `steps` (0..5000) steps of 0.0005 from 0, each sum stored to
// double as the search accumulates it: stored_level(p - 1) is the level tested in pass p, and
// 1 + stored_level(p) the load factor when that pass ends the search.
double stored_level(int steps);

// NYZVZ when pass `pass` (1..5000) ends the search: 1 + stored_level(pass).
double cycle_load_factor(int pass);

// FCJJ: the expected number of gusts per flight, all regimes together, above the load-factor
// increment NYT: the sum over J = 1..KJ, in order, of exp(-NYT / CNJ[J]) * (FOJ[J] * L[J]), each
// partial sum a stored double.
double gusts_above(const CalcState& s, double NYT);

// One step of that sum: the partial sum FCJJ with regime J's term added, stored to double. The
// library counts the regimes of a result with it, so both counts are one formula.
double gusts_above_add(double FCJJ, double NYT, double CNJ, double FOJ, double L);

}  // namespace gustlife::fatigue
