// Material S-N curve and cycles to failure.
#pragma once

#include "common/calc_state.h"

namespace fatigue {

// M and CFL of the material PRM (1..5); any other code sets nothing.
void select_material(CalcState& s);

// DOL: NFF = cycles to failure for the equivalent stress SEE (MPa) on the material's curve with
// the stress concentration factor KEF and the knee SP at 500000 cycles (exponent 4 below it).
// Examples (material 2, KEF 3, SP = 8.757852): SEE 50 -> 4.706308e6, 87 -> 513432.5,
// 200 -> 21154.75. Defined for SEE > 0, KEF > 0 and a selected material.
void cycles_to_failure(CalcState& s);

}  // namespace fatigue
