// The answers of a flight as named columns: the symbol, what the question asks about, the
// dialogue's question, the unit, the question's number, where the value lives in gustlife::Answers
// and in the record, and the rule of the calculation's domain, in the order of the dialogue. The
// texts are UTF-8; the dialogue makes its CP866 bytes of them at compile time. The dialogue's
// questions and text sizes, the domain check, the library's store into the record, the tables of
// a batch, the figures request, the web front end and the Python module all name the answers by
// it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/calc_state.h"
#include "gustlife/answers.h"

namespace gustlife {

// The text answers, questions 1..3: at most `size` bytes of each are kept.
struct TextAnswer {
  std::string_view symbol;   // "NAME"
  std::string_view subject;  // what the question asks about, UTF-8: "фамилия"
  std::string_view prompt;   // the dialogue's question, UTF-8, as the console shows it
  int question;              // 1..3
  std::size_t size;
  std::string gustlife::Answers::*field;
  std::string CalcState::*record;
};

inline constexpr TextAnswer kTextAnswers[] = {
    {"NAME", "фамилия", "Ваша фамилия   ", 1, 20, &gustlife::Answers::NAME, &CalcState::NAME},
    {"DATE", "дата", "Дата   ", 2, 10, &gustlife::Answers::DATE, &CalcState::DATE},
    {"TPS", "тип самолета", "Тип самолета   ", 3, 10, &gustlife::Answers::TPS, &CalcState::TPS},
};

// What the domain of the calculation requires of a real answer besides a finite value.
enum class AnswerRule { kPositive, kNotNegative, kNonzero, kAny };

struct RealAnswer {
  std::string_view symbol;   // as in the report and the library: "SKR"
  std::string_view subject;  // what the question asks about, UTF-8: "площадь крыла"
  std::string_view prompt;   // the dialogue's question, UTF-8, as the console shows it
  std::string_view unit;     // ASCII, as the tables of a batch name it: "m2"; "" for none
  std::string_view shown;    // as the page and the web form show it: "м²"; "" for none
  int question;              // 4..17
  double gustlife::Answers::*field;
  double CalcState::*record;
  AnswerRule rule;
};

// The real answers; the material code PRM (question 16, an integer) comes between KEF and SN1.
inline constexpr RealAnswer kRealAnswers[] = {
    {"SKR", "площадь крыла", "Площадь крыла, м2 = ", "m2", "м²", 4, &gustlife::Answers::SKR,
     &CalcState::SKR, AnswerRule::kPositive},
    {"CYA", "производная Су по углу атаки",
     "Производная коэффициента подъемной силы по углу атаки, 1/рад = ", "1/rad", "1/рад", 5,
     &gustlife::Answers::CYA, &CalcState::CYA, AnswerRule::kPositive},
    {"GO0", "максимальный (взлетный) вес", "Максимальный (взлетный) вес самолета, т = ", "t", "т",
     6, &gustlife::Answers::GO0, &CalcState::GO0, AnswerRule::kPositive},
    {"GOK", "минимальный вес в типовом полете", "Минимальный вес самолета в типовом полете,т = ",
     "t", "т", 7, &gustlife::Answers::GOK, &CalcState::GOK, AnswerRule::kPositive},
    {"HC", "высота крейсерского полета", "Высота крейсерского полета, км = ", "km", "км", 8,
     &gustlife::Answers::HC, &CalcState::HC, AnswerRule::kNotNegative},
    {"VC", "скорость крейсерского полета", "Скорость крейсерского полета, км/час = ", "km/h",
     "км/ч", 9, &gustlife::Answers::VC, &CalcState::VC, AnswerRule::kPositive},
    {"TNAB", "время набора высоты", "Время набора высоты, час = ", "h", "ч", 10,
     &gustlife::Answers::TNAB, &CalcState::TNAB, AnswerRule::kPositive},
    {"TKR", "время крейсерского полета", "Время крейсерского полета, час = ", "h", "ч", 11,
     &gustlife::Answers::TKR, &CalcState::TKR, AnswerRule::kNotNegative},
    {"TCN", "время снижения", "Время снижения, час = ", "h", "ч", 12, &gustlife::Answers::TCN,
     &CalcState::TCN, AnswerRule::kPositive},
    {"NNAD", "суммарный коэффициент надежности", "Суммарный коэффициент надежности= ", "", "", 13,
     &gustlife::Answers::NNAD, &CalcState::NNAD, AnswerRule::kPositive},
    {"NYEXP", "эксплуатационная перегрузка", "Эксплуатационная перегрузка  ny=  ", "", "", 14,
     &gustlife::Answers::NYEXP, &CalcState::NYEXP, AnswerRule::kAny},
    {"KEF", "коэффициент концентрации напряжений",
     "Эффективный коэффициент концентрации напряжений= ", "", "", 15, &gustlife::Answers::KEF,
     &CalcState::KEF, AnswerRule::kPositive},
    {"SN1", "номинальное напряжение", "Номинальное напряжение при единичной перегрузке,  МПа =   ",
     "MPa", "МПа", 17, &gustlife::Answers::SN1, &CalcState::SN1, AnswerRule::kNonzero},
};
inline constexpr int kMaterialQuestion = 16;
inline constexpr std::string_view kMaterialSymbol = "PRM";
// The material question is a line of its own before the prompt its answer follows.
inline constexpr std::string_view kMaterialLine =
    "Признак материала, 1 - обшивка Д16АТ, 2 - лонжерон Д16чТ, 3 - стрингер Д16Т,";
inline constexpr std::string_view kMaterialPrompt = "4 - сталь 30ХГСА; 5 - титан ВТ-20;  Prm = ";
inline constexpr std::string_view kMaterialSubject = "признак материала";

// The real answer that the material code comes before in the dialogue's order (SN1): the
// tables of a batch and the Python module put PRM just before it.
constexpr bool follows_material(const RealAnswer& a) {
  return a.question == kMaterialQuestion + 1;
}

// One text of question k (1..17), taken by `pick` from its entry in either table; `material` for
// question 16; "" for no question.
template <typename Pick>
constexpr std::string_view answer_text(int k, std::string_view material, Pick pick) {
  for (const TextAnswer& a : kTextAnswers)
    if (a.question == k) return pick(a);
  for (const RealAnswer& a : kRealAnswers)
    if (a.question == k) return pick(a);
  return k == kMaterialQuestion ? material : std::string_view();
}

// What question k asks about, UTF-8: "площадь крыла" for 4. The dialogue's warnings and messages
// name an answer by it, in CP866.
constexpr std::string_view answer_subject(int k) {
  return answer_text(k, kMaterialSubject, [](const auto& a) { return a.subject; });
}

// The symbol of question k: "SKR" for 4.
constexpr std::string_view answer_symbol(int k) {
  return answer_text(k, kMaterialSymbol, [](const auto& a) { return a.symbol; });
}

// The dialogue's question k, UTF-8 (for 16 the prompt after kMaterialLine).
constexpr std::string_view answer_prompt(int k) {
  return answer_text(k, kMaterialPrompt, [](const auto& a) { return a.prompt; });
}

// The material codes of question 16, kMaterialFirst..kMaterialLast (the material stage holds the
// curve of each).
inline constexpr int kMaterialFirst = 1;
inline constexpr int kMaterialLast = 5;
constexpr bool is_material(long PRM) {
  return PRM >= kMaterialFirst && PRM <= kMaterialLast;
}

}  // namespace gustlife
