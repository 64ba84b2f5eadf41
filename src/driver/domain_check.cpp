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

#include "output/cp866.h"
#include "output/text_line.h"

namespace driver {
namespace {

enum class Rule { kPositive, kNotNegative, kNonzero, kAny };

struct RealAnswer {
  int question;
  std::string_view name;
  double CalcState::*field;
  Rule rule;
};

const RealAnswer kRealAnswers[] = {
    {4, "площадь крыла"_866, &CalcState::SKR, Rule::kPositive},
    {5, "производная Су по углу атаки"_866, &CalcState::CYA, Rule::kPositive},
    {6, "максимальный (взлетный) вес"_866, &CalcState::GO0, Rule::kPositive},
    {7, "минимальный вес в типовом полете"_866, &CalcState::GOK, Rule::kPositive},
    {8, "высота крейсерского полета"_866, &CalcState::HC, Rule::kNotNegative},
    {9, "скорость крейсерского полета"_866, &CalcState::VC, Rule::kPositive},
    {10, "время набора высоты"_866, &CalcState::TNAB, Rule::kPositive},
    {11, "время крейсерского полета"_866, &CalcState::TKR, Rule::kNotNegative},
    {12, "время снижения"_866, &CalcState::TCN, Rule::kPositive},
    {13, "суммарный коэффициент надежности"_866, &CalcState::NNAD, Rule::kPositive},
    {14, "эксплуатационная перегрузка"_866, &CalcState::NYEXP, Rule::kAny},
    {15, "коэффициент концентрации напряжений"_866, &CalcState::KEF, Rule::kPositive},
    {17, "номинальное напряжение"_866, &CalcState::SN1, Rule::kNonzero},
};

constexpr std::string_view kMaterial = "признак материала"_866;

// "Ответ на вопрос 4 (площадь крыла) " followed by the broken rule.
std::string message(int question, std::string_view name, std::string_view rule) {
  text::Line l;
  l.text("Ответ на вопрос "_866).integer(question, 0).text(" (").text(name).text(") ").text(rule);
  return l.str();
}

}  // namespace

std::vector<BrokenRule> broken_rules(const CalcState& s) {
  std::vector<BrokenRule> broken;
  for (const RealAnswer& a : kRealAnswers) {
    const double v = s.*a.field;
    std::string_view rule;
    if (!std::isfinite(v))
      rule = "лежит вне диапазона вещественных чисел."_866;
    else if (a.rule == Rule::kPositive && !(v > 0))
      rule = "должен быть больше 0."_866;
    else if (a.rule == Rule::kNotNegative && v < 0)
      rule = "не может быть меньше 0."_866;
    else if (a.rule == Rule::kNonzero && v == 0)
      rule = "не может быть равен 0."_866;
    if (!rule.empty()) broken.push_back({a.question, message(a.question, a.name, rule)});
    // The material code, question 16, comes between KEF and SN1.
    if (a.question == 15 && (s.PRM < 1 || s.PRM > 5))
      broken.push_back(
          {16, message(16, kMaterial, "должен быть одним из кодов 1, 2, 3, 4, 5."_866)});
  }
  return broken;
}

}  // namespace driver
