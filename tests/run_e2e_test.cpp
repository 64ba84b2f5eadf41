// Whole runs of the built program: the dialogue, line ends, run-time errors and exit codes.
#include <gtest/gtest.h>

#include "support.h"

namespace gustlife {

using namespace testing_support;

namespace {

const std::string kAnswers = example_answers("band_split_10km");

TEST(ProgramRun, CompletesWithBannerAndCrLfLineEnds) {
  TempDir dir;
  ProgramRun r = run_program(dir.path(), kAnswers);
  ASSERT_EQ(r.exit_code, 0) << r.console;
  bool crlf = false;
  auto lines = crlf_lines(r.console, &crlf);
  EXPECT_TRUE(crlf);
  ASSERT_GE(lines.size(), 9u);
  const std::size_t banner[] = {73, 53, 43, 0, 74, 74, 74, 0, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(lines[i].size(), banner[i]) << "banner line " << i + 1;
  ASSERT_TRUE(r.report.has_value());
  crlf_lines(*r.report, &crlf);
  EXPECT_TRUE(crlf);
  EXPECT_TRUE(shows_summary(r.console));
}

TEST(ProgramRun, MalformedRealAnswerEndsTheRunWith106) {
  for (const char* answer : {"1,5", "12\xE2", ".", "1e"}) {
    SCOPED_TRACE(answer);
    TempDir dir;
    ProgramRun r = run_program(dir.path(), with_answer(kAnswers, 4, answer));
    EXPECT_EQ(r.exit_code, 106);
    EXPECT_NE(r.console.find("Runtime error 106 at $"), std::string::npos);
    EXPECT_FALSE(shows_summary(r.console));
    ASSERT_TRUE(r.report.has_value());
    EXPECT_EQ(*r.report, "");
  }
}

TEST(ProgramRun, ErrorReportNamesItsPlaceTheSameInEveryRun) {
  TempDir dir;
  ProgramRun a = run_program(dir.path(), with_answer(kAnswers, 4, "x"));
  ProgramRun b = run_program(dir.path(), with_answer(kAnswers, 4, "x"));
  ProgramRun c = run_program(dir.path(), with_answer(kAnswers, 5, "x"));
  auto report = [](const std::string& console) {
    return console.substr(console.find("Runtime error"));
  };
  EXPECT_EQ(report(a.console), report(b.console));
  EXPECT_NE(report(a.console), report(c.console));
  // "Runtime error 106 at $XXXXXXXX", then "  $XXXXXXXX" lines, the first the fault itself, then an
  // empty line, all ended by CR LF.
  bool crlf = false;
  auto lines = crlf_lines(report(a.console), &crlf);
  EXPECT_TRUE(crlf);
  ASSERT_GE(lines.size(), 4u);
  ASSERT_EQ(lines[0].size(), 30u);
  EXPECT_EQ(lines[0].substr(0, 22), "Runtime error 106 at $");
  EXPECT_EQ(lines[1], "  $" + lines[0].substr(22));
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    ASSERT_EQ(lines[i].size(), 11u);
    EXPECT_EQ(lines[i].find_first_not_of("0123456789ABCDEF", 3), std::string::npos);
  }
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(a.console.substr(a.console.size() - 4), "\r\n\r\n");
}

TEST(ProgramRun, MaterialCodeOutsideTheIntegerFieldIs201AndNotAnIntegerIs106) {
  TempDir dir;
  ProgramRun r = run_program(dir.path(), with_answer(kAnswers, 16, "40000"));
  EXPECT_EQ(r.exit_code, 201);
  EXPECT_NE(r.console.find("Runtime error 201 at $"), std::string::npos);
  r = run_program(dir.path(), with_answer(kAnswers, 16, "1.0"));
  EXPECT_EQ(r.exit_code, 106);
  r = run_program(dir.path(), with_answer(kAnswers, 16, "$2"));
  EXPECT_EQ(r.exit_code, 0);
}

TEST(ProgramRun, InputThatEndsEarly) {
  TempDir dir;
  // Ends right after the line of the third answer: the fourth, a real, meets the end at once.
  ProgramRun r = run_program(dir.path(), "Ivanov\n2026\nTu\n");
  EXPECT_EQ(r.exit_code, 106);
  EXPECT_EQ(r.report, "");
  // Ctrl+Z ends the input for good in the middle of the dialogue.
  r = run_program(dir.path(),
                  "Ivanov\n2026\nTu\n200\n\x1a"
                  "5\n");
  EXPECT_EQ(r.exit_code, 106);
  // All seventeen answers but no line for the final Enter: the run still ends with 0.
  std::string last = kAnswers.substr(0, kAnswers.size() - 1);
  r = run_program(dir.path(), last);
  EXPECT_EQ(r.exit_code, 0);
}

TEST(ProgramRun, ReportFileThatMayNotBeReplacedStopsTheRunBeforeTheBanner) {
  {
    TempDir dir;
    write_file(dir.path() / "kavrel.out", "old report\r\n");
    std::filesystem::permissions(dir.path() / "kavrel.out",
                                 std::filesystem::perms::owner_read |
                                     std::filesystem::perms::group_read |
                                     std::filesystem::perms::others_read);
    ProgramRun r = run_program(dir.path(), kAnswers);
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_EQ(r.console.find("Runtime error 5 at $"), 0u) << r.console;
    EXPECT_EQ(r.report, "old report\r\n");
  }
  {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "kavrel.out");
    ProgramRun r = run_program(dir.path(), kAnswers);
    EXPECT_EQ(r.exit_code, 5);
    EXPECT_EQ(r.console.find("Runtime error 5 at $"), 0u) << r.console;
  }
}

TEST(ProgramRun, EarlierReportIsKeptUntilANewOneReplacesIt) {
  TempDir dir;
  write_file(dir.path() / "kavrel.out", "old report\r\n");
  ProgramRun r = run_program(dir.path(), with_answer(kAnswers, 6, "1,5"));
  EXPECT_EQ(r.exit_code, 106);
  EXPECT_EQ(r.report, "old report\r\n");
  r = run_program(dir.path(), kAnswers);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.report, read_file(kData + "band_split_10km.kavrel"));
}

TEST(ConsoleFailure, EndsWithTheErrorOfItsCauseNotBySignal) {
  struct Case {
    Stdout out;
    const char* path;
    int code;
  };
  const Case cases[] = {
      {Stdout::kPath, "/dev/full", 101},  // a full device
      {Stdout::kBrokenPipe, nullptr, 109},
      {Stdout::kClosed, nullptr, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TempDir dir;
    ProgramRun r = run_program(dir.path(), kAnswers, RunOptions{{}, c.out, c.path, {}, {}});
    EXPECT_EQ(r.exit_code, c.code);
    // The report file was created before the first console write and got nothing of it.
    EXPECT_EQ(r.report, "");
  }
}

}  // namespace

}  // namespace gustlife
