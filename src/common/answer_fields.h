// The answers of a flight as named columns: the symbol, the unit, the question and where the
// value lives in gustlife::Answers, in the order of the dialogue. The tables of a batch, the
// figures request, the web front end and the Python module all name the answers by it.
#pragma once

#include <string_view>

#include "gustlife/gustlife.h"

namespace gustlife {

struct RealAnswer {
  std::string_view symbol;  // as in the report and the library: "SKR"
  std::string_view unit;    // "" for a number without a unit
  int question;             // 4..17
  double gustlife::Answers::*field;
};

// The real answers; the material code PRM (question 16, an integer) comes between KEF and SN1.
inline constexpr RealAnswer kRealAnswers[] = {
    {"SKR", "m2", 4, &gustlife::Answers::SKR},    {"CYA", "1/rad", 5, &gustlife::Answers::CYA},
    {"GO0", "t", 6, &gustlife::Answers::GO0},     {"GOK", "t", 7, &gustlife::Answers::GOK},
    {"HC", "km", 8, &gustlife::Answers::HC},      {"VC", "km/h", 9, &gustlife::Answers::VC},
    {"TNAB", "h", 10, &gustlife::Answers::TNAB},  {"TKR", "h", 11, &gustlife::Answers::TKR},
    {"TCN", "h", 12, &gustlife::Answers::TCN},    {"NNAD", "", 13, &gustlife::Answers::NNAD},
    {"NYEXP", "", 14, &gustlife::Answers::NYEXP}, {"KEF", "", 15, &gustlife::Answers::KEF},
    {"SN1", "MPa", 17, &gustlife::Answers::SN1},
};
inline constexpr int kMaterialQuestion = 16;

}  // namespace gustlife
