// The calculation of gustlife::calculate() in a record of the caller's, for a part of the project
// that reads what a Result does not keep: the page's worked calculation shows the working values
// of the stages (the profile's band boundaries and laws, a regime's record as the gust response
// leaves it).
#pragma once

#include <vector>

#include "common/calc_state.h"
#include "gustlife/gustlife.h"

namespace gustlife {

// `record` must be as a new record is. Stores the answers as the dialogue stores them and returns
// the broken rules (the record then holds only the answers) or none (the record holds the
// calculated flight, the same doubles as calculate(answers) gives).
std::vector<Refusal> calculate_into(const Answers& answers, CalcState& record);

}  // namespace gustlife
