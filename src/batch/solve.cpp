// The search of the stress for a required life: a bracket by doubling or halving, then bisection
// on the bit patterns of the positive doubles, which are ordered as the doubles are.
#include "batch/solve.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace batch {
namespace {

class Life {
 public:
  Life(const gustlife::Answers& a, double flights) : a_(a), flights_(flights) {}
  // The flight at stress s.
  gustlife::Result at(double s) {
    a_.SN1 = s;
    ++calculations;
    return gustlife::calculate(a_);
  }
  // True when stress s gives at least the required life (a NaN life does not).
  bool lasts(double s) { return at(s).TRES >= flights_; }
  int calculations = 0;

 private:
  gustlife::Answers a_;
  double flights_;
};

double from_bits(std::uint64_t b) {
  return std::bit_cast<double>(b);
}
std::uint64_t bits_of(double v) {
  return std::bit_cast<std::uint64_t>(v);
}

}  // namespace

Solution solve_stress(const gustlife::Answers& answers, double flights) {
  using Outcome = Solution::Outcome;
  constexpr double kMax = std::numeric_limits<double>::max();
  constexpr double kMin = std::numeric_limits<double>::denorm_min();
  Solution out;
  if (!(flights > 0) || !std::isfinite(flights)) return out;
  Life life(answers, flights);
  const double start = answers.SN1 > 0 && answers.SN1 <= kMax ? answers.SN1 : 1;
  const gustlife::Result first = life.at(start);
  if (!first.computed()) {
    out.outcome = Outcome::kRefused;
    out.refusals = first.refusals;
    return out;
  }
  if (first.gag_undefined) {
    out.outcome = Outcome::kNoLevel;
    return out;
  }
  // The bracket lo < hi: lo lasts, hi does not. The factor squares at every step, so that even
  // the ends of the double range are reached in a few steps.
  double lo = start, hi = start;
  double factor = 2;
  const auto grow = [&factor] { factor = factor > std::sqrt(kMax) ? kMax : factor * factor; };
  if (first.TRES >= flights) {
    for (;;) {
      if (lo == kMax) {
        out.outcome = Outcome::kTooShort;
        out.reach = life.at(kMax).TRES;
        out.calculations = life.calculations;
        return out;
      }
      hi = lo > kMax / factor ? kMax : lo * factor;
      if (!life.lasts(hi)) break;
      lo = hi;
      grow();
    }
  } else {
    for (;;) {
      if (hi == kMin) {
        out.outcome = Outcome::kTooLong;
        out.reach = life.at(kMin).TRES;
        out.calculations = life.calculations;
        return out;
      }
      lo = hi / factor < kMin ? kMin : hi / factor;
      if (life.lasts(lo)) break;
      hi = lo;
      grow();
    }
  }
  std::uint64_t l = bits_of(lo), h = bits_of(hi);
  while (h - l > 1) {
    const std::uint64_t m = l + (h - l) / 2;
    (life.lasts(from_bits(m)) ? l : h) = m;
  }
  const auto stress = [&life](double s) {
    const gustlife::Result r = life.at(s);
    return Stress{s, r.TRES, r.SDIR};
  };
  out.found = stress(from_bits(l));
  out.above = stress(from_bits(h));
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

}  // namespace batch
