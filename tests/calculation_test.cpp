// The whole calculation the fast way against the direct way: the knee of the material curve once
// per calculation against once per DOL call, and the ground-air-ground level by bisection against
// the search in turn. On the example flights and on random flights in everyday ranges, every
// result of the record, the summary and the report must come out the same bits. And a record that
// calculates one flight after another, forming again only what the changed answers reach, against
// a new record for every flight.
#include "driver/calculation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "api/recalculation.h"
#include "common/calc_state.h"
#include "driver/console_texts.h"
#include "driver/dialogue.h"
#include "driver/domain_check.h"
#include "fatigue/level_search.h"
#include "gustlife/flights.h"
#include "output/answers/answer_reader.h"
#include "output/report/report_writer.h"
#include "output/report/summary.h"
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

namespace {

// The numeric answers, each with a range of new values that may leave the domain, for the walks
// below; the material code PRM, an integer, has no field of type double.
struct Knob {
  double gustlife::Answers::*field;  // nullptr for PRM
  double lo, hi;
  void set(gustlife::Answers& a, double v) const {
    if (field)
      a.*field = v;
    else
      a.PRM = static_cast<int>(v);
  }
};
const Knob kKnobs[] = {
    {&gustlife::Answers::SKR, 5, 600},
    {&gustlife::Answers::CYA, 1, 8},
    {&gustlife::Answers::GO0, 1, 400},
    {&gustlife::Answers::GOK, 0.5, 300},
    {&gustlife::Answers::HC, -1, 20},
    {&gustlife::Answers::VC, 50, 2500},
    {&gustlife::Answers::TNAB, 0, 2},
    {&gustlife::Answers::TKR, -0.5, 12},
    {&gustlife::Answers::TCN, 0, 2},
    {&gustlife::Answers::NNAD, 0, 6},
    {&gustlife::Answers::NYEXP, -1, 5},
    {&gustlife::Answers::KEF, 0, 6},
    {nullptr, 0, 6},
    {&gustlife::Answers::SN1, -50, 400},
};

gustlife::Answers example_flight() {
  gustlife::Answers a;
  a.NAME = "Ivanov";
  a.DATE = "22.12.2026";
  a.TPS = "Tu-154";
  a.SKR = 200;
  a.CYA = 5;
  a.GO0 = 100;
  a.GOK = 70;
  a.HC = 10;
  a.VC = 800;
  a.TNAB = 0.5;
  a.TKR = 3;
  a.TCN = 0.5;
  a.NNAD = 4;
  a.NYEXP = 2.5;
  a.KEF = 3;
  a.PRM = 2;
  a.SN1 = 80;
  return a;
}

}  // namespace

// Walks over grids of every answer: each step changes one or two answers (sometimes to a value
// outside the domain, sometimes back to the value before, or to 0 and -0 where those differ),
// and the record that calculates on must hold what a new record gets, bit for bit, every text
// included.
TEST(Recalculation, EveryFlightAsFromANewRecord) {
  std::mt19937_64 rng(2412);
  auto uniform = [&rng](double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng);
  };
  int flights = 0, reused = 0;
  std::vector<int> changed(std::size(kKnobs));
  for (int walk = 0; walk < 40; ++walk) {
    gustlife::StagedRecord record;
    gustlife::Answers a = example_flight();
    long full_before = 0;
    for (int step = 0; step < 40; ++step) {
      SCOPED_TRACE(testing::Message() << "walk " << walk << " step " << step);
      // A row of a grid: most steps change one answer, often the last one changed (SN1 in a
      // sweep over the stress), some two.
      const int changes = uniform(0, 1) < 0.25 ? 2 : 1;
      for (int c = 0; c < changes; ++c) {
        const std::size_t k = uniform(0, 1) < 0.3
                                  ? std::size(kKnobs) - 1
                                  : static_cast<std::size_t>(rng() % std::size(kKnobs));
        const Knob& knob = kKnobs[k];
        const double r = uniform(0, 1);
        const double v = r < 0.05 ? 0.0 : r < 0.1 ? -0.0 : uniform(knob.lo, knob.hi);
        knob.set(a, v);
        ++changed[k];
      }
      const std::vector<gustlife::Refusal> refusals = record.calculate(a);
      // A new record calculates from the start, as calculate() does; the library's Result of
      // the same answers (through a path of its own) gives the same report.
      gustlife::StagedRecord fresh;
      const std::vector<gustlife::Refusal> expected = fresh.calculate(a);
      ASSERT_EQ(refusals.size(), expected.size());
      if (!refusals.empty()) continue;
      ++flights;
      reused += record.full_calculations() == full_before;
      full_before = record.full_calculations();
      EXPECT_EQ(result_bits(record.record()), result_bits(fresh.record()));
      EXPECT_EQ(texts(record.record()), texts(fresh.record()));
      // The library's texts of a Result are written from the Result alone.
      const gustlife::Result result = gustlife::calculate(a);
      EXPECT_EQ(gustlife::report_text(record.record(), gustlife::Encoding::kCp866),
                gustlife::classic_report(result));
      io::StringSink summary;
      report::write_summary(record.record(), summary);
      EXPECT_EQ(summary.text(), gustlife::classic_summary(result));
    }
    // The face's Recalculation over the same walk: every Result and report as calculate() gives
    // them, with and without the tables.
    gustlife::Recalculation face;
    a = example_flight();
    for (int step = 0; step < 40; ++step) {
      const Knob& knob = kKnobs[static_cast<std::size_t>(rng() % std::size(kKnobs))];
      knob.set(a, uniform(knob.lo, knob.hi));
      const gustlife::Result expected = gustlife::calculate(a);
      const gustlife::Result got = face.calculate(a, step % 2 == 0);
      ASSERT_EQ(got.computed(), expected.computed());
      EXPECT_EQ(got.refusals.size(), expected.refusals.size());
      for (const ResultColumn& c : kResultColumns)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(got.*c.field),
                  std::bit_cast<std::uint64_t>(expected.*c.field));
      EXPECT_EQ(got.regimes.size(), step % 2 == 0 ? expected.regimes.size() : 0);
      EXPECT_EQ(face.classic_report(), gustlife::classic_report(expected));
    }
  }
  EXPECT_GT(flights, 500);
  EXPECT_GT(reused, 200);  // the walks reach the partial ways, not only whole calculations
  for (int n : changed) EXPECT_GT(n, 50);
}

// The answers that only the later stages read leave the flight's profile, counts, exceedance law
// and cycle level as they were: a sweep over any of them forms those once.
TEST(Recalculation, StressMaterialAndLifeAnswersReuseTheFlight) {
  const auto set_sn1 = [](gustlife::Answers& a, double v) { a.SN1 = v; };
  const auto set_kef = [](gustlife::Answers& a, double v) { a.KEF = v; };
  const auto set_nnad = [](gustlife::Answers& a, double v) { a.NNAD = v; };
  const auto set_nyexp = [](gustlife::Answers& a, double v) { a.NYEXP = v; };
  const auto set_prm = [](gustlife::Answers& a, double v) { a.PRM = static_cast<int>(v); };
  for (auto set : {+set_sn1, +set_kef, +set_nnad, +set_nyexp, +set_prm}) {
    gustlife::StagedRecord record;
    gustlife::Answers a = example_flight();
    for (int k = 1; k <= 5; ++k) {
      set(a, k);
      EXPECT_TRUE(record.calculate(a).empty());
    }
    EXPECT_EQ(record.full_calculations(), 1);
  }
}

}  // namespace gustlife
