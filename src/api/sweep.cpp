// Sweep ranges: reading them, their values, the grid.
#include <cctype>
#include <charconv>
#include <cmath>

#include "common/answer_fields.h"
#include "common/extended_precision.h"
#include "gustlife/flights.h"
#include "output/language/language.h"

namespace gustlife {
namespace {

// Ignores case byte by byte; the casts are needed because toupper is undefined for negative char
// values.
bool same_word(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The question that `name` names, or 0.
int question_named(std::string_view name) {
  int k = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), k);
  // Only a name that is a number to its last character counts as one, and its range is left to
  // parse_range: "99" returns 99, while "4x" goes on to the symbols.
  if (ec == std::errc() && end == name.data() + name.size()) return k;
  for (int q = 1; q <= 17; ++q) {
    if (same_word(name, answer_symbol(q))) return q;
  }
  return 0;
}

bool read_real(std::string_view t, double& v) {
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // from_chars stops at the first foreign character and accepts "inf" and "nan", hence the tests
  // of the end and of finiteness.
  return !t.empty() && ec == std::errc() && end == t.data() + t.size() && std::isfinite(v);
}

}  // namespace

inline namespace v1 {

std::string parse_range(std::string_view text, SweepRange& range) {
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos)
    return lang::said("нужно ИМЯ=ОТ:ДО:ШАГОВ, например SN1=60:120:6");
  const std::string_view name = text.substr(0, eq);
  const int question = question_named(name);
  if (question >= 1 && question <= 3)
    return lang::said("ответ ") + std::string(name) +
           lang::said(" - текст, его нельзя менять по шагам");
  if (question < 4 || question > 17)
    return lang::said("неизвестный ответ ") + std::string(name) +
           lang::said(
               " (нужен символ, например SN1, HC, VC, TKR, NNAD, PRM, или номер вопроса 4..17)");
  const std::string_view values = text.substr(eq + 1);
  const std::size_t c1 = values.find(':');
  // A missing first colon carries over into c2, so the next test refuses none, one or more than
  // two colons.
  const std::size_t c2 = c1 == std::string_view::npos ? c1 : values.find(':', c1 + 1);
  if (c2 == std::string_view::npos || values.find(':', c2 + 1) != std::string_view::npos)
    return lang::said("нужно ИМЯ=ОТ:ДО:ШАГОВ, например SN1=60:120:6");
  // Filled apart from the caller's range, which stays untouched on every refusal.
  SweepRange r;
  r.question = question;
  if (!read_real(values.substr(0, c1), r.from) ||
      !read_real(values.substr(c1 + 1, c2 - c1 - 1), r.to))
    return lang::said("ОТ и ДО должны быть конечными числами, например 60 или 2.5e-3");
  const std::string_view steps = values.substr(c2 + 1);
  const auto [end, ec] = std::from_chars(steps.data(), steps.data() + steps.size(), r.steps);
  if (steps.empty() || ec != std::errc() || end != steps.data() + steps.size() || r.steps < 1 ||
      r.steps > kSweepRowsMax)
    return lang::said("ШАГОВ должно быть целым числом от 1 до 1000000");
  if (question == kMaterialQuestion) {
    // Tries every value of the range, since whole ends do not suffice: 1:5:4 gives 1, 2, 3, 4, 5,
    // but 1:5:3 gives 2.33 at k = 1 and is refused.
    for (long k = 0; k <= r.steps; ++k) {
      const double v = value_at(r, k);
      if (v != std::nearbyint(v) || std::fabs(v) > 32767)
        return lang::said("код материала PRM принимает только целые значения, например PRM=1:5:4");
    }
  }
  range = r;
  return "";
}

// Weighs both ends by k, from 0 to steps, rather than adding up a step, so rounding does not
// accumulate: for 60:120:6, k = 2 gives (60*4 + 120*2)/6 = 80. Steps must be at least 1.
double value_at(const SweepRange& r, long k) {
  return (X(r.from) * (r.steps - k) + X(r.to) * k) / r.steps;
}

void set_answer(Answers& a, int question, double value) {
  if (question == kMaterialQuestion) {
    // The cast would cut off a fraction; parse_range admits only whole codes.
    a.PRM = static_cast<int>(value);
    return;
  }
  for (const RealAnswer& q : kRealAnswers) {
    if (q.question == question) a.*q.field = value;
  }
}

long grid_size(const std::vector<SweepRange>& ranges) {
  long rows = 1;
  for (const SweepRange& r : ranges) {
    // A range has one value more than its steps, so 6 and 4 steps make 7*5 = 35 rows. Dividing
    // before multiplying avoids overflow, and a grid over the limit returns the limit plus one.
    if (rows > kSweepRowsMax / (r.steps + 1)) return kSweepRowsMax + 1;
    rows *= r.steps + 1;
  }
  return rows;
}

SweepPoint grid_point(const Answers& base, const std::string& file,
                      const std::vector<SweepRange>& ranges, long i) {
  // The index in each range, the last range running fastest.
  std::vector<long> k(ranges.size());
  // Splits i into digits from the last range backwards: with 6 and 4 steps, i = 13 gives 13 % 5 =
  // 3, then 13 / 5 = 2, so k = {2, 3}.
  for (std::size_t m = ranges.size(); m-- > 0;) {
    k[m] = i % (ranges[m].steps + 1);
    i /= ranges[m].steps + 1;
  }
  SweepPoint p{base, file};
  // Goes forwards, so the label lists the ranges in their given order, and a later range over the
  // same question overwrites the earlier value.
  for (std::size_t m = 0; m < ranges.size(); ++m) {
    const double v = value_at(ranges[m], k[m]);
    set_answer(p.answers, ranges[m].question, v);
    p.label.append(" ").append(answer_symbol(ranges[m].question)).append("=");
    put_shortest(p.label, v);
  }
  return p;
}

}  // namespace v1
}  // namespace gustlife
