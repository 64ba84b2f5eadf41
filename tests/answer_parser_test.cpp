// The answers read three ways agree: the whole-buffer parse_answers(), the incremental parser fed
// one line (or one byte) at a time, and the dialogue itself reading the console input. Every
// example answer file, every prefix of it (each a place where the input may end), and each
// example with one answer replaced by a malformed, empty or unusual one.
#include "output/answers/answer_parser.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/calc_state.h"
#include "driver/dialogue.h"
#include "gustlife/gustlife.h"
#include "output/answers/answer_reader.h"
#include "output/errors/code_sites.h"
#include "output/errors/run_error.h"
#include "output/system/console.h"
#include "support.h"

namespace gustlife {
namespace {

// What reading gave, compared field by field (the doubles by their bits).
struct Outcome {
  bool ok = false;
  Answers answers;
  int question = 0;
  AnswerProblem problem = AnswerProblem::kNone;
  std::string token;
};

::testing::AssertionResult same(const Outcome& a, const Outcome& b) {
  if (a.ok != b.ok) return ::testing::AssertionFailure() << "ok " << a.ok << " vs " << b.ok;
  if (!a.ok) {
    if (a.question != b.question || a.problem != b.problem || a.token != b.token)
      return ::testing::AssertionFailure()
             << "failure q" << a.question << " kind " << static_cast<int>(a.problem) << " \""
             << a.token << "\" vs q" << b.question << " kind " << static_cast<int>(b.problem)
             << " \"" << b.token << "\"";
    return ::testing::AssertionSuccess();
  }
  const Answers &x = a.answers, &y = b.answers;
  if (x.NAME != y.NAME || x.DATE != y.DATE || x.TPS != y.TPS || x.PRM != y.PRM)
    return ::testing::AssertionFailure() << "texts or material differ";
  const double Answers::*reals[] = {&Answers::SKR, &Answers::CYA,  &Answers::GO0,   &Answers::GOK,
                                    &Answers::HC,  &Answers::VC,   &Answers::TNAB,  &Answers::TKR,
                                    &Answers::TCN, &Answers::NNAD, &Answers::NYEXP, &Answers::KEF,
                                    &Answers::SN1};
  for (auto f : reals)
    if (std::bit_cast<std::uint64_t>(x.*f) != std::bit_cast<std::uint64_t>(y.*f))
      return ::testing::AssertionFailure() << "a real answer differs: " << x.*f << " vs " << y.*f;
  return ::testing::AssertionSuccess();
}

Outcome whole(std::string_view bytes, bool utf8) {
  const ParsedAnswers p = parse_answers(bytes, utf8);
  return {p.ok, p.answers, p.question, p.problem, p.token};
}

Outcome of_parser(const io::AnswerParser& p) {
  Outcome o;
  o.ok = p.answered();
  if (o.ok) {
    o.answers = p.answers();
  } else {
    o.question = p.question();
    o.problem = p.failure();
    o.token = p.token();
  }
  return o;
}

// Fed in pieces: each line with its line end (LF, CR or CR LF), or each byte alone.
Outcome incremental(std::string_view bytes, bool utf8, bool by_byte) {
  io::AnswerParser p(utf8);
  std::size_t i = 0;
  while (i < bytes.size() && !p.done()) {
    std::size_t n = 1;
    if (!by_byte) {
      const std::size_t end = bytes.find_first_of("\r\n", i);
      n = end == std::string_view::npos ? bytes.size() - i : end - i + 1;
      if (end != std::string_view::npos && bytes[end] == '\r' && end + 1 < bytes.size() &&
          bytes[end + 1] == '\n')
        ++n;
    }
    p.feed(bytes.substr(i, n));
    i += n;
  }
  p.finish();
  return of_parser(p);
}

// The dialogue of the classic run on the bytes, its console discarded.
Outcome dialogue(std::string_view bytes, bool utf8) {
  io::AnswerReader in(bytes, utf8);
  auto s = std::make_unique<CalcState>();
  std::string shown;
  io::ConsoleOut con(&shown);
  int question = 0;
  Outcome o;
  try {
    run_error::Frame whole_run(site::kRun);
    driver::ask_questions(*s, in, con, &question);
  } catch (const run_error::RunError&) {
    o.question = question;
    o.problem = in.failure();
    o.token = in.token_read();
    return o;
  }
  o.ok = true;
  o.answers = driver::answers_of(*s);
  return o;
}

void expect_agree(const std::string& bytes, bool utf8, const std::string& what) {
  const Outcome d = dialogue(bytes, utf8);
  EXPECT_TRUE(same(whole(bytes, utf8), d)) << what << " (parse_answers)";
  EXPECT_TRUE(same(incremental(bytes, utf8, false), d)) << what << " (by line)";
  EXPECT_TRUE(same(incremental(bytes, utf8, true), d)) << what << " (by byte)";
}

std::vector<std::string> example_files() {
  std::vector<std::string> v;
  for (const auto& e : std::filesystem::directory_iterator(testing_support::kExamples))
    if (e.path().extension() == ".txt") v.push_back(testing_support::read_file(e.path()));
  return v;
}

// The example with line `k` (1-based) replaced by `answer`.
std::string with_line(const std::string& bytes, int k, const std::string& answer) {
  std::size_t b = 0;
  for (int i = 1; i < k; ++i) b = bytes.find('\n', b) + 1;
  const std::size_t e = bytes.find('\n', b);
  return bytes.substr(0, b) + answer + bytes.substr(e);
}

TEST(AnswerParser, EveryExampleAndEveryPrefixOfItReadsAsTheDialogueReadsIt) {
  const auto files = example_files();
  ASSERT_GE(files.size(), 7u);
  for (const std::string& f : files) {
    EXPECT_TRUE(whole(f, false).ok);
    for (std::size_t n = 0; n <= f.size(); ++n)
      for (bool utf8 : {false, true})
        expect_agree(f.substr(0, n), utf8, "prefix " + std::to_string(n));
  }
}

TEST(AnswerParser, MalformedEmptyAndUnusualAnswersReadAsTheDialogueReadsThem) {
  const std::string long_token(256, '7');
  const std::string answers[] = {"",         "   ",
                                 "1,5",      "12t",
                                 ".",        "1e",
                                 "1e+",      "-3.5",
                                 ".5",       "5.",
                                 "2.5E-3",   "$10",
                                 "%101",     "&17",
                                 "0x1F",     "40000",
                                 "-1",       "2a",
                                 "1.0",      "3 4",
                                 "\t8\t",    "\r",
                                 "\r\n",     "\n\n9",
                                 "\x1a",     "12\x1a",
                                 long_token, std::string(255, '8'),
                                 "Ёлкин",    "\xF0\xAB\xAA\xA8\xAD",
                                 "\xD0",     "Иванов-Петров-Сидоров",
                                 "1e99999",  "1e-99999"};
  for (const std::string& f : example_files())
    for (int k = 1; k <= 17; ++k)
      for (const std::string& a : answers)
        for (bool utf8 : {false, true})
          expect_agree(with_line(f, k, a), utf8,
                       "question " + std::to_string(k) + " \"" + a + "\"");
}

TEST(AnswerParser, ReportsTheFirstFailingQuestionAndWhy) {
  const std::string f = testing_support::example_answers("band_split_10km");
  ParsedAnswers p = parse_answers(with_line(f, 4, "1,5"));
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(p.question, 4);
  EXPECT_EQ(p.problem, AnswerProblem::kComma);
  EXPECT_EQ(p.token, "1,5");
  p = parse_answers(with_line(f, 16, "40000"));
  EXPECT_EQ(p.question, 16);
  EXPECT_EQ(p.problem, AnswerProblem::kOutOfRange);
  p = parse_answers(
      f.substr(0, f.find('\n', f.find('\n', f.find('\n', f.find('\n') + 1) + 1) + 1) + 1));
  EXPECT_EQ(p.question, 5);
  EXPECT_EQ(p.problem, AnswerProblem::kEndOfInput);
  // A read of the same bytes gives the run-time error of the classic run and its cause.
  const AnswerReading r = read_answers(with_line(f, 16, "40000"));
  EXPECT_EQ(r.code, 201);
  EXPECT_EQ(read_answers(with_line(f, 4, "1,5")).code, 106);
}

// The reader asks the input for no byte beyond what an answer takes: within a limit of exactly
// the answer's bytes it reads, and one byte less fails as a read beyond the limit. A text full at
// its size, a number at the byte that ends it, a line end at the LF after its CR.
TEST(AnswerParser, TheReaderTakesNoByteBeyondWhatTheAnswerNeeds) {
  enum class Read { kText3, kReal, kInteger, kLine };
  const struct {
    std::string_view bytes;
    Read read;
  } cases[] = {{"ABC", Read::kText3},
               {"12 ", Read::kReal},
               {" -7\n", Read::kInteger},
               {"x\r\n", Read::kLine}};
  for (const auto& c : cases) {
    for (const std::size_t limit : {c.bytes.size(), c.bytes.size() - 1}) {
      io::AnswerReader in(c.bytes);
      in.limit(limit);
      bool failed = false;
      try {
        run_error::Frame whole_run(site::kRun);
        switch (c.read) {
          case Read::kText3:
            EXPECT_EQ(in.read_text(3), "ABC");
            break;
          case Read::kReal:
            EXPECT_EQ(in.read_real(), 12);
            break;
          case Read::kInteger:
            EXPECT_EQ(in.read_integer(), -7);
            break;
          case Read::kLine:
            in.skip_line();
            break;
        }
      } catch (const run_error::RunError&) {
        failed = in.failure() == io::ReadFailure::kOverLimit;
      }
      EXPECT_EQ(failed, limit < c.bytes.size()) << c.bytes << " within " << limit;
    }
  }
}

}  // namespace
}  // namespace gustlife
