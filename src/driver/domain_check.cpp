// The check of the answers against the domain of the calculation.
//
// The dialogue accepts any well-formed number, but the formulas of the calculation are defined
// only for a known material, positive sizes, weights, speeds, times and factors, a cruise
// altitude and cruise time not below 0, a nonzero stress, and numbers within the double range.
// An answer outside that domain would divide by zero or take the logarithm of a non-positive
// number and print a meaningless result, so the run refuses it before any calculation, with one
// message per broken rule.
#include "driver/domain_check.h"

#include <cmath>

#include "common/answer_fields.h"
#include "driver/answer_texts.h"
#include "output/encoding/cp866.h"
#include "output/forms/text_line.h"
#include "output/language/language.h"

namespace gustlife::driver {
namespace {

// "Ответ на вопрос 4 (площадь крыла) " followed by the broken rule.
std::string message(int question, std::string_view rule) {
  text::Line l;
  l.text(lang::tr866("Ответ на вопрос "_866))
      .integer(question, 0)
      .text(" (")
      .text(question_subject(question))
      .text(") ")
      .text(rule);
  return l.str();
}

}  // namespace

std::vector<BrokenRule> broken_rules(const CalcState& s) {
  std::vector<BrokenRule> broken;
  for (const RealAnswer& a : kRealAnswers) {
    const double v = s.*record_of(a);
    std::string_view rule;
    if (!std::isfinite(v))
      rule = lang::tr866("лежит вне диапазона вещественных чисел."_866);
    else if (a.rule == AnswerRule::kPositive && !(v > 0))
      rule = lang::tr866("должен быть больше 0."_866);
    else if (a.rule == AnswerRule::kNotNegative && v < 0)
      rule = lang::tr866("не может быть меньше 0."_866);
    else if (a.rule == AnswerRule::kNonzero && v == 0)
      rule = lang::tr866("не может быть равен 0."_866);
    if (!rule.empty()) broken.push_back({a.question, message(a.question, rule)});
    // The material code, question 16, comes between KEF and SN1.
    if (a.question == kMaterialQuestion - 1 && !is_material(s.PRM))
      broken.push_back({kMaterialQuestion,
                        message(kMaterialQuestion,
                                lang::tr866("должен быть одним из кодов 1, 2, 3, 4, 5."_866))});
  }
  return broken;
}

std::vector<Implausible> implausible_answers(const CalcState& s) {
  struct Check {
    bool suspect;
    std::vector<int> questions;
    std::string_view text;
  };
  const Check checks[] = {
      {s.GOK > s.GO0,
       {6, 7},
       lang::tr866(
           "gustlife: предупреждение: минимальный вес (вопрос 7) больше взлетного веса (вопрос 6)."_866)},
      {s.HC > 18,
       {8},
       lang::tr866("gustlife: предупреждение: высота крейсерского полета (вопрос 8) выше 18 км, "
                   "верхней точки "
                   "таблицы плотности; выше нее плотность постоянна."_866)},
      {s.VC > 1200,
       {9},
       lang::tr866(
           "gustlife: предупреждение: скорость крейсерского полета (вопрос 9) больше 1200 км/час."_866)},
      {s.NNAD < 1,
       {13},
       lang::tr866("gustlife: предупреждение: коэффициент надежности (вопрос 13) меньше 1."_866)},
      {s.NYEXP <= 0,
       {14},
       lang::tr866(
           "gustlife: предупреждение: эксплуатационная перегрузка (вопрос 14) не больше 0."_866)},
      {s.SN1 < 0,
       {17},
       lang::tr866("gustlife: предупреждение: номинальное напряжение (вопрос 17) отрицательное: "
                   "панель сжата, "
                   "и повреждение от порывов почти нулевое."_866)},
  };
  std::vector<Implausible> found;
  for (const Check& c : checks)
    if (c.suspect) found.push_back({c.questions, std::string(c.text)});
  return found;
}

}  // namespace gustlife::driver
