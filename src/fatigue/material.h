// Material S-N curve and cycles to failure.
#pragma once

#include "common/calc_state.h"

// M and CFL of the material PRM (1..5); any other code sets nothing.
void SELECT_MATERIAL(CalcState& s);

// NFF = cycles to failure for the equivalent stress SEE (MPa) on the material's curve with the
// stress concentration factor KEF and the knee SP at NP = 500000 cycles (exponent 4 below it).
void DOL(CalcState& s);
