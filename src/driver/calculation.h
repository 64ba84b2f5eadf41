// The calculation of one flight, from the answers to every result.
#pragma once

#include "common/calc_state.h"

namespace gustlife::driver {

// Takes a record that holds the answers of the dialogue and is otherwise in its start state
// (value-initialised) to the record with every result: the atmosphere constants, the material,
// the flight profile, the regime gust response with the gust damage of each regime, the total gust
// damage, the worst cases, the exceedance fit, the ground-air-ground cycle and the life. The
// answers must lie in the calculation's domain (driver::broken_rules is empty). `how` chooses the
// ways the results are found (the defaults are those of every run), never the results.
void calculate(CalcState& s, const CalcOptions& how = {});

}  // namespace gustlife::driver
