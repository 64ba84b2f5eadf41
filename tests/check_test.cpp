// The check of reports: a matching report in either encoding and line end, a changed number, a
// report of other answers, a report cut short, bytes that are no report, a report checked against
// its own printed data (exact, rounded, edited), and no failure on any bytes.
#include "course/check.h"

#include <random>

#include "output/encoding/code_page.h"
#include "output/encoding/cp866.h"
#include "support.h"

namespace gustlife {
namespace {

using course::check_report;
using course::Verdict;
using Kind = Verdict::Kind;
using testing_support::example_answers;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::TempDir;
using testing_support::with_args;
using testing_support::write_file;

// Only the answers member of the result is kept, so a problem found while reading an example is
// not reported here and would show up later as an unexpected verdict.
gustlife::Answers answers_of(const std::string& example) {
  return gustlife::read_answers(example_answers(example), false).answers;
}

// Gives the report as CP866 bytes with CRLF line ends. Tests that want UTF-8 or LF convert this
// result with cp866::to_utf8 and lf.
std::string report_of(const gustlife::Answers& a) {
  return gustlife::classic_report(gustlife::calculate(a));
}

// Drops each '\r' wherever it stands, not just the one before '\n'.
std::string lf(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c != '\r') out += c;
  }
  return out;
}

// `report` with its first `from` replaced by `to`.
std::string edited(std::string report, const std::string& from, const std::string& to) {
  // Only the first occurrence is replaced, so a search text has to include enough of its label to
  // hit the intended cell.
  const std::size_t at = report.find(from);
  // An ASSERT_ macro needs a function returning void, hence EXPECT_NE. If the text is absent, its
  // failure is logged first, then replace throws std::out_of_range because npos lies beyond the
  // end.
  EXPECT_NE(at, std::string::npos) << from;
  return report.replace(at, from.size(), to);
}

TEST(Check, ReportsAgainstTheirVariantsAnswers) {
  const gustlife::Answers a = answers_of("band_split_10km");
  const std::string report = report_of(a);
  struct Case {
    const char* what;
    std::string report;
    Kind kind;
    // The expected first difference: "" demands that none is named, while a null pointer leaves it
    // unchecked, as for the report cut in half.
    const char* first;
  };
  gustlife::Answers other_name = a;
  // The surname is the one answer changed here, and the expected verdict stays kMatches: a name
  // must not count as a difference.
  other_name.NAME = "Петров";
  const Case cases[] = {
      {"the report itself", report, Kind::kMatches, ""},
      {"in UTF-8 with LF", lf(cp866::to_utf8(report)), Kind::kMatches, ""},
      {"with a byte order mark", "\xEF\xBB\xBF" + cp866::to_utf8(report), Kind::kMatches, ""},
      {"another surname", report_of(other_name), Kind::kMatches, ""},
      {"the life changed", edited(report, "Tres= 17285", "Tres= 17286"), Kind::kDiffers, "TRES"},
      {"a damage cell changed", edited(report, "dzvz= 9.5734E-006", "dzvz= 9.5735E-006"),
       Kind::kDiffers, "DZVZ"},
      {"a report of other answers", report_of(answers_of("cruise_12km")), Kind::kDiffers, "TPS"},
      {"cut short", report.substr(0, report.size() / 2), Kind::kCut, nullptr},
      {"empty", "", Kind::kNotReport, ""},
      {"garbage", "\x01\x02 not a report at all\n\xFF\xFE", Kind::kNotReport, ""},
      {"an answer file", example_answers("band_split_10km"), Kind::kNotReport, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Passing the answers holds the report against them. The next test passes nullptr instead, so
    // that the report's own printed data has to serve.
    const Verdict v = check_report(c.report, &a);
    EXPECT_EQ(v.kind, c.kind) << v.details;
    if (c.first) {
      EXPECT_EQ(v.first, c.first);
    }
  }
  const Verdict changed = check_report(edited(report, "Tres= 17285", "Tres= 17286"), &a);
  EXPECT_NE(changed.details.find("строка 103"), std::string::npos) << changed.details;
  // The relative difference is 1 / 17285 = 5.785E-5, printed with three digits as 5.79E-005.
  EXPECT_NE(changed.details.find("ожидалось 17285, в отчете 17286, относительная разница "
                                 "5.79E-005"),
            std::string::npos)
      << changed.details;
  EXPECT_EQ(changed.name, "Ivanov");
}

TEST(Check, ReportsAgainstTheirOwnPrintedData) {
  // the answers of a variant are printed exactly; 200.3 m2 prints as 200, 80.04 MPa as 80.0
  const gustlife::Answers a = answers_of("band_split_10km");
  // The results in this report are calculated from 200.3 and 80.04, but its input lines show 200
  // and 80.0. Recalculating from the printed inputs therefore need not give the printed results
  // exactly, and the verdict has to allow for that with kFollowsRounded.
  gustlife::Answers rounded = a;
  rounded.SKR = 200.3;
  rounded.SN1 = 80.04;
  struct Case {
    const char* what;
    std::string report;
    Kind kind;
  };
  const std::string report = report_of(a);
  // The changed life moves by 2000 of 17285, about 11.6 percent, and must not be excused as input
  // rounding. Both cuts expect kCut rather than kNotReport, so losing the tail, or nearly
  // everything after byte 1800, still leaves a recognisable report.
  const Case cases[] = {
      {"exact inputs", report, Kind::kFollows},
      {"every example's", report_of(answers_of("ultralight_top_classes")), Kind::kFollows},
      {"the material is found", report_of(answers_of("high_15km_titanium")), Kind::kFollows},
      {"rounded inputs", report_of(rounded), Kind::kFollowsRounded},
      {"the life changed", edited(report, "Tres= 17285", "Tres= 19285"), Kind::kDoesNotFollow},
      {"an input changed",
       edited(report, std::string("Площадь крыла  200"_866), std::string("Площадь крыла  210"_866)),
       Kind::kDoesNotFollow},
      {"an input unreadable",
       edited(report, std::string("Площадь крыла  200"_866), std::string("Площадь крыла  2x0"_866)),
       Kind::kDoesNotFollow},
      {"cut short", report.substr(0, report.size() - 400), Kind::kCut},
      {"cut in the regimes", report.substr(0, 1800), Kind::kCut},
      {"garbage", std::string(5000, 'x'), Kind::kNotReport},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Verdict v = check_report(c.report, nullptr);
    EXPECT_EQ(v.kind, c.kind) << v.details;
  }
  EXPECT_NE(check_report(report_of(rounded), nullptr).details.find("округлены"), std::string::npos);
}

// Any bytes: random ones, and a report cut, spliced and with bytes changed at random places.
TEST(Check, NoBytesMakeItFail) {
  const gustlife::Answers a = answers_of("low_altitude_2_5km");
  const std::string report = report_of(a);
  // The fixed seed makes repeated runs of the same build try the same inputs, so a failure can be
  // reproduced.
  std::mt19937_64 g(7);
  // The verdicts are discarded on purpose: a round passes when none of its four calls throws or
  // crashes.
  for (int k = 0; k < 400; ++k) {
    std::string r = report;
    const int changes = static_cast<int>(g() % 20);
    // Between 0 and 19 bytes are overwritten, so some rounds can leave the report intact. A
    // position may be drawn twice.
    for (int c = 0; c < changes; ++c) r[g() % r.size()] = static_cast<char>(g());
    // The new size is at most one less than the old, so this always shortens the report and may
    // empty it.
    if (k % 3 == 0) r.resize(g() % r.size());
    // The + 1 allows insertion at the very end and keeps the divisor above zero when the resize
    // has just emptied r. Rounds divisible by 15 are both cut and spliced.
    if (k % 5 == 0) r.insert(g() % (r.size() + 1), report.substr(g() % report.size(), 300));
    (void)check_report(r, &a);
    (void)check_report(r, nullptr);
    std::string noise(g() % 3000, '\0');
    for (char& ch : noise) ch = static_cast<char>(g());
    (void)check_report(noise, &a);
    (void)check_report(noise, nullptr);
  }
}

// The command: a class's reports against the variants' folder, the table and the exit code.
TEST(Check, ClassTableAndExitCode) {
  TempDir t;
  // An assertion, because everything below reads the four answer files this run writes to v.
  ASSERT_EQ(run_program(t.path(), "",
                        with_args({"variants", "--count", "4", "--seed", "3", "--dir", "v", "-u"}))
                .exit_code,
            0);
  std::vector<std::string> reports;
  for (int k = 1; k <= 4; ++k) {
    const std::string name = "variant-0" + std::to_string(k);
    // The flag true goes with the -u given to the variants command: these files are UTF-8.
    const auto b = gustlife::read_answer_file((t.path() / "v" / (name + ".txt")).string(), true);
    ASSERT_TRUE(b.read);
    std::string r = gustlife::classic_report(gustlife::calculate(b.answers));
    // Report 2 becomes UTF-8 with LF and must still match. Report 3 is cut to 900 bytes and is the
    // one bad report of the class.
    if (k == 2) r = lf(cp866::to_utf8(r));
    if (k == 3) r = r.substr(0, 900);
    // The part of the name before .kavrel.out equals the stem of the answer file in v, which is
    // how each report finds its variant.
    write_file(t.path() / (name + ".kavrel.out"), r);
    reports.push_back(name + ".kavrel.out");
  }
  std::vector<std::string> args = {"check", "--variants", "v", "--csv", "class.csv", "-u"};
  args.insert(args.end(), reports.begin(), reports.end());
  const auto run = run_program(t.path(), "", with_args(args));
  // One cut report among four is enough to make the exit code 1.
  EXPECT_EQ(run.exit_code, 1) << run.console << run.errors;
  EXPECT_EQ(read_file(t.path() / "class.csv"),
            "report,variant,name,verdict,first_difference\n"
            "variant-01.kavrel.out,variant-01,Вариант 01,совпадает,\n"
            "variant-02.kavrel.out,variant-02,Вариант 02,совпадает,\n"
            "variant-03.kavrel.out,variant-03,Вариант 03,отчет обрезан,строка 29\n"
            "variant-04.kavrel.out,variant-04,Вариант 04,совпадает,\n");
  EXPECT_NE(run.console.find("variant-01.kavrel.out (ответы v/variant-01.txt): совпадает"),
            std::string::npos)
      << run.console;
  // Index 2 is variant-03, the cut report. With it gone the remaining three match and the exit
  // code becomes 0.
  reports.erase(reports.begin() + 2);
  args = {"check", "--variants", "v", "-u"};
  args.insert(args.end(), reports.begin(), reports.end());
  EXPECT_EQ(run_program(t.path(), "", with_args(args)).exit_code, 0);
  // a pair of --answers, a report of the wrong variant
  const auto wrong = run_program(
      t.path(), "",
      with_args({"check", "--answers", "v/variant-01.txt", "variant-02.kavrel.out", "-u"}));
  EXPECT_EQ(wrong.exit_code, 1);
  EXPECT_NE(wrong.console.find("не совпадает"), std::string::npos);
  EXPECT_NE(wrong.console.find("относительная разница"), std::string::npos);
  // usage errors
  for (const std::vector<std::string>& l : {std::vector<std::string>{"check"},
                                            {"check", "--answers", "v/variant-01.txt"},
                                            {"check", "--answers", "a", "b", "--variants", "v"}}) {
    // The lists have 1, 3 and 6 items, so the printed size tells which one failed. They stand for
    // no report at all, answers without a report, and --answers together with --variants.
    EXPECT_EQ(run_program(t.path(), "", with_args(l)).exit_code, 64) << l.size();
  }
  // a missing report file is a verdict, not a failure
  const auto missing = run_program(t.path(), "", with_args({"check", "nothing.out"}));
  EXPECT_EQ(missing.exit_code, 1);
}

// An answer file read in the other encoding than its own gives a warning, either way round, and
// one in its own encoding none.
TEST(Check, AnswerFileInTheOtherEncodingIsNamed) {
  TempDir t;
  for (const char* dir : {"u", "c"}) {
    std::vector<std::string> args = {"variants", "--count", "1", "--seed", "3", "--dir", dir};
    // Folder u gets UTF-8 answers and folder c CP866 ones. The seed is the same, so both hold the
    // same variant and the single report made below fits either.
    if (dir[0] == 'u') args.push_back("-u");
    ASSERT_EQ(run_program(t.path(), "", with_args(args)).exit_code, 0);
  }
  const auto b = gustlife::read_answer_file((t.path() / "u" / "variant-01.txt").string(), true);
  write_file(t.path() / "r.out", gustlife::classic_report(gustlife::calculate(b.answers)));
  // the warning in whichever encoding the run writes its lines
  auto said = [](const std::string& errors, const std::string& text) {
    // The text is looked for as UTF-8 and as CP866, since the runs below differ in -u.
    return errors.find(text) != std::string::npos ||
           errors.find(cp866::from_utf8(text)) != std::string::npos;
  };
  const struct {
    const char* answers;
    bool utf8;
    const char* warning;  // "" for none
  } cases[] = {
      {"u/variant-01.txt", true, ""},
      {"c/variant-01.txt", false, ""},
      {"u/variant-01.txt", false,
       "файл ответов \"u/variant-01.txt\": похоже на UTF-8: запустите с -u."},
      {"c/variant-01.txt", true,
       "файл ответов \"c/variant-01.txt\": это не UTF-8 (похоже на CP866): запустите без -u."},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"check", "--answers", c.answers, "r.out"};
    if (c.utf8) args.push_back("-u");
    const auto run = run_program(t.path(), "", with_args(args));
    SCOPED_TRACE(std::string(c.answers) + (c.utf8 ? " -u" : ""));
    if (*c.warning != 0) {
      EXPECT_TRUE(said(run.errors, c.warning)) << run.errors;
    } else {
      // The general word for a warning is searched for, so a warning of another kind fails the
      // case too.
      EXPECT_FALSE(said(run.errors, "предупреждение")) << run.errors;
      EXPECT_EQ(run.exit_code, 0) << run.console;
    }
  }
}

}  // namespace
}  // namespace gustlife
