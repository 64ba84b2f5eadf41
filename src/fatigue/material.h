// Material S-N curve and cycles to failure.
#pragma once

#include "common/calc_state.h"

namespace gustlife::fatigue {

constexpr double kKneeCycles = 500000;  // NP: cycles to failure at the knee of the element's curve
constexpr int kKneeExponent = 4;        // M1: exponent below the knee, the same for every material

// M and CFL of the material PRM (1..5); any other code sets nothing.
void select_material(CalcState& s);

// SP: the knee stress of the element's curve, where it gives 500000 cycles, from the material's
// M and CFL and the stress concentration factor KEF (material 2, KEF 3: 8.757852).
void knee_stress(CalcState& s);

// DOL: NFF = cycles to failure for the equivalent stress SEE (MPa) on the material's curve with
// the stress concentration factor KEF and the knee SP at 500000 cycles (exponent 4 below it).
// Examples (material 2, KEF 3, SP = 8.757852): SEE 50 -> 4.706308e6, 87 -> 513432.5,
// 200 -> 21154.75. Defined for SEE > 0, KEF > 0 and a selected material, after knee_stress
// (or with how.knee_per_call).
void cycles_to_failure(CalcState& s, const CalcOptions& how = {});

// The same curve for the equivalent stress SEE (MPa) of an element with knee SP (10 MPa) and
// curve exponent M: the NFF that cycles_to_failure stores for those values.
double cycles_at(double SEE, double SP, double M);

}  // namespace gustlife::fatigue
