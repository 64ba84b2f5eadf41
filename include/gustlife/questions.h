// gustlife: the seventeen questions of a flight as a table, part of the face's vocabulary: each
// answer's symbol, its question's number, what it asks about, its unit, where it lives in
// gustlife::Answers and the rule of the calculation's domain, in the order of the dialogue. The
// tables of a batch, the figures request, the web front end and the Python module name the
// answers by it, and the library's own code keys its record to it.
//
// The subjects and the shown units are the Russian texts (UTF-8); their English words are in the
// library's catalog, looked up by the symbol as context and the Russian text. Every text here is a
// string literal, so its data() ends in a NUL and lives as long as the program (a name for a C
// interface as it is). The header needs C++17 and includes nothing but the standard library.
//
//   gustlife::symbol_of(&gustlife::Answers::SN1)    -> "SN1"
//   gustlife::question_of(&gustlife::Answers::SN1)  -> 17
//   gustlife::answer_subject(4)                     -> "площадь крыла"
//   for (const gustlife::RealAnswer& q : gustlife::kRealAnswers) std::cout << q.symbol << ' '
//                                                                << answers.*q.field << '\n';
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "gustlife/answers.h"

namespace gustlife {
inline namespace v1 {

// The text answers, questions 1..3: the calculation keeps at most `size` characters of each.
struct TextAnswer {
  std::string_view symbol;   // "NAME"
  std::string_view subject;  // what the question asks about, UTF-8: "фамилия"
  int question;              // 1..3
  std::size_t size;
  std::string Answers::*field;
};

inline constexpr TextAnswer kTextAnswers[] = {
    {"NAME", "фамилия", 1, 20, &Answers::NAME},
    {"DATE", "дата", 2, 10, &Answers::DATE},
    {"TPS", "тип самолета", 3, 10, &Answers::TPS},
};

// What the domain of the calculation requires of a real answer besides a finite value.
enum class AnswerRule { kPositive, kNotNegative, kNonzero, kAny };

// The real answers, questions 4..15 and 17.
struct RealAnswer {
  std::string_view symbol;   // as in the report and the library: "SKR"
  std::string_view subject;  // what the question asks about, UTF-8: "площадь крыла"
  std::string_view unit;     // ASCII, as the tables of a batch name it: "m2"; "" for none
  std::string_view shown;    // as the page and the web form show it, UTF-8: "м²"; "" for none
  int question;              // 4..17
  double Answers::*field;
  AnswerRule rule;
};

// The material code PRM (question 16, an integer) comes between KEF and SN1.
inline constexpr RealAnswer kRealAnswers[] = {
    {"SKR", "площадь крыла", "m2", "м²", 4, &Answers::SKR, AnswerRule::kPositive},
    {"CYA", "производная Су по углу атаки", "1/rad", "1/рад", 5, &Answers::CYA,
     AnswerRule::kPositive},
    {"GO0", "максимальный (взлетный) вес", "t", "т", 6, &Answers::GO0, AnswerRule::kPositive},
    {"GOK", "минимальный вес в типовом полете", "t", "т", 7, &Answers::GOK, AnswerRule::kPositive},
    {"HC", "высота крейсерского полета", "km", "км", 8, &Answers::HC, AnswerRule::kNotNegative},
    {"VC", "скорость крейсерского полета", "km/h", "км/ч", 9, &Answers::VC, AnswerRule::kPositive},
    {"TNAB", "время набора высоты", "h", "ч", 10, &Answers::TNAB, AnswerRule::kPositive},
    {"TKR", "время крейсерского полета", "h", "ч", 11, &Answers::TKR, AnswerRule::kNotNegative},
    {"TCN", "время снижения", "h", "ч", 12, &Answers::TCN, AnswerRule::kPositive},
    {"NNAD", "суммарный коэффициент надежности", "", "", 13, &Answers::NNAD, AnswerRule::kPositive},
    {"NYEXP", "эксплуатационная перегрузка", "", "", 14, &Answers::NYEXP, AnswerRule::kAny},
    {"KEF", "коэффициент концентрации напряжений", "", "", 15, &Answers::KEF,
     AnswerRule::kPositive},
    {"SN1", "номинальное напряжение", "MPa", "МПа", 17, &Answers::SN1, AnswerRule::kNonzero},
};

// The material question: its number, its symbol, what it asks about, and the codes
// kMaterialFirst..kMaterialLast (a curve of the material stage each).
inline constexpr int kMaterialQuestion = 16;
inline constexpr std::string_view kMaterialSymbol = "PRM";
inline constexpr std::string_view kMaterialSubject = "признак материала";
inline constexpr int kMaterialFirst = 1;
inline constexpr int kMaterialLast = 5;
constexpr bool is_material(long PRM) {
  return PRM >= kMaterialFirst && PRM <= kMaterialLast;
}

// The real answer that the material code comes before in the dialogue's order (SN1): the tables
// of a batch and the Python module put PRM just before it.
constexpr bool follows_material(const RealAnswer& a) {
  return a.question == kMaterialQuestion + 1;
}

// The symbol of an answer by its member: symbol_of(&Answers::HC) is "HC".
constexpr std::string_view symbol_of(std::string Answers::*field) {
  for (const TextAnswer& a : kTextAnswers)
    if (a.field == field) return a.symbol;
  return {};
}
constexpr std::string_view symbol_of(double Answers::*field) {
  for (const RealAnswer& a : kRealAnswers)
    if (a.field == field) return a.symbol;
  return {};
}
constexpr std::string_view symbol_of(int Answers::*field) {
  return field == &Answers::PRM ? kMaterialSymbol : std::string_view();
}

// The question of an answer by its member: question_of(&Answers::HC) is 8.
constexpr int question_of(std::string Answers::*field) {
  for (const TextAnswer& a : kTextAnswers)
    if (a.field == field) return a.question;
  return 0;
}
constexpr int question_of(double Answers::*field) {
  for (const RealAnswer& a : kRealAnswers)
    if (a.field == field) return a.question;
  return 0;
}
constexpr int question_of(int Answers::*field) {
  return field == &Answers::PRM ? kMaterialQuestion : 0;
}

// The symbol of question k (1..17): "SKR" for 4; "" for no question.
constexpr std::string_view answer_symbol(int k) {
  for (const TextAnswer& a : kTextAnswers)
    if (a.question == k) return a.symbol;
  for (const RealAnswer& a : kRealAnswers)
    if (a.question == k) return a.symbol;
  return k == kMaterialQuestion ? kMaterialSymbol : std::string_view();
}

// What question k (1..17) asks about, UTF-8: "площадь крыла" for 4; "" for no question.
constexpr std::string_view answer_subject(int k) {
  for (const TextAnswer& a : kTextAnswers)
    if (a.question == k) return a.subject;
  for (const RealAnswer& a : kRealAnswers)
    if (a.question == k) return a.subject;
  return k == kMaterialQuestion ? kMaterialSubject : std::string_view();
}

// The question of a symbol (exact case: "SKR" gives 4), 1..17; 0 for none.
constexpr int question_of(std::string_view symbol) {
  for (int k = 1; k <= 17; ++k)
    if (answer_symbol(k) == symbol) return k;
  return 0;
}

}  // namespace v1
}  // namespace gustlife
