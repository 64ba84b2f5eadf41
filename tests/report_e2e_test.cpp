// Whole runs on the example flights: the console and "kavrel.out" byte for byte.
//
// The expected files were made by tools/reference_model.py, an independent model of the
// calculation (with mpmath at the program's precision) and of the console and report layouts,
// and read line by line against the report's layout: items, widths, decimals and blanks.
#include <gtest/gtest.h>

#include "support.h"

namespace gustlife {

using namespace testing_support;

namespace {

struct Flight {
  const char* name;
  int regimes;      // KJ
  int first, last;  // the window of classes in the damage table
};

// Band-split at 10 km (11 regimes, spar D16chT); low-altitude at 2.5 km (12 regimes, skin D16AT,
// empty name, date and type); exactly 12 km (13 regimes, a cruise altitude on a band boundary,
// stringer D16T); 6 km (7 regimes, steel, window above class 1); 15 km (13 regimes, titanium);
// a light aircraft whose ground-air-ground level lies beyond the search; an ultralight whose most
// damaging class is the last one, so that the window stops at class 50.
const Flight kFlights[] = {
    {"band_split_10km", 11, 1, 15},
    {"low_altitude_2_5km", 12, 1, 15},
    {"cruise_12km", 13, 1, 15},
    {"medium_6km_steel", 7, 7, 20},
    {"high_15km_titanium", 13, 18, 31},
    {"light_aircraft_no_gag_level", 5, 26, 39},
    {"ultralight_top_classes", 5, 44, 50},
};

TEST(ReportRun, ConsoleAndReportByteForByte) {
  for (const Flight& f : kFlights) {
    SCOPED_TRACE(f.name);
    TempDir dir;
    ProgramRun r = run_program(dir.path(), example_answers(f.name));
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.console, read_file(kData + f.name + ".console"));
    ASSERT_TRUE(r.report.has_value());
    EXPECT_EQ(*r.report, read_file(kData + f.name + ".kavrel"));

    bool crlf = false;
    auto lines = crlf_lines(*r.report, &crlf);
    EXPECT_TRUE(crlf);
    EXPECT_EQ(lines.size(), 81u + f.regimes + (f.last - f.first + 1));
    EXPECT_EQ(lines.back().size(), 74u);  // the file ends with the last authorship line
  }
}

TEST(ReportRun, EmptyNameDateAndType) {
  TempDir dir;
  ProgramRun r = run_program(dir.path(), example_answers("low_altitude_2_5km"));
  bool crlf = false;
  auto lines = crlf_lines(*r.report, &crlf);
  ASSERT_GE(lines.size(), 10u);
  EXPECT_EQ(lines[1], "  ");
  EXPECT_EQ(lines[2], "  ");
  EXPECT_EQ(lines[9], std::string(34, ' '));
}

TEST(ReportRun, FullDiskWhileWritingTheReportIs101) {
  TempDir dir;
  std::filesystem::create_symlink("/dev/full", dir.path() / "kavrel.out");
  ProgramRun r = run_program(dir.path(), example_answers("band_split_10km"));
  EXPECT_EQ(r.exit_code, 101);
  // The summary was shown before the report was written.
  EXPECT_TRUE(shows_summary(r.console));
  EXPECT_NE(r.console.find("Runtime error 101 at $"), std::string::npos);
}

}  // namespace

}  // namespace gustlife
