// The answers of a flight as named columns: the symbol, the unit, the question, where the value
// lives in gustlife::Answers and in the record, and the rule of the calculation's domain, in the
// order of the dialogue. The dialogue's text sizes, the domain check, the library's store into
// the record, the tables of a batch, the figures request, the web front end and the Python
// module all name the answers by it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/calc_state.h"
#include "gustlife/gustlife.h"

namespace gustlife {

// The text answers, questions 1..3: at most `size` bytes of each are kept.
struct TextAnswer {
  std::string_view symbol;  // "NAME"
  int question;             // 1..3
  std::size_t size;
  std::string gustlife::Answers::*field;
  std::string CalcState::*record;
};

inline constexpr TextAnswer kTextAnswers[] = {
    {"NAME", 1, 20, &gustlife::Answers::NAME, &CalcState::NAME},
    {"DATE", 2, 10, &gustlife::Answers::DATE, &CalcState::DATE},
    {"TPS", 3, 10, &gustlife::Answers::TPS, &CalcState::TPS},
};

// What the domain of the calculation requires of a real answer besides a finite value.
enum class AnswerRule { kPositive, kNotNegative, kNonzero, kAny };

struct RealAnswer {
  std::string_view symbol;  // as in the report and the library: "SKR"
  std::string_view unit;    // "" for a number without a unit
  int question;             // 4..17
  double gustlife::Answers::*field;
  double CalcState::*record;
  AnswerRule rule;
};

// The real answers; the material code PRM (question 16, an integer) comes between KEF and SN1.
inline constexpr RealAnswer kRealAnswers[] = {
    {"SKR", "m2", 4, &gustlife::Answers::SKR, &CalcState::SKR, AnswerRule::kPositive},
    {"CYA", "1/rad", 5, &gustlife::Answers::CYA, &CalcState::CYA, AnswerRule::kPositive},
    {"GO0", "t", 6, &gustlife::Answers::GO0, &CalcState::GO0, AnswerRule::kPositive},
    {"GOK", "t", 7, &gustlife::Answers::GOK, &CalcState::GOK, AnswerRule::kPositive},
    {"HC", "km", 8, &gustlife::Answers::HC, &CalcState::HC, AnswerRule::kNotNegative},
    {"VC", "km/h", 9, &gustlife::Answers::VC, &CalcState::VC, AnswerRule::kPositive},
    {"TNAB", "h", 10, &gustlife::Answers::TNAB, &CalcState::TNAB, AnswerRule::kPositive},
    {"TKR", "h", 11, &gustlife::Answers::TKR, &CalcState::TKR, AnswerRule::kNotNegative},
    {"TCN", "h", 12, &gustlife::Answers::TCN, &CalcState::TCN, AnswerRule::kPositive},
    {"NNAD", "", 13, &gustlife::Answers::NNAD, &CalcState::NNAD, AnswerRule::kPositive},
    {"NYEXP", "", 14, &gustlife::Answers::NYEXP, &CalcState::NYEXP, AnswerRule::kAny},
    {"KEF", "", 15, &gustlife::Answers::KEF, &CalcState::KEF, AnswerRule::kPositive},
    {"SN1", "MPa", 17, &gustlife::Answers::SN1, &CalcState::SN1, AnswerRule::kNonzero},
};
inline constexpr int kMaterialQuestion = 16;

// The material codes of question 16, kMaterialFirst..kMaterialLast (the material stage holds the
// curve of each).
inline constexpr int kMaterialFirst = 1;
inline constexpr int kMaterialLast = 5;
constexpr bool is_material(long PRM) {
  return PRM >= kMaterialFirst && PRM <= kMaterialLast;
}

}  // namespace gustlife
