// Per-flight exceedance curve of the load-factor increments and its exponential fit.
#pragma once

#include "common/calc_state.h"

// Pools every (class, regime) cell into one curve, sorts it by increment, forms the cumulative
// counts, cuts the curve at its first negative count and fits N = FO1 * exp(-dn / C1).
void EXCEEDANCE_FIT(CalcState& s);
