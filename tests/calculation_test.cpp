// The whole calculation the fast way against the direct way: the knee of the material curve once
// per calculation against once per DOL call, and the ground-air-ground level by bisection against
// the search in turn. On the example flights and on random flights in everyday ranges, every
// result of the record, the summary and the report must come out the same bits.
#include "driver/calculation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/calc_state.h"
#include "driver/console_texts.h"
#include "driver/dialogue.h"
#include "driver/domain_check.h"
#include "fatigue/level_search.h"
#include "output/answers/answer_reader.h"
#include "output/report/report_writer.h"
#include "output/system/console.h"
#include "output/system/line_sink.h"
#include "support.h"

namespace gustlife {

namespace {

// Every result of a calculated record as bits, in a fixed order.
std::vector<std::uint64_t> result_bits(const CalcState& s) {
  std::vector<std::uint64_t> bits;
  auto put = [&bits](double v) { bits.push_back(std::bit_cast<std::uint64_t>(v)); };
  for (int i = 1; i <= s.KI; ++i) {
    put(s.MW[i]);
    for (int j = 1; j <= s.KJ; ++j) {
      for (double v : {s.MNY[i][j], s.MSE[i][j], s.MNF[i][j], s.DN[i][j], s.D[i][j]}) put(v);
    }
  }
  for (int j = 1; j <= s.KJ; ++j) put(s.MDC[j]);
  for (int k = 1; k <= s.KI * s.KJ; ++k) {
    for (double v : {s.VNY[k], s.MDN[k], s.MFN[k]}) put(v);
  }
  for (double v : {s.M,    s.CFL,     s.SP,      s.SEE,  s.NFF,  s.DC,   s.DP,  s.NYP,
                   s.WP,   s.DPR,     s.VP,      s.HP,   s.GP,   s.C1,   s.FO1, s.NYZVZ,
                   s.DZVZ, s.SMAXZVZ, s.SMINZVZ, s.DPOL, s.TRES, s.SDIR, s.SEKV})
    put(v);
  for (int n :
       {int{s.KJ}, int{s.IP}, int{s.IPN}, int{s.IPK}, int{s.KIJ}, int{s.FITUNDEF}, int{s.ZVZUNDEF}})
    bits.push_back(static_cast<std::uint64_t>(n));
  return bits;
}

std::string texts(const CalcState& s) {
  std::string console;
  io::ConsoleOut con(&console);
  driver::show_summary(s, con);
  io::StringSink report;
  report::write(s, report);
  return console + report.text();
}

// What the fast way of a calculation did: bisect for the ground-air-ground level, and find none.
struct FastWay {
  bool bisected;
  bool level_unfound;
};

// Calculates `answers` both ways and compares.
FastWay expect_same_both_ways(const CalcState& answers) {
  auto fast = std::make_unique<CalcState>(answers);
  auto direct = std::make_unique<CalcState>(answers);
  driver::calculate(*fast);
  driver::calculate(*direct, {.knee_per_call = true, .linear_level_search = true});
  EXPECT_EQ(result_bits(*fast), result_bits(*direct));
  EXPECT_EQ(texts(*fast), texts(*direct));
  return {fatigue::counts_never_increase(*fast), fast->ZVZUNDEF};
}

TEST(Calculation, ExampleFlightsTheSameBothWays) {
  for (const char* name : testing_support::kExampleNames) {
    SCOPED_TRACE(name);
    const std::string bytes = testing_support::example_answers(name);
    auto s = std::make_unique<CalcState>();
    io::AnswerReader in{std::string_view(bytes)};
    std::string console;
    io::ConsoleOut con(&console);
    driver::ask_questions(*s, in, con);
    ASSERT_TRUE(driver::broken_rules(*s).empty());
    EXPECT_TRUE(expect_same_both_ways(*s).bisected);
  }
}

// Answers in the ranges of tools/random_answers.py's realistic flights: a tenth of them light
// aircraft, whose ground-air-ground level is often not found.
TEST(Calculation, RandomFlightsTheSameBothWays) {
  std::mt19937_64 rng(1913);
  auto uniform = [&rng](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  };
  const double cruise_points[] = {0, 3, 5, 7, 9, 12, 18};
  int calculated = 0, bisected = 0, unfound = 0;
  for (int flight = 0; flight < 200; ++flight) {
    SCOPED_TRACE(flight);
    auto s = std::make_unique<CalcState>();
    s->CYA = uniform(2, 7);
    if (uniform(0, 1) < 0.1) {
      s->GO0 = uniform(2, 20);
      s->SKR = uniform(100, 400);
      s->VC = uniform(100, 500);
    } else {
      s->GO0 = std::exp(uniform(std::log(0.5), std::log(400)));
      s->SKR = std::min(600.0, std::max(10.0, s->GO0 * 1000 / uniform(150, 700)));
      s->VC = uniform(100, std::max(100.0, std::min(2500.0, 15 * s->GO0 * 1000 / s->SKR / s->CYA)));
    }
    s->GOK = s->GO0 * uniform(0.4, 1);
    s->HC = uniform(0, 1) < 0.35 ? cruise_points[flight % 7] : uniform(0, 20);
    s->TNAB = uniform(0.05, 1.5);
    s->TKR = uniform(0, 1) < 0.1 ? 0 : uniform(0, 12);
    s->TCN = uniform(0.05, 1.5);
    s->NNAD = uniform(1, 6);
    s->NYEXP = uniform(1, 5);
    s->KEF = uniform(0.5, 6);
    s->PRM = static_cast<int16>(1 + flight % 5);
    s->SN1 = uniform(5, 400) * (uniform(0, 1) < 0.05 ? -1 : 1);
    if (!driver::broken_rules(*s).empty()) continue;
    ++calculated;
    const FastWay fast = expect_same_both_ways(*s);
    bisected += fast.bisected;
    unfound += fast.level_unfound;
  }
  // All of them go through the bisection, and some find no level.
  EXPECT_GT(calculated, 190);
  EXPECT_EQ(bisected, calculated);
  EXPECT_GT(unfound, 0);
}

}  // namespace

}  // namespace gustlife
