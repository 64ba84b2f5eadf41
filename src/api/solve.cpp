// The search of the stress for a required life: a bracket by doubling or halving, then bisection
// on the bit patterns of the positive doubles, which are ordered as the doubles are.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "api/json_text.h"
#include "api/recalculation.h"
#include "common/calc_state.h"
#include "gustlife/flights.h"

namespace gustlife {
namespace {

// The flights of the search differ only in the stress: each forms again only the stages that read
// it (the damage of the cells and the life), in one record.
class Life {
 public:
  Life(const Answers& a, double flights) : a_(a), flights_(flights) {}
  // Calculates the flight at stress s: the broken rules, or none and record() holds the flight.
  std::vector<Refusal> flight(double s) {
    a_.SN1 = s;
    ++calculations;
    return recalculation_.calculate(a_);
  }
  const CalcState& record() const { return recalculation_.record(); }
  // What stress s gives; a refused stress lasts no flight.
  Stress at(double s) {
    if (!flight(s).empty()) return {s, 0, 0};
    return {s, record().TRES, record().SDIR};
  }
  // True when the stress gives at least the required life (a NaN life does not).
  bool lasts(const Stress& x) const { return x.TRES >= flights_; }
  int calculations = 0;

 private:
  Answers a_;
  double flights_;
  gustlife::StagedRecord recalculation_;
};

double from_bits(std::uint64_t b) {
  return std::bit_cast<double>(b);
}
std::uint64_t bits_of(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

}  // namespace

inline namespace v1 {

StressSolution solve_stress(const Answers& answers, double flights) {
  using Outcome = StressSolution::Outcome;
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kMin = std::numeric_limits<double>::denorm_min();
  StressSolution out;
  if (!(flights > 0) || !std::isfinite(flights)) return out;
  Life life(answers, flights);
  const double start = answers.SN1 > 0 && answers.SN1 <= kMax ? answers.SN1 : 1;
  std::vector<Refusal> refused = life.flight(start);
  if (!refused.empty()) {
    out.outcome = Outcome::kRefused;
    out.refusals = std::move(refused);
    return out;
  }
  if (life.record().ZVZUNDEF) {
    out.outcome = Outcome::kNoLevel;
    return out;
  }
  // The bracket lo < hi: lo lasts, hi does not, each kept with what it gives so that no stress
  // is computed twice. The factor squares at every step, so that even the ends of the double
  // range are reached in a few steps.
  Stress lo{start, life.record().TRES, life.record().SDIR}, hi = lo;
  double factor = 2;
  const auto grow = [&factor] { factor = factor > std::sqrt(kMax) ? kMax : factor * factor; };
  if (life.lasts(lo)) {
    for (;;) {
      if (lo.SN1 == kMax) {
        out.outcome = Outcome::kTooShort;
        out.reach = lo.TRES;
        out.calculations = life.calculations;
        return out;
      }
      hi = life.at(lo.SN1 > kMax / factor ? kMax : lo.SN1 * factor);
      if (!life.lasts(hi)) break;
      lo = hi;
      grow();
    }
  } else {
    for (;;) {
      if (hi.SN1 == kMin) {
        out.outcome = Outcome::kTooLong;
        out.reach = hi.TRES;
        out.calculations = life.calculations;
        return out;
      }
      lo = life.at(hi.SN1 / factor < kMin ? kMin : hi.SN1 / factor);
      if (life.lasts(lo)) break;
      hi = lo;
      grow();
    }
  }
  for (std::uint64_t l = bits_of(lo.SN1), h = bits_of(hi.SN1); h - l > 1;) {
    const std::uint64_t m = l + (h - l) / 2;
    const Stress x = life.at(from_bits(m));
    if (life.lasts(x)) {
      l = m;
      lo = x;
    } else {
      h = m;
      hi = x;
    }
  }
  out.found = lo;
  out.above = hi;
  out.calculations = life.calculations;
  // Near the ends of the double range the damage overflows or underflows: the life jumps past the
  // target from infinity or to 0 instead of crossing it.
  if (std::isinf(out.found.TRES)) {
    out.outcome = Outcome::kTooLong;
    out.reach = out.above.TRES;
  } else if (out.above.TRES == 0) {
    out.outcome = Outcome::kTooShort;
    out.reach = out.found.TRES;
  } else {
    out.outcome = Outcome::kFound;
  }
  return out;
}

std::string solution_csv(const std::string& file, double flights, const StressSolution& x) {
  std::string out =
      "file,life [flights],SN1 [MPa],TRES [flights],SDIR [MPa],next_SN1 [MPa],next_TRES "
      "[flights]\n";
  std::string name = file;
  if (name.find_first_of(",\"\r\n") != std::string::npos) {
    std::string quoted = "\"";
    for (char c : name) {
      if (c == '"') quoted += '"';
      quoted += c;
    }
    name = quoted + "\"";
  }
  out += name;
  for (double v : {flights, x.found.SN1, x.found.TRES, x.found.SDIR, x.above.SN1, x.above.TRES}) {
    out += ',';
    put_shortest(out, v);
  }
  return out + "\n";
}

std::string solution_json(const std::string& file, double flights, const StressSolution& x) {
  std::string out = "{\"file\":";
  json::put_string(out, file);
  const auto number = [&out](std::string_view key, double v) {
    out.append(",\"").append(key).append("\":");
    put_shortest(out, v);
  };
  number("life", flights);
  constexpr std::string_view kStress = symbol_of(&Answers::SN1);
  number(kStress, x.found.SN1);
  number("TRES", x.found.TRES);
  number("SDIR", x.found.SDIR);
  out += ",\"next\":{";
  out.append("\"").append(kStress).append("\":");
  put_shortest(out, x.above.SN1);
  out += ",\"TRES\":";
  put_shortest(out, x.above.TRES);
  return out + "}}\n";
}

}  // namespace v1
}  // namespace gustlife
