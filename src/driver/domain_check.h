// The check of the answers against the domain of the calculation.
#pragma once

#include <string>
#include <vector>

#include "common/calc_state.h"

namespace driver {

// Exit code of a run whose answers lie outside the domain of the calculation.
constexpr int kDomainErrorCode = 65;

// One CP866 line per broken rule, in question order, e.g. "Ответ на вопрос 4 (площадь крыла)
// должен быть больше 0."; empty when every answer lies in the domain of the calculation.
std::vector<std::string> broken_rules(const CalcState& s);

}  // namespace driver
