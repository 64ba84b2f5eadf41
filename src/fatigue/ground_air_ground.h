// Ground-air-ground cycle, damage per flight, service life and design stress.
#pragma once

#include "common/calc_state.h"

namespace gustlife::fatigue {

// NYZVZ from the gust exceedance of all regimes, the cycle's stresses SMAXZVZ, SMINZVZ and damage
// DZVZ, the damage per flight DPOL, the life TRES, the design stress SDIR and the equivalent
// stress SEKV. Example (FOJ 0.51 and 0.01373, L 60 and 1000, CNJ 0.06 and 0.08, SN1 80,
// material 2, KEF 3, NNAD 4, NYEXP 2.5, DC 2.37475e-6): NYZVZ 1.2815, DPOL 9.24572e-6,
// TRES 27039.5, SEKV 18.7586.
void ground_air_ground(CalcState& s);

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

// FCJJ: the expected number of gusts per flight, all regimes together, above the load-factor
// increment NYT: the sum over J = 1..KJ, in order, of exp(-NYT / CNJ[J]) * (FOJ[J] * L[J]), each
// partial sum a stored double.
double gusts_above(const CalcState& s, double NYT);

// One step of that sum: the partial sum FCJJ with regime J's term added, stored to double. The
// library counts the regimes of a result with it, so both counts are one formula.
double gusts_above_add(double FCJJ, double NYT, double CNJ, double FOJ, double L);

}  // namespace gustlife::fatigue
