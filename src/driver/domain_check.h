// The check of the answers against the domain of the calculation.
#pragma once

#include <string>
#include <vector>

#include "common/calc_state.h"
#include "gustlife/answers.h"

namespace gustlife::driver {

// Exit code of a run whose answers lie outside the domain of the calculation.
constexpr int kDomainErrorCode = static_cast<int>(ErrorCode::kOutsideDomain);

struct BrokenRule {
  int question;      // 4..17
  std::string text;  // CP866, e.g. "Ответ на вопрос 4 (площадь крыла) должен быть больше 0."
};

// The broken rules in question order; empty when every answer lies in the domain of the
// calculation.
std::vector<BrokenRule> broken_rules(const CalcState& s);

// An answer that lies in the domain but is hardly meant: the questions whose answers make it, in
// order (6 and 7 for a minimum weight above the take-off weight), and its CP866 warning line.
struct Implausible {
  std::vector<int> questions;
  std::string text;  // "gustlife: предупреждение: коэффициент надежности (вопрос 13) меньше 1."
};

// One warning per answer that lies in the domain but is hardly meant, in question order: a
// minimum weight above the take-off weight, a cruise altitude above the top of the density table
// (18 km), a cruise speed above 1200 km/h, a reliability coefficient below 1, a load factor of 0
// or less, a negative stress.
std::vector<Implausible> implausible_answers(const CalcState& s);

}  // namespace gustlife::driver
