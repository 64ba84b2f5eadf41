// The report writer on a record set by hand.
#include <gtest/gtest.h>

#include <memory>

#include "output/report_io.h"
#include "output/report_writer.h"
#include "run_program.h"

using namespace testing_support;

namespace {

std::vector<std::string> write_report(CalcState& s, const TempDir& dir) {
  const std::string name = (dir.path() / "kavrel.out").string();
  REPORT_CREATE(s.OUT, name);
  OUT2(s);
  REPORT_CLOSE(s.OUT);
  bool crlf = false;
  auto lines = crlf_lines(read_file(name), &crlf);
  EXPECT_TRUE(crlf);
  return lines;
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
  TempDir dir;
  auto lines = write_report(*s, dir);
  ASSERT_EQ(lines.size(), 81u + 1 + 14);
  // Sections 1 and 2 take 27 lines, then three heading lines of the regime table.
  EXPECT_EQ(lines[30], "             1     0.5      520    75.50     100      0.10");
  EXPECT_EQ(lines[30].size(), 58u);
}

TEST(Report, DamageCellsAndRegimeDamagesRunTogether) {
  auto s = std::make_unique<CalcState>();
  s->KJ = 2;
  s->IPN = 1;
  s->IPK = 1;
  s->MW[1] = 0.25;
  s->D[1][1] = 12.34;
  s->D[1][2] = 1234.5;
  s->MDC[1] = 1.5e-7;
  s->MDC[2] = 2.25e-5;
  TempDir dir;
  auto lines = write_report(*s, dir);
  ASSERT_EQ(lines.size(), 81u + 2 + 1);
  // Section 4 starts after 27 + 3 + KJ lines; its row comes after 8 heading lines.
  EXPECT_EQ(lines[40], "0.3    12.31234.5  ");
  // Section 5: the regime numbers, then 1e7 times the regime damages.
  EXPECT_EQ(lines[45], "   j     1     2     ");
  EXPECT_EQ(lines[47], "dj*1e7   1.5 225.0  ");
}

}  // namespace
