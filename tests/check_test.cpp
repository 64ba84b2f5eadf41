// The check of reports: a matching report in either encoding and line end, a changed number, a
// report of other answers, a report cut short, bytes that are no report, a report checked against
// its own printed data (exact, rounded, edited), and no failure on any bytes.
#include "course/check.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>

#include "course/report_layout.h"
#include "output/encoding/code_page.h"
#include "output/encoding/cp866.h"
#include "output/language/language.h"
#include "support.h"

namespace gustlife {
namespace {

using course::check_report;
using course::Verdict;
using Kind = Verdict::Kind;
using testing_support::example_answers;
using testing_support::read_file;
using testing_support::run_program;
using testing_support::RunOptions;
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

// What editors do to a report a student opens before handing it in.
std::string without_trailing_blanks(const std::string& report) {
  std::string out;
  std::size_t start = 0;
  while (start < report.size()) {
    std::size_t end = report.find("\r\n", start);
    if (end == std::string::npos) end = report.size();
    std::string line = report.substr(start, end - start);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line + (end < report.size() ? "\r\n" : "");
    start = end + 2;
  }
  return out;
}

// A UTF-8 text as CP1251 (what a Windows editor calls ANSI): the Russian letters and ASCII.
std::string cp1251(const std::string& utf8_text) {
  std::string out;
  const std::string cp866_text = cp866::from_utf8(utf8_text);
  for (unsigned char c : cp866_text) {
    if (c < 0x80)
      out += static_cast<char>(c);
    else if (c <= 0xAF)
      out += static_cast<char>(c - 0x80 + 0xC0);  // А..п
    else if (c >= 0xE0 && c <= 0xEF)
      out += static_cast<char>(c - 0xE0 + 0xF0);  // р..я
    else if (c == 0xF0)
      out += '\xA8';  // Ё
    else if (c == 0xF1)
      out += '\xB8';  // ё
    else
      ADD_FAILURE() << "no CP1251 letter for " << int(c);
  }
  return out;
}

std::string editor_changes_of(const std::string& report, int k) {
  switch (k) {
    case 0:
      return without_trailing_blanks(report);
    case 1:
      return "\xEF\xBB\xBF" + lf(cp866::to_utf8(report));
    case 2:
      return lf(cp866::to_utf8(report));
    case 3:
      return report + "\r\n";
    case 4:
      return lf(cp866::to_utf8(without_trailing_blanks(report))) + "\n\n";
    case 5:
      return cp1251(cp866::to_utf8(report));
    case 6:
      return cp866::to_utf8(report);
    default:
      return report;
  }
}

// The one reader of CP1251, for the reports handed in (into CP866) and the rosters (into UTF-8):
// the letters in their order and out of it, a sign CP866 has and one it lacks, the byte that is
// no character.
TEST(Check, Cp1251IntoEitherCodePage) {
  const struct {
    const char* cp1251;
    const char* utf8;
    const char* cp866;
  } cases[] = {
      {"Ivanov 1.5", "Ivanov 1.5", "Ivanov 1.5"},
      {"\xC0\xDF\xE0\xFF", "АЯая", "\x80\x9F\xA0\xEF"},
      {"\xA8\xB8", "Ёё", "\xF0\xF1"},
      {"\xB9\xB0", "№°", "\xFC\xF8"},
      {"\x80\x96", "Ђ–", "??"},
      {"\x98", "\uFFFD", "?"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp866::utf8_of_cp1251(c.cp1251), c.utf8) << c.utf8;
    EXPECT_EQ(cp866::from_cp1251(c.cp1251), c.cp866) << c.utf8;
  }
}

TEST(Check, ReportsAgainstTheirVariantsAnswers) {
  const gustlife::Answers a = answers_of("band_split_10km");
  const std::string report = report_of(a);
  struct Case {
    const char* what;
    std::string report;
    Kind kind;
    const char* quantity;  // the answer or quantity named
    const char* expected;
    const char* found;
  };
  gustlife::Answers other_name = a, typed = a, material = a, type = a;
  other_name.NAME = "Петров";
  typed.SN1 = 88;
  material.PRM = 3;
  type.TPS = "Tu-145";
  const Case cases[] = {
      {"the report itself", report, Kind::kMatch, "", "", ""},
      {"trailing blanks dropped", editor_changes_of(report, 0), Kind::kMatch, "", "", ""},
      {"UTF-8 with a BOM and LF", editor_changes_of(report, 1), Kind::kMatch, "", "", ""},
      {"UTF-8 with LF", editor_changes_of(report, 2), Kind::kMatch, "", "", ""},
      {"an empty line added", editor_changes_of(report, 3), Kind::kMatch, "", "", ""},
      {"blanks dropped, empty lines added", editor_changes_of(report, 4), Kind::kMatch, "", "", ""},
      {"CP1251", editor_changes_of(report, 5), Kind::kMatch, "", "", ""},
      {"UTF-8 with CR LF", editor_changes_of(report, 6), Kind::kMatch, "", "", ""},
      {"another surname", report_of(other_name), Kind::kMatch, "", "", ""},
      {"a typed answer wrong", report_of(typed), Kind::kTypo, "17 SN1", "80.0", "88.0"},
      {"the material typed wrong", report_of(material), Kind::kTypo, "16 PRM", "2 (лонжерон Д16чТ)",
       "3 (стрингер Д16Т)"},
      {"the aircraft type typed wrong", report_of(type), Kind::kTypo, "3 TPS", "Tu-154", "Tu-145"},
      {"the life edited by one unit", edited(report, "Tres= 17285", "Tres= 17286"),
       Kind::kResultsEdited, "TRES", "17285", "17286"},
      {"a damage edited by one unit", edited(report, "dzvz= 9.5734E-006", "dzvz= 9.5735E-006"),
       Kind::kResultsEdited, "DZVZ", "9.5734E-006", "9.5735E-006"},
      {"an input edited",
       edited(report, std::string("ny=1 и взлетном весе   80.0"_866),
              std::string("ny=1 и взлетном весе   80.1"_866)),
       Kind::kResultsEdited, "SN1", "80.0", "80.1"},
      {"a report of other answers", report_of(answers_of("cruise_12km")), Kind::kTypo, "3 TPS",
       nullptr, nullptr},
      {"cut short", report.substr(0, report.size() / 2), Kind::kTruncated, nullptr, nullptr,
       nullptr},
      {"empty", "", Kind::kNotReport, "", "", ""},
      {"garbage", "\x01\x02 not a report at all\n\xFF\xFE", Kind::kNotReport, "", "", ""},
      {"an answer file", example_answers("band_split_10km"), Kind::kNotReport, "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Verdict v = check_report(c.report, &a);
    EXPECT_EQ(v.kind, c.kind) << v.what << " " << v.reason << "\n" << v.details;
    if (c.quantity) {
      EXPECT_EQ(v.what, c.quantity);
    }
    if (c.expected) {
      EXPECT_EQ(v.expected, c.expected);
    }
    if (c.found) {
      EXPECT_EQ(v.found, c.found);
    }
  }
  const Verdict changed = check_report(edited(report, "Tres= 17285", "Tres= 17286"), &a);
  EXPECT_NE(changed.details.find("строка 103"), std::string::npos) << changed.details;
  EXPECT_NE(changed.details.find("ожидалось 17285, в отчете 17286, относительная разница "
                                 "5.79E-005"),
            std::string::npos)
      << changed.details;
  EXPECT_EQ(changed.name, "Ivanov");
}

// A report of one variant among the others of its class is that variant's, whatever was edited
// in its results.
TEST(Check, AnotherVariantsReportIsNamed) {
  const gustlife::Answers a = answers_of("band_split_10km"), b = answers_of("cruise_12km");
  const std::vector<course::ClassVariant> others = {{"variant-01", "Иванов И.", a},
                                                    {"variant-02", "Петров П.", b}};
  const Verdict v = check_report(edited(report_of(b), "Tres=", "Tres="), &a, &others, "variant-01");
  EXPECT_EQ(v.kind, Kind::kForeign);
  EXPECT_EQ(v.what, "variant-02");
  EXPECT_EQ(v.reason, "отчет варианта variant-02 (Петров П.)");
  EXPECT_EQ(check_report(report_of(a), &a, &others, "variant-01").kind, Kind::kMatch);
}

TEST(Check, ReportsAgainstTheirOwnPrintedData) {
  // the answers of a variant are printed exactly; 200.3 m2 prints as 200, 80.04 MPa as 80.0
  const gustlife::Answers a = answers_of("band_split_10km");
  gustlife::Answers rounded = a;
  rounded.SKR = 200.3;
  rounded.SN1 = 80.04;
  struct Case {
    const char* what;
    std::string report;
    Kind kind;
  };
  const std::string report = report_of(a);
  const Case cases[] = {
      {"exact inputs", report, Kind::kFollows},
      {"every example's", report_of(answers_of("ultralight_top_classes")), Kind::kFollows},
      {"the material is found", report_of(answers_of("high_15km_titanium")), Kind::kFollows},
      {"rounded inputs", report_of(rounded), Kind::kFollows},
      {"editor changes", editor_changes_of(report_of(rounded), 4), Kind::kFollows},
      {"CP1251", editor_changes_of(report_of(rounded), 5), Kind::kFollows},
      {"the life changed", edited(report, "Tres= 17285", "Tres= 19285"), Kind::kResultsEdited},
      {"an input changed",
       edited(report, std::string("Площадь крыла  200"_866), std::string("Площадь крыла  210"_866)),
       Kind::kResultsEdited},
      {"an input unreadable",
       edited(report, std::string("Площадь крыла  200"_866), std::string("Площадь крыла  2x0"_866)),
       Kind::kResultsEdited},
      {"an input printed twice edited once",
       edited(report, std::string("ny=1 и взлетном весе   80.0"_866),
              std::string("ny=1 и взлетном весе   80.1"_866)),
       Kind::kResultsEdited},
      {"cut short", report.substr(0, report.size() - 400), Kind::kTruncated},
      {"cut in the regimes", report.substr(0, 1800), Kind::kTruncated},
      {"garbage", std::string(5000, 'x'), Kind::kNotReport},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Verdict v = check_report(c.report, nullptr);
    EXPECT_EQ(v.kind, c.kind) << v.what << " " << v.reason << "\n" << v.details;
  }
  // the tolerance allowed is said, on the verdict's line and in the details
  const Verdict r = check_report(report_of(rounded), nullptr);
  EXPECT_EQ(r.reason.rfind("в пределах округления данных: ", 0), 0u) << r.reason;
  EXPECT_NE(r.details.find("SKR ±0.5, CYA ±0.0005, GO0 ±0.005"), std::string::npos) << r.details;
}

// The tolerance is the rounding of the printed inputs and no wider: an input whose printed text
// is edited by one unit of its last digit, twice its half unit, no longer gives the results, and
// is caught, though none of these is printed twice. Widened tenfold, the tolerance would accept
// every one of them.
TEST(Check, AnInputEditedByOneUnitIsCaught) {
  const gustlife::Answers a = answers_of("band_split_10km");
  const std::string report = report_of(a);
  const struct {
    const char* from;
    const char* to;
  } cases[] = {
      {"Площадь крыла  200", "Площадь крыла  201"},
      {"Высота       10.0", "Высота       10.1"},
      {"Эксплуатационная перегрузка  ny= 2.50", "Эксплуатационная перегрузка  ny= 2.51"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    const Verdict v = check_report(
        edited(report, std::string(cp866::from_utf8(c.from)), std::string(cp866::from_utf8(c.to))),
        nullptr);
    EXPECT_EQ(v.kind, Kind::kResultsEdited) << v.reason << "\n" << v.details;
  }
}

// The check reads every line of every example's report by the description the writer wrote it
// from, in either language of the report: every line follows its layout, and every number is read
// back as printed.
void every_line_read_back(const gustlife::Result& r) {
  const std::string report = gustlife::classic_report(r, gustlife::Encoding::kCp866);
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = report.find("\r\n", at);
    ASSERT_NE(end, std::string::npos);
    lines.push_back(report.substr(at, end - at));
    at = end + 2;
  }
  const auto layouts = course::layout(r.KJ, r.IPK - r.IPN + 1);
  ASSERT_EQ(layouts.size(), lines.size());
  std::size_t numbers = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto values = course::read_line(layouts[i], lines[i]);
    ASSERT_TRUE(values.has_value()) << "line " << i + 1 << ": [" << lines[i] << "]";
    for (const course::Value& v : *values) numbers += !v.text.empty() && v.symbol != "NAME";
  }
  EXPECT_GT(numbers, 60u);
  const std::size_t life = lines.size() - 5;  // then an empty line and the authorship block
  const auto values = course::read_line(layouts[life], lines[life]);
  ASSERT_TRUE(values.has_value());
  EXPECT_EQ(values->front().symbol, "TRES");
  if (std::isfinite(r.TRES)) {
    EXPECT_EQ(values->front().number, std::round(r.TRES));
  }
}

TEST(Check, EveryReportLineIsReadByTheDescriptionItWasWrittenFrom) {
  for (const char* example :
       {"band_split_10km", "cruise_12km", "high_15km_titanium", "light_aircraft_no_gag_level",
        "low_altitude_2_5km", "medium_6km_steel", "ultralight_top_classes"}) {
    SCOPED_TRACE(example);
    const gustlife::Result r = gustlife::calculate(answers_of(example));
    ASSERT_TRUE(r.computed());
    for (const lang::Language language : {lang::Language::kRussian, lang::Language::kEnglish}) {
      SCOPED_TRACE(std::string(lang::code(language)));
      const lang::ReportScope in_language(language);
      every_line_read_back(r);
    }
  }
}

// The report that --lang en writes: English texts, UTF-8.
std::string english_report_of(const gustlife::Answers& a) {
  const lang::ReportScope in_english(lang::Language::kEnglish);
  return gustlife::classic_report(gustlife::calculate(a), gustlife::Encoding::kUtf8);
}

// An English report gets the verdict of the Russian report of the same answers, with the same
// edits, whichever language the check itself runs in: the expected report is written in the
// language of the one handed in.
TEST(Check, AnEnglishReportGetsTheVerdictsOfTheRussianOne) {
  const gustlife::Answers a = answers_of("band_split_10km"), b = answers_of("cruise_12km");
  const gustlife::Answers undefined = answers_of("ultralight_top_classes");  // n/d results
  gustlife::Answers typed = a;
  typed.SN1 = 88;
  const std::vector<course::ClassVariant> others = {{"variant-01", "", a}, {"variant-02", "", b}};
  const auto same = [](const std::string& r) { return r; };
  const auto life_edited = [](const std::string& r) {
    return edited(r, "Tres= 17285", "Tres= 19285");
  };
  const auto life_by_one_unit = [](const std::string& r) {
    return edited(r, "Tres= 17285", "Tres= 17286");
  };
  const auto bom_lf_no_blanks = [](const std::string& r) {
    return "\xEF\xBB\xBF" + lf(without_trailing_blanks(r)) + "\n\n";
  };
  const auto cut = [](const std::string& r) { return r.substr(0, r.size() / 2); };
  struct Case {
    const char* what;
    const gustlife::Answers* report;  // the answers the report was written from
    std::function<std::string(const std::string&)> edit;
    const gustlife::Answers* against;  // nullptr: its own printed data
    Kind kind;
    const char* quantity;
  };
  const Case cases[] = {
      {"the report itself", &a, same, &a, Kind::kMatch, ""},
      {"its own data", &a, same, nullptr, Kind::kFollows, ""},
      {"an editor's changes", &a, bom_lf_no_blanks, &a, Kind::kMatch, ""},
      {"undefined results", &undefined, same, &undefined, Kind::kMatch, ""},
      {"undefined results, its own data", &undefined, same, nullptr, Kind::kFollows, ""},
      {"a typed answer wrong", &typed, same, &a, Kind::kTypo, "17 SN1"},
      {"the life edited by one unit", &a, life_by_one_unit, &a, Kind::kResultsEdited, "TRES"},
      {"the life edited", &a, life_edited, &a, Kind::kResultsEdited, "TRES"},
      {"the life edited, its own data", &a, life_edited, nullptr, Kind::kResultsEdited, "TRES"},
      {"another variant's", &b, same, &a, Kind::kForeign, "variant-02"},
      {"cut short", &a, cut, &a, Kind::kTruncated, nullptr},
  };
  for (const lang::Language checking : {lang::Language::kRussian, lang::Language::kEnglish}) {
    // as `gustlife --lang en check` runs: the reports it would write are English
    const lang::ReportScope as_run(checking);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", checked in " + std::string(lang::code(checking)));
      const std::string english = c.edit(english_report_of(*c.report));
      const std::string russian = c.edit(cp866::to_utf8(report_of(*c.report)));
      ASSERT_NE(english.find("LOADS IN FLIGHT THROUGH A TURBULENT ATMOSPHERE"), std::string::npos);
      const Verdict e = check_report(english, c.against, &others, "variant-01");
      const Verdict r = check_report(russian, c.against, &others, "variant-01");
      EXPECT_EQ(e.kind, c.kind) << e.what << " " << e.reason << "\n" << e.details;
      EXPECT_EQ(r.kind, c.kind) << r.what << " " << r.reason << "\n" << r.details;
      if (c.quantity) {
        EXPECT_EQ(e.what, c.quantity);
        EXPECT_EQ(e.expected, r.expected);
        EXPECT_EQ(e.found, r.found);
      }
      EXPECT_EQ(e.name, r.name);
    }
  }
}

// `--lang en`'s own report, read back by check from its file: a match, and an edited result is
// caught, against the variant and against its own data.
TEST(Check, TheEnglishRunsReportIsReadBack) {
  TempDir t;
  write_file(t.path() / "v.txt", example_answers("band_split_10km"));
  const auto run =
      run_program(t.path(), example_answers("band_split_10km"), with_args({"--lang", "en"}));
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  ASSERT_TRUE(run.report);
  write_file(t.path() / "edited.out", edited(*run.report, "Tres= 17285", "Tres= 19285"));
  const auto right =
      run_program(t.path(), "", with_args({"check", "--answers", "v.txt", "kavrel.out", "-u"}));
  EXPECT_EQ(right.exit_code, 0) << right.console;
  EXPECT_EQ(right.console, "kavrel.out: совпадает\nитого: отчетов 1; совпадает 1\n");
  const auto wrong =
      run_program(t.path(), "", with_args({"check", "--answers", "v.txt", "edited.out", "-u"}));
  EXPECT_EQ(wrong.exit_code, 1) << wrong.console;
  EXPECT_NE(
      wrong.console.find("edited.out: изменен отчет: TRES: ожидалось 17285, в отчете 19285 ("),
      std::string::npos)
      << wrong.console;
  const auto own =
      run_program(t.path(), "", with_args({"check", "kavrel.out", "edited.out", "-u"}));
  EXPECT_EQ(own.exit_code, 1) << own.console;
  EXPECT_NE(own.console.find("kavrel.out: следует из своих данных\n"), std::string::npos)
      << own.console;
  EXPECT_NE(own.console.find("edited.out: изменен отчет: TRES: "), std::string::npos)
      << own.console;
}

// The verdicts' words, their lines and the class's summary in the language of the run, and the
// class table's codes the same in both.
TEST(Check, VerdictsInEitherLanguage) {
  TempDir t;
  const gustlife::Answers a = answers_of("band_split_10km");
  gustlife::Answers typed = a;
  typed.SN1 = 88;
  const std::string report = report_of(a);
  write_file(t.path() / "v.txt", example_answers("band_split_10km"));
  write_file(t.path() / "right.out", report);
  write_file(t.path() / "typo.out", report_of(typed));
  write_file(t.path() / "edited.out", edited(report, "Tres= 17285", "Tres= 17286"));
  write_file(t.path() / "cut.out", report.substr(0, 4000));
  write_file(t.path() / "empty.out", "");
  const struct {
    const char* file;
    const char* code;
    const char* ru;
    const char* en;
  } rows[] = {
      {"right.out", "match", "совпадает", "matches"},
      {"typo.out", "typo", "опечатка в ответе 17 (SN1): в варианте 80.0, в отчете 88.0",
       "typo in answer 17 (SN1): in the variant 80.0, in the report 88.0"},
      {"edited.out", "results-edited",
       "изменен отчет: TRES: ожидалось 17285, в отчете 17286 (входные данные варианта, "
       "результаты изменены)",
       "report changed: TRES: expected 17285, in the report 17286 (the variant's input data, the "
       "results changed)"},
      {"cut.out", "truncated", "отчет обрезан: строк 92 из 107",
       "report cut short: lines 92 of 107"},
      {"empty.out", "not-a-report", "не отчет программы: пустой файл",
       "not a report of the program: an empty file"},
  };
  const struct {
    const char* lang;
    const char* summary;
  } languages[] = {
      {"ru",
       "итого: отчетов 5; совпадает 1, опечатка в ответе 1, изменен отчет 1, не отчет программы 1, "
       "отчет обрезан 1\n"},
      {"en",
       "total: reports 5; matches 1, typo in answer 1, report changed 1, not a report of the "
       "program 1, report cut short 1\n"},
  };
  for (const auto& l : languages) {
    SCOPED_TRACE(l.lang);
    const bool en = l.lang[1] == 'n';
    std::vector<std::string> args = {"--lang", l.lang, "check", "--csv", "t.csv", "-u"};
    std::string console;
    for (const auto& r : rows) {
      for (const char* arg : {"--answers", "v.txt", r.file}) args.emplace_back(arg);
      console += std::string(r.file) + ": " + (en ? r.en : r.ru) + "\n";
    }
    const auto run = run_program(t.path(), "", with_args(args));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.console, console + l.summary);
    const std::string table = read_file(t.path() / "t.csv");
    EXPECT_EQ(table.rfind("\xEF\xBB\xBFid,name,variant,file,code,verdict,", 0), 0u) << table;
    for (const auto& r : rows) {
      // the verdict's words: its line up to the answer's number or the colon
      const std::string line = en ? r.en : r.ru;
      const std::string row = std::string(r.file) + "," + r.code + "," +
                              line.substr(0, std::min(line.find(" 1"), line.find(':'))) + ",";
      EXPECT_NE(table.find(row), std::string::npos) << row << "\n" << table;
    }
  }
}

// The course page's table of verdicts is what the program says: every kind's code and words.
TEST(Check, TheCoursePagesVerdictsAreTheProgramsOwn) {
  const std::string page =
      read_file(std::filesystem::path(GUSTLIFE_TEST_DATA) / ".." / ".." / "docs" / "course.md");
  for (Kind k : {Kind::kMatch, Kind::kFollows, Kind::kTypo, Kind::kResultsEdited, Kind::kForeign,
                 Kind::kNoVariant, Kind::kNotReport, Kind::kTruncated}) {
    const std::string row = "| `" + std::string(course::verdict_code(k)) + "` | `" +
                            std::string(course::verdict_word(k));
    EXPECT_NE(page.find(row), std::string::npos) << row;
  }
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

// The command: a class of 30 and its hand-ins as students hand them in, each with its verdict on
// its line and in the class table, one bad file never stopping the others, and the class's
// summary and exit code.
// A class of thirty: a roster's, s01..s30, or one of --count 30, variant-01..variant-30, made in
// a scratch folder, and how the check names each student and report.
struct ClassOfThirty {
  TempDir t;
  bool roster;
  static std::string id(int k) { return (k < 10 ? "s0" : "s") + std::to_string(k); }
  static std::string student(int k) {
    const char* surnames[] = {"Иванов", "Петрова", "Кузнецов", "Смирнова", "Попов", "Сидоров"};
    if (k == 2) return "Сидоров Петр Алексеевич";
    return std::string(surnames[k % 6]) + " " + (k % 2 ? "Петр" : "Анна") + " " + std::to_string(k);
  }
  explicit ClassOfThirty(bool r) : roster(r) {
    std::string list = "id,name\r\n";
    for (int k = 1; k <= 30; ++k) list += id(k) + "," + student(k) + "\r\n";
    write_file(t.path() / "students.csv", list);
    const std::vector<std::string> make =
        roster
            ? std::vector<std::string>{"variants", "--roster", "students.csv", "--dir", "v", "-u"}
            : std::vector<std::string>{"variants", "--count", "30", "--seed",
                                       "2026",     "--dir",   "v",  "-u"};
    EXPECT_EQ(run_program(t.path(), "", with_args(make)).exit_code, 0);
  }
  std::string label(int k) const {
    return roster ? id(k) : (k < 10 ? "variant-0" : "variant-") + std::to_string(k);
  }
  std::string who(int k) const { return roster ? id(k) + ", " + student(k) : label(k); }
  std::string out(int k) const { return label(k) + ".out"; }
  gustlife::Answers answers(int k) const {
    const auto b =
        gustlife::read_answer_file((t.path() / "v" / (label(k) + ".txt")).string(), true);
    EXPECT_TRUE(b.read) << label(k);
    return b.answers;
  }
  std::string report(int k) const { return report_of(answers(k)); }
};

// A report handed in twice counts once, the newer; without the bad ones the class passes.
void check_handed_in_twice(const ClassOfThirty& c, const std::filesystem::path& in) {
  std::vector<std::string> good = {"check", "--variants",     "v",
                                   "-u",    "in/" + c.out(1), "in/sidorov.out"};
  EXPECT_EQ(run_program(c.t.path(), "", with_args(good)).exit_code, 0);
  good.push_back("in/" + c.out(3));
  good.push_back("in/" + c.out(8));
  std::filesystem::last_write_time(
      in / c.out(8), std::filesystem::last_write_time(in / c.out(3)) - std::chrono::hours(1));
  write_file(c.t.path() / (c.label(8) + ".again.out"), c.report(8));
  good.push_back(c.label(8) + ".again.out");
  const auto twice = run_program(c.t.path(), "", with_args(good));
  EXPECT_EQ(twice.exit_code, 0) << twice.console;
  EXPECT_NE(twice.console.find("in/" + c.out(8) + " (" + c.who(8) + "): изменен отчет: TRES"),
            std::string::npos)
      << twice.console;
  EXPECT_NE(twice.console.find("  сдан несколько раз, не засчитывается: есть новее"),
            std::string::npos);
  EXPECT_NE(twice.console.find("итого: отчетов 5, засчитано 4; совпадает 4\n"), std::string::npos)
      << twice.console;
}

struct HandIn {
  int variant;
  std::string file;  // in the hand-in folder
  std::function<void(const std::filesystem::path&)> make;
  const char* code;
  std::string line;  // the verdict's line after "file (variant-NN): "; "" not compared
};

// The values a hand-in was edited by, for the verdicts that name them.
struct Edits {
  std::string sn1;            // SN1 of variant 10 as typed right
  std::string life, life_up;  // TRES of variant 8 as printed, and edited by one unit
};

// The hand-ins of the class's first 21 students, as students hand them in.
std::vector<HandIn> hand_ins(const ClassOfThirty& c, const std::string& secret, Edits& e) {
  const bool roster = c.roster;
  const auto id = [](int k) { return ClassOfThirty::id(k); };
  const auto student = [](int k) { return ClassOfThirty::student(k); };
  const auto label = [&](int k) { return c.label(k); };
  const auto out = [&](int k) { return c.out(k); };
  const auto answers = [&](int k) { return c.answers(k); };
  const auto report = [&](int k) { return c.report(k); };
  const auto whole = [](double v) { return std::to_string(static_cast<int>(v)); };
  const auto tres = [&](int k) {
    const std::string r = report(k);
    const std::size_t at = r.find("Tres=") + 5;
    return r.substr(at, 6);
  };
  const auto bytes = [](const std::string& b) {
    return [b](const std::filesystem::path& p) { write_file(p, b); };
  };
  gustlife::Answers typed = answers(10), material = answers(11), renamed = answers(21);
  e.sn1 = std::to_string(static_cast<int>(typed.SN1));
  // digits swapped, 94 typed as 49 (a number that reads alike both ways typed 10 higher)
  const std::string swapped(e.sn1.rbegin(), e.sn1.rend());
  typed.SN1 = swapped == e.sn1 ? typed.SN1 + 10 : std::stod(swapped);
  material.PRM = material.PRM % 5 + 1;
  renamed.NAME = "Петров";
  e.life = tres(8);
  e.life_up = [&] {
    std::string l = e.life;
    const std::size_t d = l.find_last_of("0123456789");
    l[d] = l[d] == '9' ? '8' : static_cast<char>(l[d] + 1);
    return l;
  }();
  return {
      {1, out(1), bytes(report(1)), "match", "совпадает"},
      {2, "sidorov.out", bytes(report(2)), "match", "совпадает"},
      {3, out(3), bytes(editor_changes_of(report(3), 0)), "match", "совпадает"},
      {4, out(4), bytes(editor_changes_of(report(4), 1)), "match", "совпадает"},
      {5, out(5), bytes(editor_changes_of(report(5), 3)), "match", "совпадает"},
      {6, out(6), bytes(editor_changes_of(report(6), 5)), "match", "совпадает"},
      {7, out(7), bytes(editor_changes_of(report(7), 4)), "match", "совпадает"},
      {8, out(8), bytes(edited(report(8), "Tres=" + e.life, "Tres=" + e.life_up)), "results-edited",
       ""},
      {9, out(9),
       bytes(edited(report(9), cp866::from_utf8(" " + whole(answers(9).SN1) + ".0 МПа\r\nЭксп"),
                    cp866::from_utf8(" " + whole(answers(9).SN1) + ".1 МПа\r\nЭксп"))),
       "results-edited", ""},
      {10, out(10), bytes(report_of(typed)), "typo", ""},
      {11, out(11), bytes(report_of(material)), "typo", ""},
      {12, out(12), bytes(report(13)), "foreign",
       "чужой вариант: отчет варианта " + (roster ? id(13) + " (" + student(13) + ")" : label(13))},
      {13, out(13), bytes(report(13)), "match", "совпадает"},
      {14, out(14), bytes(report(14).substr(0, 2500)), "truncated", ""},
      {15, out(15),
       bytes(std::string("\x7F"
                         "ELF\x02\x01\x01\0\0\0",
                         10) +
             std::string(4000, '\0')),
       "not-a-report", "не отчет программы: двоичный файл, а не текст"},
      {16, out(16), [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       "not-a-report", "не отчет программы: это канал (FIFO), а не файл"},
      {17, out(17),
       [](const std::filesystem::path& p) { std::filesystem::create_symlink("/dev/zero", p); },
       "not-a-report", "не отчет программы: это устройство, а не файл"},
      {18, out(18), [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
       "not-a-report", "не отчет программы: это папка"},
      {19, out(19),
       [](const std::filesystem::path& p) {
         write_file(p, "");
         std::filesystem::resize_file(p, std::uintmax_t{1} << 30);
       },
       "not-a-report",
       "не отчет программы: файл больше 1 МиБ (1073741824 байт): отчет программы - около 10 кБ"},
      {20, out(20),
       [&](const std::filesystem::path& p) {
         std::filesystem::create_symlink(secret, p);
         ASSERT_EQ(::lchown(p.c_str(), 65534, 65534), 0);  // another user's link
       },
       "not-a-report",
       "не отчет программы: ссылка чужого пользователя в общей папке - не читается"},
      {21, "petrov.out", bytes(report_of(renamed)), "no-variant",
       "нет варианта: ни имя файла, ни строка фамилии не называют вариант папки"},
  };
}

// The answers and quantities the verdicts name, and the class's summary.
void check_verdict_details(const ClassOfThirty& c, const Edits& e, const std::string& console) {
  const auto out = [&](int k) { return c.out(k); };
  const auto line_of = [&](const std::string& file) {
    const std::size_t at = console.find("in/" + file);
    return console.substr(at, console.find('\n', at) - at);
  };
  EXPECT_NE(
      line_of(out(8)).find("TRES: ожидалось " + e.life.substr(e.life.find_first_not_of(' ')) +
                           ", в отчете " + e.life_up.substr(e.life_up.find_first_not_of(' '))),
      std::string::npos);
  EXPECT_NE(line_of(out(9)).find("изменен отчет: SN1: ожидалось "), std::string::npos);
  EXPECT_NE(
      line_of(out(10)).find("опечатка в ответе 17 (SN1): в варианте " + e.sn1 + ".0, в отчете "),
      std::string::npos);
  EXPECT_NE(line_of(out(11)).find("опечатка в ответе 16 (PRM): в варианте "), std::string::npos);
  EXPECT_NE(line_of(out(14)).find("отчет обрезан: строк "), std::string::npos);
  EXPECT_NE(
      console.find("итого: отчетов 30; совпадает 17, опечатка в ответе 2, изменен отчет 2, "
                   "чужой вариант 1, нет варианта 1, не отчет программы 6, отчет обрезан 1\n"),
      std::string::npos)
      << console;
}

void check_class_of_thirty(bool roster) {
  const ClassOfThirty c(roster);
  const TempDir& t = c.t;
  const auto student = [](int k) { return ClassOfThirty::student(k); };
  const auto who = [&](int k) { return c.who(k); };
  const auto out = [&](int k) { return c.out(k); };
  const auto report = [&](int k) { return c.report(k); };
  // The hand-in folder is a shared sticky one, as a course's drop folder is.
  const auto in = t.path() / "in";
  std::filesystem::create_directory(in);
  ASSERT_EQ(::chmod(in.c_str(), 01777), 0);
  const std::string secret = (t.path() / "root-only.out").string();
  write_file(secret, report(20));
  ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
  Edits e;
  const std::vector<HandIn> class_in = hand_ins(c, secret, e);
  std::vector<std::string> args = {"check", "--variants", "v", "--csv", "class.csv", "-u"};
  for (const HandIn& h : class_in) {
    h.make(in / h.file);
    args.push_back("in/" + h.file);
  }
  for (int k = 22; k <= 30; ++k) {
    write_file(in / out(k), report(k));
    args.push_back("in/" + out(k));
  }
  RunOptions o = with_args(args);
  o.wrapper = {"timeout", "120"};  // a FIFO waited for would hang the test, not pass it
  const auto run = run_program(t.path(), "", o);
  EXPECT_EQ(run.exit_code, 1) << run.console << run.errors;
  const std::string table = read_file(t.path() / "class.csv");
  ASSERT_EQ(
      table.rfind("\xEF\xBB\xBFid,name,variant,file,code,verdict,quantity,expected,found,counts\n",
                  0),
      0u)
      << table;
  for (const HandIn& h : class_in) {
    SCOPED_TRACE(h.file);
    const bool tied = h.file != "petrov.out";
    const std::string head = "in/" + h.file + (tied ? " (" + who(h.variant) + ")" : "") + ": ";
    const std::size_t at = run.console.find(head);
    ASSERT_NE(at, std::string::npos) << run.console;
    const std::string line =
        run.console.substr(at + head.size(), run.console.find('\n', at) - at - head.size());
    if (!h.line.empty()) {
      EXPECT_EQ(line, h.line);
    }
    EXPECT_NE(table.find(",in/" + h.file + "," + h.code + ","), std::string::npos) << table;
  }
  if (roster) {  // the student named by id and name, the report by its file
    EXPECT_NE(table.find("\ns12," + student(12) + ",s12.txt,in/s12.out,foreign,чужой вариант,s13,"),
              std::string::npos)
        << table;
  }
  check_verdict_details(c, e, run.console);
  check_handed_in_twice(c, in);
}

// A report of a roster's class named neither by id nor by the surname form is tied by a surname
// typed at the question, when one student alone has it.
TEST(Check, ARostersReportIsTiedByATypedSurname) {
  TempDir t;
  write_file(t.path() / "students.csv",
             "id,name\ns1,Кузнецова Анна\ns2,Петров Иван\ns3,Петров Олег\n");
  ASSERT_EQ(run_program(t.path(), "",
                        with_args({"variants", "--roster", "students.csv", "--dir", "v", "-u"}))
                .exit_code,
            0);
  const auto typed = [&](const std::string& id, const std::string& surname) {
    auto b = gustlife::read_answer_file((t.path() / "v" / (id + ".txt")).string(), true);
    b.answers.NAME = surname;
    return report_of(b.answers);
  };
  write_file(t.path() / "kuznetsova.out", typed("s1", "Кузнецова"));
  write_file(t.path() / "petrov.out", typed("s2", "Петров"));
  const auto run = run_program(
      t.path(), "", with_args({"check", "--variants", "v", "-u", "kuznetsova.out", "petrov.out"}));
  EXPECT_NE(run.console.find("kuznetsova.out (s1, Кузнецова Анна): совпадает\n"), std::string::npos)
      << run.console;
  EXPECT_NE(run.console.find("petrov.out: нет варианта"), std::string::npos) << run.console;
}

TEST(Check, ClassOfThirtyWithARosterAsHandedIn) {
  check_class_of_thirty(true);
}

TEST(Check, ClassOfThirtyByVariantNumbersAsHandedIn) {
  check_class_of_thirty(false);
}

// --answers pairs, the command line refused, and a missing report.
TEST(Check, AnswerPairsAndUsage) {
  TempDir t;
  ASSERT_EQ(run_program(t.path(), "",
                        with_args({"variants", "--count", "2", "--seed", "3", "--dir", "v", "-u"}))
                .exit_code,
            0);
  const auto b = gustlife::read_answer_file((t.path() / "v" / "variant-02.txt").string(), true);
  write_file(t.path() / "r.out", report_of(b.answers));
  const auto wrong = run_program(
      t.path(), "",
      with_args({"check", "--answers", "v/variant-01.txt", "r.out", "-u", "--verbose"}));
  EXPECT_EQ(wrong.exit_code, 1);
  EXPECT_NE(wrong.console.find("r.out: опечатка в ответе "), std::string::npos) << wrong.console;
  EXPECT_NE(wrong.console.find("\n  результаты следуют из напечатанных данных\n"),
            std::string::npos)
      << wrong.console;
  const auto right = run_program(
      t.path(), "", with_args({"check", "--answers", "v/variant-02.txt", "r.out", "-u"}));
  EXPECT_EQ(right.exit_code, 0) << right.console;
  EXPECT_EQ(right.console, "r.out: совпадает\nитого: отчетов 1; совпадает 1\n");
  // Each mistake is a usage error that names it; no report is checked under a name it lacks.
  const struct {
    std::vector<std::string> args;
    const char* why;
  } mistakes[] = {
      {{"check"}, "не назван ни один отчет"},
      {{"check", "--answers", "v/variant-01.txt"}, "у параметра --answers нет значения"},
      {{"check", "--answers", "a", "b", "--variants", "v"}, "--answers и --variants вместе"},
      // a report after a pair, or before it, is no second pair without its report
      {{"check", "--answers", "v/variant-02.txt", "r.out", "r2.out"},
       "отчет без ответов при --answers: r2.out"},
      {{"check", "r2.out", "--answers", "v/variant-02.txt", "r.out"},
       "отчет без ответов при --answers: r2.out"},
      // an option taken for the report of a pair that lacks it
      {{"check", "--answers", "v/variant-02.txt", "-u"},
       "при --answers нужны два имени файлов, а не параметр -u"},
      {{"check", "--answers", "v/variant-02.txt", "r.out", "--answers", "v/variant-01.txt",
        "--verbose"},
       "при --answers нужны два имени файлов, а не параметр --verbose"},
      {{"check", "--answers", "", "r.out"}, "пустое имя файла при --answers"},
      {{"check", "--answers", "v/variant-02.txt", ""}, "пустое имя файла при --answers"},
      {{"check", "r.out", ""}, "пустое имя файла отчета"},
  };
  for (const auto& m : mistakes) {
    const auto run = run_program(t.path(), "", with_args(m.args));
    EXPECT_EQ(run.exit_code, 64) << m.why;
    EXPECT_NE(cp866::to_utf8(run.errors).find(m.why), std::string::npos) << run.errors;
    EXPECT_EQ(run.console, "") << m.why;
  }
  const auto missing = run_program(t.path(), "", with_args({"check", "nothing.out", "-u"}));
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.console.find("nothing.out: не отчет программы: "), std::string::npos)
      << missing.console;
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
