// The console summary and the report written from records set by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "driver/console_texts.h"
#include "output/report/report_writer.h"
#include "output/system/line_sink.h"
#include "support.h"

namespace gustlife {

using testing_support::crlf_lines;

namespace {

std::vector<std::string> report_lines(const CalcState& s) {
  io::StringSink sink;
  report::write(s, sink);
  bool crlf = false;
  auto lines = crlf_lines(sink.text(), &crlf);
  EXPECT_TRUE(crlf);
  return lines;
}

std::vector<std::string> summary_lines(const CalcState& s) {
  std::string console;
  io::ConsoleOut con(&console);
  driver::show_summary(s, con);
  bool crlf = false;
  auto lines = crlf_lines(console, &crlf);
  EXPECT_TRUE(crlf);
  return lines;
}

// Lines 3, 7 and 9 of the summary carry the numbers, each in its write form.
TEST(Summary, NumberLines) {
  auto s = std::make_unique<CalcState>();
  s->DC = 3.456789e-6;
  s->TRES = 123456.7;
  s->SDIR = 187.5;
  s->SEKV = 12.34;
  s->DPOL = 8.1e-6;
  s->DZVZ = 4.643211e-6;
  s->SMAXZVZ = 95.5;
  s->SMINZVZ = -12.25;
  s->NYZVZ = 1.3456;
  s->C1 = 0.1234;
  s->FO1 = 12.3456;
  s->NNAD = 2;
  auto lines = summary_lines(*s);
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[2], "          dc=  3.4568E-006      Tres=123457    Sdir=187.50    Sekv=12.34");
  EXPECT_EQ(lines[6], "       8.1000E-006     4.6432E-006    95.50    -12.25    1.346");
  EXPECT_EQ(lines[8], "      c= 0.123       Fo= 12.35                     Nnad= 2.0");
  EXPECT_EQ(lines[9], " ");
}

// An undefined result prints "н/о" in its field and gets a line of its own after the summary.
TEST(Summary, UndefinedResultsAreNamed) {
  auto s = std::make_unique<CalcState>();
  s->ZVZUNDEF = true;
  s->FITUNDEF = true;
  s->TRES = s->DPOL = s->C1 = std::nan("");
  auto lines = summary_lines(*s);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[2].substr(37, 6), "   \xAD/\xAE");  // after "Tres=": "н/о" in 6 columns
  EXPECT_EQ(lines[10].substr(0, 4), "\xAD/\xAE:");
  EXPECT_EQ(lines[11].substr(0, 4), "\xAD/\xAE:");
}

TEST(Report, RegimeRowAndLineCount) {
  auto s = std::make_unique<CalcState>();
  s->KJ = 1;
  s->H[1] = 0.5;
  s->VO[1] = 520;
  s->GO[1] = 75.5;
  s->L[1] = 100;
  s->TAU[1] = 0.10;
  s->IPN = 4;
  s->IPK = 17;
  auto lines = report_lines(*s);
  ASSERT_EQ(lines.size(), 81u + 1 + 14);
  // Sections 1 and 2 take 27 lines, then three heading lines of the regime table.
  EXPECT_EQ(lines[30], "             1     0.5      520    75.50     100      0.10");
  EXPECT_EQ(lines[30].size(), 58u);
}

// The damage cells print 1e8 times the damage and the regime damages 1e7 times theirs, with no
// separator between them; the record itself is not scaled.
TEST(Report, DamageCellsAndRegimeDamagesRunTogether) {
  auto s = std::make_unique<CalcState>();
  s->KJ = 2;
  s->IPN = 1;
  s->IPK = 1;
  s->MW[1] = 0.25;
  s->D[1][1] = 12.34e-8;
  s->D[1][2] = 1234.5e-8;
  s->MDC[1] = 1.5e-7;
  s->MDC[2] = 2.25e-5;
  auto lines = report_lines(*s);
  ASSERT_EQ(lines.size(), 81u + 2 + 1);
  // Section 4 starts after 27 + 3 + KJ lines; its row comes after 8 heading lines.
  EXPECT_EQ(lines[40], "0.3    12.31234.5  ");
  // Section 5: the regime numbers, then 1e7 times the regime damages.
  EXPECT_EQ(lines[45], "   j     1     2     ");
  EXPECT_EQ(lines[47], "dj*1e7   1.5 225.0  ");
  EXPECT_EQ(s->D[1][1], 12.34e-8);
  EXPECT_EQ(s->MDC[2], 2.25e-5);
}

}  // namespace

}  // namespace gustlife
