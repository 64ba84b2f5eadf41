// The parts of the batch: sweep ranges and their grid, flight names, the CSV row, the ordered
// pool, the stress search, reading answers through the dialogue.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <thread>

#include "api/json_text.h"
#include "batch/commands.h"
#include "batch/flights.h"
#include "batch/progress.h"
#include "batch_support.h"
#include "output/encoding/code_page.h"

namespace gustlife {

using namespace testing_support;

namespace {

// One accepted range text and the reading expected of it. `question` is the number of the question
// in the dialogue, and `steps` counts intervals, so a range stands for steps + 1 values.
struct GoodRange {
  const char* text;
  int question;
  double from, to;
  long steps;
};

// A range may name its question in capitals, in small letters or by number, may run downwards (3
// to 1) and may stand still (50 to 50). 1000000 steps is the most allowed: 1000001 is refused in
// the next test.
TEST(SweepRange, ReadsNamesNumbersAndSteps) {
  const GoodRange cases[] = {
      {"SN1=60:120:6", 17, 60, 120, 6},       {"sn1=60:120:6", 17, 60, 120, 6},
      {"17=60:120:6", 17, 60, 120, 6},        {"4=1e2:-2.5e-3:1", 4, 100, -0.0025, 1},
      {"TKR=0:5:1000000", 11, 0, 5, 1000000}, {"PRM=1:5:4", 16, 1, 5, 4},
      {"NYEXP=3:1:2", 14, 3, 1, 2},           {"GO0=50:50:3", 6, 50, 50, 3},
  };
  for (const GoodRange& c : cases) {
    SCOPED_TRACE(c.text);
    SweepRange r;
    // parse_range answers with the text of the complaint, so an empty string is its success.
    EXPECT_EQ(parse_range(c.text, r), "");
    EXPECT_EQ(r.question, c.question);
    // Exact comparison is intended: reading the decimal text must give the very double that the
    // compiler makes of the same number.
    EXPECT_EQ(r.from, c.from);
    EXPECT_EQ(r.to, c.to);
    EXPECT_EQ(r.steps, c.steps);
  }
}

// Each text is paired with a fragment of the message it must cause, so a refusal for a different
// reason fails too. PRM takes whole values only: 1:2:3 would step by 1/3, and 40000 has whole ends
// but does not fit a 16-bit integer.
TEST(SweepRange, RefusesWhatItCannotRead) {
  const std::pair<const char*, const char*> cases[] = {
      {"SN1", "ИМЯ=ОТ:ДО:ШАГОВ"},
      {"SN1=1:2", "ИМЯ=ОТ:ДО:ШАГОВ"},
      {"SN1=1:2:3:4", "ИМЯ=ОТ:ДО:ШАГОВ"},
      {"SN1=a:2:3", "конечными"},
      {"SN1=1:inf:3", "конечными"},
      {"SN1=1,5:2:3", "конечными"},
      {"SN1=1:2:0", "ШАГОВ"},
      {"SN1=1:2:1.5", "ШАГОВ"},
      {"SN1=1:2:1000001", "ШАГОВ"},
      {"SN1=1:2:", "ШАГОВ"},
      {"NAME=1:2:1", "текст"},
      {"3=1:2:1", "текст"},
      {"18=1:2:1", "неизвестный"},
      {"SNI=1:2:1", "неизвестный"},
      {"=1:2:1", "неизвестный"},
      {"PRM=1:2:3", "целые"},
      {"PRM=0:40000:1", "целые"},
  };
  for (const auto& [text, why] : cases) {
    SCOPED_TRACE(text);
    // The range starts with recognisable values, so that a parser that stores the question before
    // it finds the error is caught.
    SweepRange r{9, 1, 2, 3};
    EXPECT_NE(parse_range(text, r).find(why), std::string::npos) << parse_range(text, r);
    EXPECT_EQ(r.question, 9);  // left as it was
  }
}

// Both ends are exact, whatever rounding the steps between them have.
TEST(SweepRange, ValuesIncludeBothEndsExactly) {
  // In doubles 0.1 + 0.2 is 0.30000000000000004, so adding up steps of 0.2 would miss the 0.3
  // expected here.
  const SweepRange r{8, 0.1, 0.7, 3};
  EXPECT_EQ(value_at(r, 0), 0.1);
  EXPECT_EQ(value_at(r, 1), 0.3);
  EXPECT_EQ(value_at(r, 2), 0.5);
  EXPECT_EQ(value_at(r, 3), 0.7);
  // The ends differ by 600 orders of magnitude, and to - from rounds to -1e300. A first value
  // worked back from the far end by that difference would be 0, not 1e-300.
  const SweepRange down{17, 1e-300, -1e300, 7};
  EXPECT_EQ(value_at(down, 0), 1e-300);
  EXPECT_EQ(value_at(down, 7), -1e300);
}

// Two ranges of 2 steps make 3 * 3 = 9 points, and the last range changes fastest. Point 5 is 1 *
// 3 + 2: SN1 at its index 1 is 70 and PRM at its index 2 is 3. The values 5 and 2 of the base must
// give way to these.
TEST(SweepGrid, FirstRangeOutermostAndLabelledByValues) {
  gustlife::Answers base;
  base.SN1 = 5;
  base.PRM = 2;
  const std::vector<SweepRange> ranges = {{17, 60, 80, 2}, {16, 1, 3, 2}};
  ASSERT_EQ(grid_size(ranges), 9);
  const SweepPoint p = grid_point(base, "f.txt", ranges, 5);
  EXPECT_EQ(p.label, "f.txt SN1=70 PRM=3");
  EXPECT_EQ(p.answers.SN1, 70);
  EXPECT_EQ(p.answers.PRM, 3);
  EXPECT_EQ(grid_point(base, "f.txt", ranges, 0).label, "f.txt SN1=60 PRM=1");
  EXPECT_EQ(grid_point(base, "f.txt", ranges, 8).label, "f.txt SN1=80 PRM=3");
  EXPECT_EQ(grid_point(base, "f.txt", {{8, 0.1, 0.3, 2}}, 1).label, "f.txt HC=0.2");
  // Without ranges the point is the base flight itself, and its label is the bare file name.
  EXPECT_EQ(grid_point(base, "f.txt", {}, 0).label, "f.txt");
  // The ranges have 1000001 and 2 values, 2000002 points together. The size comes back as
  // kSweepRowsMax + 1, which is enough for a caller to see that the limit is passed.
  EXPECT_EQ(grid_size({{17, 1, 2, 1000000}, {8, 1, 2, 1}}), kSweepRowsMax + 1);
}

// Names are given in order, and a repeat takes the first free number. The second x becomes x-2, so
// the file really called x-2 must become x-2-2, and the third x is x-3. Only the last extension
// goes (z.tar.gz gives z.tar), a path without a base name gives "answers", and a leading dot does
// not begin an extension.
TEST(FlightNames, BaseNamesWithoutExtensionAndRepeatsNumbered) {
  EXPECT_EQ(
      batch::flight_names(
          {"a/x.txt", "b/x.txt", "x-2", "y", "c/x.answers", "z.tar.gz", "dir/", ".hidden"}),
      (std::vector<std::string>{"x", "x-2", "x-2-2", "y", "x-3", "z.tar", "answers", ".hidden"}));
}

// ---------------------------------------------------------------------------------------------

TEST(CsvRow, QuotesWhereNeededAndLeavesUndefinedEmpty) {
  Flight f;
  f.label = "dir, \"a\".txt";
  f.code = 106;
  f.cause = "ответ \"1,5\"";
  std::string row;
  append_csv_row(row, f);
  const std::string header = csv_header();
  // Commas inside quotes are counted as well: the label and the cause hold one each, hence two
  // more than in the header.
  EXPECT_EQ(std::count(row.begin(), row.end(), ','),
            std::count(header.begin(), header.end(), ',') + 2);
  // The quoted label takes 16 characters, its inner quotes doubled; the four commas after it show
  // that the results of a flight that was not computed are left empty.
  EXPECT_EQ(row.substr(0, 20), "\"dir, \"\"a\"\".txt\",,,,");
  EXPECT_NE(row.find(",\"error 106: ответ \"\"1,5\"\"\",,"), std::string::npos) << row;
  EXPECT_EQ(row.back(), '\n');

  // NaN adds nothing, so the expected text ends in two spaces: the one after inf and the one after
  // the empty number. Negative zero keeps its sign.
  std::string shortest;
  for (double v : {80.0, 0.1, -0.0, 1e-300, 4.889917324839097e-06, 1.0 / 0.0, std::nan("")}) {
    put_shortest(shortest, v);
    shortest += ' ';
  }
  EXPECT_EQ(shortest, "80 0.1 -0 1e-300 4.889917324839097e-06 inf  ");
}

// The tables' JSON strings are nlohmann-json's dump of the same bytes with invalid UTF-8 replaced,
// byte for byte: on hand-picked strings (escapes, every kind of malformed or cut character) and on
// random bytes weighted towards the bytes that lead and continue characters.
TEST(JsonString, AsNlohmannDumpsItWithReplacement) {
  // No indent and no ASCII escaping, so valid UTF-8 passes unchanged. With the default error
  // handler dump would throw on the malformed strings below.
  const auto nlohmann_dump = [](const std::string& s) {
    return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  const auto own = [](const std::string& s) {
    std::string out;
    json::put_string(out, s);
    return out;
  };
  // The string with a zero byte is built with its length, as the literal alone would end at that
  // byte.
  for (const std::string& s : std::vector<std::string>{
           "", "plain", "q\"b\\s/", "\b\f\n\r\t\x01\x1f\x7f", std::string("nul\0x", 5), "Иванов",
           "\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC0\x80", "\xE0\x80\x80", "\xED\xA0\x80",
           "\xF4\x90\x80\x80", "\xF5", "\x80\xBF", "\xE2\x82", "\xE2\x82x", "\xF0\x9F\x98", "a\xFF",
           "\xC3", "\xE2\xE2\x82\xAC"})
    EXPECT_EQ(own(s), nlohmann_dump(s)) << testing::PrintToString(s);
  // The fixed seed gives the same strings on every run, so a failure can be repeated.
  std::mt19937 rng(28);
  // 0x80, 0x8F, 0x90, 0x9F, 0xA0 and 0xBF are the bounds of the second byte that UTF-8 allows
  // after E0, ED, F0 and F4, where a decoder is most easily off by one.
  const unsigned char bytes[] = {'a',  '"',  '\\', 0x01, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF,
                                 0xC0, 0xC2, 0xDF, 0xE0, 0xE2, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
  for (int k = 0; k < 20000; ++k) {
    // Up to 7 bytes leave room for a whole four-byte character with broken ones beside it.
    std::string s(rng() % 8, ' ');
    for (char& c : s) c = static_cast<char>(bytes[rng() % std::size(bytes)]);
    // ASSERT ends the test at the first difference instead of reporting up to 20000 of them.
    ASSERT_EQ(own(s), nlohmann_dump(s)) << testing::PrintToString(s);
  }
}

// ---------------------------------------------------------------------------------------------

// Items come out in order whatever the threads finish first, no item is worked on more than
// `ahead` items in front of the taker, and each worker number is one thread's, one item at a time.
TEST(OrderedPool, TakesInOrderWithinTheWindow) {
  // 32 threads are more than the window of 12 items, so some workers must find nothing they may
  // start.
  for (int threads : {1, 2, 8, 32}) {
    SCOPED_TRACE(threads);
    constexpr std::size_t kItems = 400, kAhead = 12;
    // One slot for each item of the window: items 0 and 12 share slot 0, so item 12 may start only
    // after item 0 is taken.
    std::vector<std::size_t> ring(kAhead), taken;
    std::atomic<std::size_t> count{0}, furthest{0};
    std::atomic<bool> outside{false};
    std::atomic<int> taking{0};
    std::vector<std::atomic<int>> busy(static_cast<std::size_t>(threads));
    const auto work = [&](std::size_t i, int w) {
      // `count` is raised inside take, before it returns, so a pool that opens the window only
      // after take has returned does not trip this check.
      if (i >= count.load() + kAhead) outside = true;
      // The bounds are tested first because w is then an index. The old value of the counter must
      // be 0; anything else means two items at once under one worker number.
      if (w < 0 || w >= threads || busy[static_cast<std::size_t>(w)]++ != 0) outside = true;
      std::mt19937 rng(static_cast<unsigned>(i));
      // The delay depends on the item alone, and later items often finish before earlier ones,
      // which is what puts the ordering to the test.
      std::this_thread::sleep_for(std::chrono::microseconds(rng() % 300));
      ring[i % kAhead] = i * i;
      std::size_t f = furthest.load();
      while (i > f && !furthest.compare_exchange_weak(f, i)) {
      }
      if (w >= 0 && w < threads) --busy[static_cast<std::size_t>(w)];
    };
    const auto take = [&](std::size_t i) {
      if (taking++ != 0) outside = true;  // two takes at once
      // The slot is plain memory: i * i is there only if the work on item i has finished and item
      // i + 12 has not yet overwritten it.
      EXPECT_EQ(ring[i % kAhead], i * i);
      taken.push_back(i);
      count = i + 1;
      --taking;
      return true;
    };
    EXPECT_TRUE(ordered_for(kItems, threads, kAhead, work, take));
    ASSERT_EQ(taken.size(), kItems);
    for (std::size_t i = 0; i < kItems; ++i) EXPECT_EQ(taken[i], i);
    EXPECT_FALSE(outside);
  }
}

// take refuses at item 99, so exactly 100 items are taken. Work already begun in the window may
// still finish, so `worked` has an upper bound rather than an exact value: below 128 for 8
// threads, far from 1000.
TEST(OrderedPool, StopsWhenTakeSaysSoAndPassesExceptionsOn) {
  for (int threads : {1, 8}) {
    SCOPED_TRACE(threads);
    std::atomic<std::size_t> worked{0};
    std::vector<std::size_t> taken;
    const auto work = [&](std::size_t, int) { ++worked; };
    EXPECT_FALSE(ordered_for(1000, threads, 20, work, [&](std::size_t i) {
      taken.push_back(i);
      return i < 99;
    }));
    EXPECT_EQ(taken.size(), 100u);
    EXPECT_LT(worked.load(), 100u + 20u + static_cast<std::size_t>(threads));

    // The exception is thrown in the work, perhaps on another thread, and must still reach the
    // caller of ordered_for. Items before 37 may be taken first; item 37 and those after it may
    // not.
    const auto failing = [](std::size_t i, int) {
      if (i == 37) throw std::runtime_error("item 37");
    };
    std::size_t last = 0;
    EXPECT_THROW(ordered_for(1000, threads, 20, failing,
                             [&](std::size_t i) {
                               last = i;
                               return true;
                             }),
                 std::runtime_error);
    EXPECT_LT(last, 37u);
  }
}

// ---------------------------------------------------------------------------------------------

TEST(AnswerFile, ReadsAsPipedInput) {
  const std::string good = example_answers("band_split_10km");
  gustlife::AnswerReading r = gustlife::read_answers(good, false);
  ASSERT_TRUE(r.read);
  EXPECT_EQ(r.answers.NAME, "Ivanov");
  EXPECT_EQ(r.answers.SN1, 80);
  EXPECT_EQ(r.answers.PRM, 2);
  // Blank lines before a number, a second number on its line, hexadecimal material, Ctrl+Z.
  r = gustlife::read_answers(with_answer(with_answer(good, 16, "$2"), 9, "\n\n800 900"), false);
  ASSERT_TRUE(r.read);
  EXPECT_EQ(r.answers.VC, 800);
  EXPECT_EQ(r.answers.PRM, 2);
  // The 900 left on the line of question 9 must not become the answer to question 10, which still
  // reads its own 0.5.
  EXPECT_EQ(r.answers.TNAB, 0.5);
  // The answers are cut just before the climb time, and Ctrl+Z ends the input although 0.5 follows
  // it. The literal is in pieces because "\x1a0" would be read as one longer hexadecimal escape.
  r = gustlife::read_answers(good.substr(0, good.find("\n0.5")) +
                                 "\n\x1a"
                                 "0.5\n",
                             false);
  EXPECT_FALSE(r.read);
  EXPECT_EQ(r.code, 106);
  EXPECT_EQ(r.cause, "ответы кончились до вопроса 10 (время набора высоты)");
  r = gustlife::read_answers(with_answer(good, 16, "40000"), false);
  // 40000 is above 32767, the largest 16-bit integer, so the number is well formed but out of
  // range and has a code other than 106.
  EXPECT_EQ(r.code, 201);
  // Read as UTF-8, a Russian name is the same text; read as CP866, its bytes are letters.
  r = gustlife::read_answers(with_answer(good, 1, "Ёлкин"), true);
  EXPECT_EQ(r.answers.NAME, "Ёлкин");
  r = gustlife::read_answers(with_answer(good, 1, "\xF0\xAB\xAA\xA8\xAD"), false);
  // The answers hold UTF-8 whichever way the bytes were read.
  EXPECT_EQ(r.answers.NAME, "Ёлкин");
}

// ---------------------------------------------------------------------------------------------

TEST(AnswerFile, TellsUtf8FromCp866) {
  const struct {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"Ivanov\n200\n", false},                      // ASCII only: either
      {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\n", true},  // "Иван" in UTF-8
      {"\x88\xA2\xA0\xAD\n", false},                 // "Иван" in CP866
      {"\xD0\x98\xD0", false},                       // cut short
      {"\xC0\x80", false},                           // overlong
      {"\xED\xA0\x80", false},                       // a surrogate
      {"\xF4\x90\x80\x80", false},                   // beyond U+10FFFF
      {"\xF0\x9F\x98\x80", true},                    // beyond CP866, but UTF-8
  };
  for (const auto& c : cases)
    EXPECT_EQ(gustlife::cp866::looks_like_utf8(c.bytes), c.utf8) << c.bytes;
  // A name cut to its 20 bytes inside a character still counts.
  std::string answers = example_answers("band_split_10km");
  answers.replace(0, answers.find('\n'), "Константинопольский");  // 19 characters, 38 bytes
  EXPECT_TRUE(gustlife::read_answers(answers, false).looks_utf8);
  // The flag marks UTF-8 bytes that were read as CP866. It stays off once they are read as UTF-8,
  // and for the example with its own name, Ivanov.
  EXPECT_FALSE(gustlife::read_answers(answers, true).looks_utf8);
  EXPECT_FALSE(gustlife::read_answers(example_answers("band_split_10km"), false).looks_utf8);
}

// The time left is what remains divided by the rate so far: 41000 in 2 s is 20500 a second, and
// 59000 / 20500 = 2.9 is shown as 3 s. With nothing done there is no rate, so both parts are left
// out.
TEST(Progress, LineSaysDoneRateAndTimeLeft) {
  const struct {
    std::size_t done, total;
    double seconds;
    const char* text;
  } cases[] = {
      {0, 100, 1.5, "рассчитано 0 из 100 (0%)"},
      {41000, 100000, 2, "рассчитано 41000 из 100000 (41%), 20500 в секунду, осталось 3 с"},
      {1000, 100000, 1, "рассчитано 1000 из 100000 (1%), 1000 в секунду, осталось 1 мин 39 с"},
      {5, 5, 1.2, "рассчитано 5 из 5 (100%), 4 в секунду, осталось 0 с"},
  };
  // The line is made in CP866 for the console and is converted here to compare with the UTF-8
  // literals.
  for (const auto& c : cases)
    EXPECT_EQ(cp866::to_utf8(batch::Progress::text(c.done, c.total, c.seconds)), c.text);
}

// The form is chosen after rounding to six digits: 999999.4 stays 999999, but 999999.6 rounds up
// to a seventh digit and becomes 1E+006. Below 0.001 the exponent form begins, with at least three
// digits in the exponent. Trailing zeros are dropped.
TEST(SolveOutput, EngineeringFormHasSixSignificantDigits) {
  const struct {
    double v;
    const char* text;
  } cases[] = {
      {92.10776862959892, "92.1078"},
      {10000.000000000004, "10000"},
      {345.40413236099596, "345.404"},
      {99.99996, "100"},
      {0.001234567, "0.00123457"},
      {0.001, "0.001"},
      {999999.4, "999999"},
      {999999.6, "1E+006"},
      {0.0009999994, "9.99999E-004"},
      {9.066012e-73, "9.06601E-073"},
      {1e300, "1E+300"},
      {-40, "-40"},
      {0, "0"},
      {INFINITY, "+Inf"},
  };
  for (const auto& c : cases) EXPECT_EQ(batch::engineering(c.v), c.text) << c.v;
}

// Life falls as the stress rises, so the solution is a pair of neighbouring doubles: `found` still
// lasts the flights asked for and `above`, the next double up, does not.
TEST(SolveStress, BracketsAndBisectsToAdjacentDoubles) {
  for (double flights : {1.0, 999.5, 17285.111865211376, 1e6, 1e15}) {
    SCOPED_TRACE(flights);
    const StressSolution s = solve_stress(answers_of("band_split_10km"), flights);
    ASSERT_EQ(s.outcome, StressSolution::Outcome::kFound);
    EXPECT_EQ(s.above.SN1, std::nextafter(s.found.SN1, 1e300));
    EXPECT_GE(s.found.TRES, flights);
    EXPECT_LT(s.above.TRES, flights);
    // The product is formed in long double and rounded to double once; rounding after each factor
    // could differ in the last bit.
    EXPECT_EQ(s.found.SDIR, static_cast<double>(1.5L * s.found.SN1 * 2.5L));
    // Halving a bracket down to adjacent doubles takes about 53 steps, one for each bit of the
    // mantissa; the rest of the allowance is for finding the bracket.
    EXPECT_LT(s.calculations, 100);
  }
  // The file's own life gives back (about) the file's own stress.
  const StressSolution own = solve_stress(answers_of("band_split_10km"), 17285.111865211376);
  // Neighbouring stresses can round to the same life, and the search returns the highest of them.
  // Doubles near 80 lie 1.4e-14 apart, so the tolerance allows about 70 of them.
  EXPECT_NEAR(own.found.SN1, 80, 1e-12);
}

TEST(SolveStress, OutcomesWithoutAStress) {
  using Outcome = StressSolution::Outcome;
  gustlife::Answers refused = answers_of("band_split_10km");
  refused.NNAD = 0;
  // SN1 is the unknown of the search, so a zero in the answers does not prevent a solution.
  gustlife::Answers zero_stress = answers_of("band_split_10km");
  zero_stress.SN1 = 0;
  // The infinite life counts as not positive, like NaN and 0. The lives 1.7e308 and 1e-310 pass
  // that check, being finite and above zero, but no stress gives them.
  const std::pair<StressSolution, Outcome> cases[] = {
      {solve_stress(answers_of("light_aircraft_no_gag_level"), 100), Outcome::kNoLevel},
      {solve_stress(answers_of("band_split_10km"), 0), Outcome::kNotPositive},
      {solve_stress(answers_of("band_split_10km"), std::nan("")), Outcome::kNotPositive},
      {solve_stress(answers_of("band_split_10km"), 1.0 / 0.0), Outcome::kNotPositive},
      {solve_stress(answers_of("band_split_10km"), 1.7e308), Outcome::kTooLong},
      {solve_stress(answers_of("band_split_10km"), 1e-310), Outcome::kTooShort},
      {solve_stress(refused, 100), Outcome::kRefused},
      {solve_stress(zero_stress, 100), Outcome::kFound},
  };
  for (const auto& [solution, outcome] : cases) EXPECT_EQ(solution.outcome, outcome);
  // Index 6 is the case with NNAD = 0, the answer to question 13; it must move if cases are added
  // before it.
  EXPECT_EQ(cases[6].first.refusals.at(0).question, 13);
}

// ---------------------------------------------------------------------------------------------

TEST(SweepJson, SizesReadAsAPersonReadsThem) {
  // Units go by 1000. From a kilobyte up two significant digits are kept (55123 is 55 кБ, 6072810
  // is 6.1 МБ), and terabytes are the last unit, so larger sizes only grow in digits.
  const struct {
    double bytes;
    const char* text;
  } cases[] = {
      {0, "0 байт"},     {720, "720 байт"},   {999, "999 байт"},   {1000, "1 кБ"},
      {1234, "1.2 кБ"},  {55123, "55 кБ"},    {6072810, "6.1 МБ"}, {1e9, "1 ГБ"},
      {71.4e9, "71 ГБ"}, {5.5e15, "5500 ТБ"},
  };
  for (const auto& c : cases) EXPECT_EQ(batch::approximate_size(c.bytes), c.text) << c.bytes;
}

// The size estimated before a row is computed is that of the document written, within 5%, for
// each choice of tables: a range over the stress, over a material (tables of other sizes), a grid
// that changes the regimes, and a grid with refused rows among computed ones.
TEST(SweepJson, EstimateIsTheSizeOfTheDocument) {
  const std::string file = example_path("band_split_10km");
  const gustlife::Answers base = answers_of("band_split_10km");
  // In the last grid HC steps by 14 / 49 = 2 / 7, so every seventh value is whole and has a short
  // label; the grid has 40 * 50 = 2000 rows.
  const std::vector<std::vector<const char*>> grids = {
      {"SN1=60:120:1"},
      {"SN1=20:200:40"},
      {"PRM=1:5:4"},
      {"HC=1:15:28", "VC=300:900:4"},
      {"SN1=-40:40:8", "TKR=1:5:4"},
      // An inner range whose values' digits vary (HC=1, HC=1.2857142857142858): rows taken in
      // step with it would all have the short labels.
      {"SN1=50:150:39", "HC=1:15:49"},
  };
  for (const auto& grid : grids) {
    SCOPED_TRACE(grid[0]);
    std::vector<SweepRange> ranges;
    for (const char* text : grid) {
      SweepRange r;
      ASSERT_EQ(parse_range(text, r), "");
      ranges.push_back(r);
    }
    // With every choice of --json-tables, whose rows differ in size by a factor of 100.
    for (const JsonTables tables : {JsonTables::kAll, JsonTables::kSummary, JsonTables::kNone}) {
      SCOPED_TRACE(static_cast<int>(tables));
      // A new folder for each run, so the size measured cannot be that of a document from the run
      // before.
      TempDir dir;
      std::string lines;
      io::Diagnostics diagnostics(&lines);
      batch::SweepSettings s;
      s.common.json = (dir.path() / "t.json").string();
      s.common.csv = (dir.path() / "t.csv").string();
      s.common.json_tables = tables;
      s.common.diagnostics = &diagnostics;
      s.file = file;
      s.ranges = ranges;
      batch::run_sweep(s);
      const auto written = static_cast<double>(std::filesystem::file_size(dir.path() / "t.json"));
      // The estimate gets the same path as the sweep, because every row's label begins with it and
      // its length counts in the size.
      const auto estimated =
          static_cast<double>(batch::json_size_estimate(base, file, ranges, tables));
      EXPECT_LE(std::fabs(estimated - written), written / 20) << estimated << " for " << written;
    }
  }
}

// Beyond the limit the sweep is refused before it makes a file, with the estimate; --force writes
// it.
TEST(SweepJson, DocumentBeyondTheLimitOnlyWithForce) {
  TempDir dir;
  std::string lines;
  io::Diagnostics diagnostics(&lines, true);
  batch::SweepSettings s;
  s.common.json = (dir.path() / "t.json").string();
  s.common.csv = (dir.path() / "t.csv").string();
  s.common.diagnostics = &diagnostics;
  s.file = example_path("band_split_10km");
  // The empty range is appended first and filled in place. Ten steps make the 11 rows named in the
  // message below.
  ASSERT_EQ(parse_range("SN1=60:120:10", s.ranges.emplace_back()), "");
  s.json_size_max = 500000;
  EXPECT_EQ(batch::run_sweep(s), batch::kJsonTooLargeCode);
  // The sizes hold the rows' labels, the answer file's path: the whole line, with the sizes of
  // a run in a folder of its own, is pinned by the whole-run test.
  const std::string begins = "gustlife: документ JSON \"" + s.common.json + "\" займет около ";
  EXPECT_EQ(lines.substr(0, begins.size()), begins);
  EXPECT_NE(lines.find(" кБ (11 строк по "), std::string::npos) << lines;
  EXPECT_NE(lines.find("), больше 500 кБ; он не записан. С --json-tables summary он займет около "),
            std::string::npos)
      << lines;
  EXPECT_NE(lines.find(" кБ, с --json-tables none около "), std::string::npos) << lines;
  EXPECT_TRUE(lines.ends_with(" кБ. Чтобы записать его, добавьте --force.\n")) << lines;
  // The CSV is not begun either, although only the JSON document is too large.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "t.json"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "t.csv"));
  lines.clear();
  s.force = true;
  EXPECT_EQ(batch::run_sweep(s), 0);
  EXPECT_EQ(lines, "");
  // The document really is larger than the limit, so the refusal above was not due to an estimate
  // that was too high.
  EXPECT_GT(std::filesystem::file_size(dir.path() / "t.json"), s.json_size_max);
  // The same sweep passes without --force under the ordinary limit, and the files left by the run
  // before do not stop it.
  s.force = false;
  s.json_size_max = batch::kJsonSizeMax;
  EXPECT_EQ(batch::run_sweep(s), 0);
}

}  // namespace

}  // namespace gustlife
