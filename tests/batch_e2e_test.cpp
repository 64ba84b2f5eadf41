// Whole runs of gustlife batch, sweep and solve: the table's numbers against the example files,
// bad files among good ones, the JSON against its schema, the order whatever the threads, the
// sweep, the stress for a required life, and their command lines.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>

#include "batch_support.h"
#include "output/encoding/code_page.h"
#include "output/encoding/cp866.h"
#include "output/forms/text_line.h"

namespace gustlife {

using namespace testing_support;

namespace {

// Runs the program's batch, sweep and solve subcommands on example and altered answer files and
// checks the exit code, both output streams and the files written. A CSV table goes through
// csv_rows into Table, whose fields are compared with the example texts, with the library's own
// calculation or with another run. Runs work in a TempDir, so relative names in the arguments mean
// files of that folder. Messages are CP866 unless -u or --utf8 is given, so a test either converts
// the text or asks for UTF-8 before it compares bytes.
const std::string kSchema = kData + "../../schema/gustlife-batch.schema.json";
// Called with the schema first and the document second; the tests expect 0 for a document that
// fits the schema and 1 for one that does not.
const std::string kSchemaCheck = kData + "../check_schema.py";

// The rows of a CSV text: fields split at commas, quoted fields unquoted, LF line ends.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  // A row is stored when its line feed is met, and a field when a comma or that line feed is met
  // outside quotes. A CR has no special meaning, so a table with CRLF ends would keep it in the
  // last field and fail the comparisons.
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote is one character: the field "a""b" gives a"b. The extra ++i
      // passes over the second quote, which would otherwise be taken for the closing one.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      // A moved-from string is valid but its contents are unspecified, so it is cleared before the
      // next field is gathered.
      field.clear();
    } else if (c == '\n') {
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
    } else {
      field += c;
    }
  }
  // Text after the last line feed is still in row or field at this point and would be missing from
  // the result, so it is reported here.
  EXPECT_TRUE(row.empty() && field.empty()) << "the table does not end with a line end";
  return rows;
}

// A CSV table by column name (the header's name without its unit).
class Table {
 public:
  // Row 0 is the header and gives the names under which the other columns are found. An empty text
  // leaves both members empty, so size() is 0.
  explicit Table(const std::string& csv) : rows_(csv_rows(csv)) {
    if (rows_.empty()) return;
    // The name ends before " [", so "SN1 [MPa]" is found as "SN1"; a header without a unit has no
    // such mark, find gives npos and substr keeps it whole.
    for (std::size_t k = 0; k < rows_[0].size(); ++k)
      columns_[rows_[0][k].substr(0, rows_[0][k].find(" ["))] = k;
    // A row shorter or longer than the header would shift values under wrong names, so the widths
    // are compared before a test looks a field up.
    for (std::size_t r = 1; r < rows_.size(); ++r)
      EXPECT_EQ(rows_[r].size(), rows_[0].size()) << "row " << r;
  }
  std::size_t size() const { return rows_.empty() ? 0 : rows_.size() - 1; }
  // Row numbers count flights from 0 and skip the header, hence r + 1. at() throws on a row the
  // table does not have, which fails the test instead of reading past the end.
  const std::vector<std::string>& row(std::size_t r) const { return rows_.at(r + 1); }
  const std::string& text(std::size_t r, const std::string& column) const {
    return rows_.at(r + 1).at(columns_.at(column));
  }
  // The number of a field, read back in full; NaN for an empty field.
  double number(std::size_t r, const std::string& column) const {
    const std::string& t = text(r, column);
    if (t.empty()) return std::nan("");
    double v = 0;
    // from_chars does not depend on the locale and returns the nearest double, so a field with
    // enough digits gives back the exact value. The test of end refuses a field with anything
    // after the number.
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    EXPECT_TRUE(ec == std::errc() && end == t.data() + t.size()) << column << " = " << t;
    return v;
  }
  // Counts distinct names: two headers that differ only in the unit would share one entry and make
  // this smaller than the row width.
  std::size_t columns() const { return columns_.size(); }

 private:
  std::vector<std::vector<std::string>> rows_;
  std::map<std::string, std::size_t> columns_;
};

::testing::AssertionResult has_line(const std::vector<std::string>& lines, const std::string& l) {
  // The lines searched are in CP866, as the program wrote them, and the comparison is of whole
  // lines; only the failure message is converted, so that it can be read.
  if (std::find(lines.begin(), lines.end(), l) != lines.end()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no line \"" << cp866::to_utf8(l) << "\"";
}

// Line k (1-based) of an answer file.
std::string answer_line(const std::string& answers, int k) {
  // For k = 1 the loop does not run and start stays 0; for k = 16 it passes 15 line ends. The file
  // must have at least k lines. When the last line has no line end, substr takes the rest of the
  // text.
  std::size_t start = 0;
  for (int line = 1; line < k; ++line) start = answers.find('\n', start) + 1;
  return answers.substr(start, answers.find('\n', start) - start);
}

// The same double to the last bit (and the sign of a zero), or both not a number.
bool same_double(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// ---------------------------------------------------------------------------------------------

// The numbers of the table, printed in the write forms of the classic texts, are the numbers of
// the example consoles and reports: reading a field back gives the very double the run printed.
TEST(Batch, NumbersInTheClassicFormsAreThoseOfTheExampleFiles) {
  // The files go into one batch in the order of kExampleNames, and the loop below relies on it:
  // row k of the table is the flight kExampleNames[k].
  std::vector<std::string> args = {"batch"};
  for (const char* name : kExampleNames) args.push_back(example_path(name));
  TempDir dir;
  ProgramRun r = run_program(dir.path(), "", with_args(args));
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  EXPECT_EQ(r.errors, "");
  const Table t(r.console);
  EXPECT_EQ(t.columns(), 33u);
  ASSERT_EQ(t.size(), 7u);
  for (std::size_t k = 0; k < t.size(); ++k) {
    const std::string name = kExampleNames[k];
    SCOPED_TRACE(name);
    EXPECT_EQ(t.text(k, "file"), example_path(name));
    EXPECT_EQ(t.text(k, "status"), "ok");
    // An empty field comes back as NaN and is handed to Line like any number. So for a flight
    // without a ground-air-ground level, whose TRES is NaN, the line built here must still equal
    // the one in the example console.
    const auto v = [&](const char* column) { return t.number(k, column); };
    // crlf_lines needs a place for its flag; this test does not look at the result.
    bool crlf = false;
    const auto console = crlf_lines(read_file(kData + name + ".console"), &crlf);
    const auto report = crlf_lines(read_file(kData + name + ".kavrel"), &crlf);
    using text::Line;
    // The summary.
    EXPECT_TRUE(has_line(console, Line()
                                      .blanks(10)
                                      .text("dc= ")
                                      .sci(v("DC"), 12)
                                      .blanks(6)
                                      .text("Tres=")
                                      .fixed(v("TRES"), 6, 0)
                                      .blanks(4)
                                      .text("Sdir=")
                                      .fixed(v("SDIR"), 5, 2)
                                      .blanks(4)
                                      .text("Sekv=")
                                      .fixed(v("SEKV"), 5, 2)
                                      .str()));
    // Blanks, widths and decimals must repeat the program's layout exactly, since has_line accepts
    // nothing but an equal line. A change of the layout needs the same change here.
    EXPECT_TRUE(has_line(console, Line()
                                      .blanks(6)
                                      .sci(v("DPOL"), 12)
                                      .blanks(4)
                                      .sci(v("DZVZ"), 12)
                                      .blanks(4)
                                      .fixed(v("SMAXZVZ"), 4, 2)
                                      .blanks(4)
                                      .fixed(v("SMINZVZ"), 4, 2)
                                      .blanks(4)
                                      .fixed(v("NYZVZ"), 4, 3)
                                      .str()));
    EXPECT_TRUE(has_line(console, Line()
                                      .blanks(6)
                                      .text("c=")
                                      .fixed(v("C1"), 6, 3)
                                      .blanks(7)
                                      .text("Fo=")
                                      .fixed(v("FO1"), 6, 2)
                                      .blanks(21)
                                      .text("Nnad=")
                                      .fixed(v("NNAD"), 4, 1)
                                      .str()));
    // The report's texts and input data, and its regimes.
    ASSERT_GT(report.size(), 30u);
    EXPECT_EQ(report[1], "  " + cp866::from_utf8(t.text(k, "NAME")));
    EXPECT_EQ(report[2], "  " + cp866::from_utf8(t.text(k, "DATE")));
    EXPECT_TRUE(has_line(report, Line().blanks(34).text(cp866::from_utf8(t.text(k, "TPS"))).str()));
    // Texts with Cyrillic letters carry the _866 suffix because the report is in CP866; those of
    // plain ASCII need none.
    EXPECT_TRUE(has_line(report, Line()
                                     .text("Площадь крыла "_866)
                                     .fixed(v("SKR"), 4, 0)
                                     .text(" м2    Производная Су по углу атаки   "_866)
                                     .fixed(v("CYA"), 5, 3)
                                     .text(" 1/рад"_866)
                                     .str()));
    EXPECT_TRUE(has_line(report, Line()
                                     .text("Взлетный вес "_866)
                                     .fixed(v("GO0"), 6, 2)
                                     .text(" т    Минимальный вес в типовом полете  "_866)
                                     .fixed(v("GOK"), 6, 2)
                                     .text(" т"_866)
                                     .str()));
    EXPECT_TRUE(has_line(report, Line()
                                     .text("Высота       "_866)
                                     .fixed(v("HC"), 4, 1)
                                     .text(" км     cкорость крейсерского полета   "_866)
                                     .fixed(v("VC"), 4, 0)
                                     .text(" км/час"_866)
                                     .str()));
    EXPECT_TRUE(has_line(report, Line()
                                     .blanks(11)
                                     .fixed(v("TNAB"), 4, 2)
                                     .blanks(16)
                                     .fixed(v("TKR"), 4, 2)
                                     .blanks(15)
                                     .fixed(v("TCN"), 4, 2)
                                     .str()));
    // SN1 is printed twice in the report: with width 4 in this line and with width 5 in the line
    // of Tres. Both must agree with the one field of the table.
    EXPECT_TRUE(has_line(report, Line()
                                     .text("Кнад= "_866)
                                     .fixed(v("NNAD"), 4, 2)
                                     .text("   Kэф= "_866)
                                     .fixed(v("KEF"), 4, 2)
                                     .text("   Напряжение при ny=1 и взлетном весе   "_866)
                                     .fixed(v("SN1"), 4, 1)
                                     .text(" МПа"_866)
                                     .str()));
    EXPECT_TRUE(has_line(
        report,
        Line().text("Эксплуатационная перегрузка  ny= "_866).fixed(v("NYEXP"), 4, 2).str()));
    EXPECT_TRUE(has_line(report, Line()
                                     .text("   dc=")
                                     .sci(v("DC"), 12)
                                     .text("     dzvz=")
                                     .sci(v("DZVZ"), 12)
                                     .text("    Dpol=")
                                     .sci(v("DPOL"), 12)
                                     .str()));
    EXPECT_TRUE(has_line(report, Line()
                                     .text("      Tres=")
                                     .fixed(v("TRES"), 6, 0)
                                     .text(" полетов        Sn1="_866)
                                     .fixed(v("SN1"), 5, 1)
                                     .text(" МПа      Sдир= "_866)
                                     .fixed(v("SDIR"), 5, 1)
                                     .text(" МПа"_866)
                                     .str()));
    // The damage by regime is headed by the regime numbers 1..KJ.
    Line regimes;
    // The heading grows with the flight: KJ is 11 for band_split_10km, so the numbers 1 to 11
    // follow the "j", six places wide each, and five blanks close the line.
    regimes.text("   j");
    for (long j = 1; j <= static_cast<long>(v("KJ")); ++j) regimes.integer(j, 6);
    EXPECT_TRUE(has_line(report, regimes.blanks(5).str()));
    EXPECT_EQ(t.text(k, "PRM"), answer_line(example_answers(name), 16));
    // A flight without the level still counts as computed: its status is "ok" and the batch ends
    // with 0. The gag_undefined column is what tells it from the others.
    const bool no_level = name == "light_aircraft_no_gag_level" || name == "ultralight_top_classes";
    EXPECT_EQ(t.text(k, "gag_undefined"), no_level ? "1" : "0");
    EXPECT_EQ(t.text(k, "fit_undefined"), "0");
  }
}

// One file of the batch and the row expected for it. A null status marks the refused file, whose
// text the test spells out; an empty one makes the test run the classic program on the same file
// and take its message.
struct BadFile {
  const char* file;
  std::optional<std::string> answers;  // none: the file does not exist; "/": a folder
  const char* status;                  // the status, or "" for the classic run's error line
};

// A bad file gets its row with the cause, the other rows are complete, and the batch ends with 1.
// A run-time error's cause is the classic run's line on standard error for the same file.
TEST(Batch, BadFilesGetTheirRowsAndTheOthersAreComputed) {
  const std::string good = example_answers("band_split_10km");
  // The order matters to the checks after the loop, which use row numbers: 0 and 7 are the good
  // files, 1 is the one with the comma and 3 the missing one.
  const BadFile files[] = {
      {"good.txt", good, "ok"},
      {"comma.txt", with_answer(good, 6, "1,5"), ""},
      {"refused.txt", with_answer(with_answer(good, 4, "-200"), 13, "0"), nullptr},
      {"missing.txt", std::nullopt, ""},
      {"empty.txt", "", ""},
      {"folder.txt", "/", ""},
      {"material.txt", with_answer(good, 16, "40000"), ""},
      {"cruise.txt", example_answers("cruise_12km"), "ok"},
  };
  TempDir dir;
  std::vector<std::string> args = {"batch", "--utf8"};
  for (const BadFile& f : files) {
    // An empty optional is not equal to "/", so missing.txt passes both branches: nothing is made
    // for it, but its name is still given to the program.
    if (f.answers == "/")
      std::filesystem::create_directory(dir.path() / f.file);
    else if (f.answers)
      write_file(dir.path() / f.file, *f.answers);
    args.push_back(f.file);
  }
  ProgramRun r = run_program(dir.path(), "", with_args(args));
  EXPECT_EQ(r.exit_code, 1);
  // Refused flights are counted together with unreadable files: comma, refused, missing, empty,
  // folder and material make six of the eight.
  EXPECT_NE(r.errors.find("gustlife: не рассчитано полетов: 6 из 8"), std::string::npos)
      << r.errors;
  const Table t(r.console);
  ASSERT_EQ(t.size(), std::size(files));
  for (std::size_t k = 0; k < t.size(); ++k) {
    const BadFile& f = files[k];
    SCOPED_TRACE(f.file);
    EXPECT_EQ(t.text(k, "file"), f.file);
    std::string status;
    if (f.status == nullptr) {
      // Both refusals of the file stand in one field, in the order of the questions and separated
      // by a blank.
      status =
          "refused: Ответ на вопрос 4 (площадь крыла) должен быть больше 0. Ответ на вопрос 13 "
          "(суммарный коэффициент надежности) должен быть больше 0.";
    } else if (*f.status == '\0') {
      ProgramRun classic = run_program(dir.path(), "", with_args({"-u", "-i", f.file}));
      // The two checks make sure that exactly the prefix of 10 characters and the closing ".\n"
      // are cut off below: of "gustlife: abc.\n", 15 characters long, substr(10, 3) leaves "abc".
      ASSERT_EQ(classic.errors.substr(0, 10), "gustlife: ");
      ASSERT_EQ(classic.errors.substr(classic.errors.size() - 2), ".\n");
      status = "error " + std::to_string(classic.exit_code) + ": " +
               classic.errors.substr(10, classic.errors.size() - 12);
    } else {
      status = f.status;
    }
    EXPECT_EQ(t.text(k, "status"), status);
    // A file read has its answers, a file computed its results; the rest stays empty.
    const bool read = status.rfind("error", 0) != 0;
    const bool computed = status == "ok";
    // A file that fails shows none of these answers, not even those before the bad line: comma.txt
    // fails at answer 6, yet SKR, answer 4, is empty.
    EXPECT_EQ(t.text(k, "SKR").empty(), !read);
    EXPECT_EQ(t.text(k, "PRM").empty(), !read);
    for (const char* column : {"KJ", "DC", "TRES", "SDIR", "C1", "FO1", "gag_undefined"})
      EXPECT_EQ(t.text(k, column).empty(), !computed) << column;
  }
  // The loop compared this row with the program's own classic message; here the wording itself is
  // pinned, so the two cannot change together unnoticed.
  EXPECT_EQ(t.text(1, "status").rfind("error 106: ответ на вопрос 6 (максимальный", 0), 0u);
  EXPECT_EQ(t.text(3, "status"),
            "error 2: файл ответов \"missing.txt\": нет такого файла или папки");
  // The rows of the good files are those of a batch of the good files alone.
  ProgramRun alone = run_program(dir.path(), "", with_args({"batch", "good.txt", "cruise.txt"}));
  ASSERT_EQ(alone.exit_code, 0);
  const Table a(alone.console);
  ASSERT_EQ(a.size(), 2u);
  // Whole rows are compared, so a bad neighbour may not change a single field of a good flight.
  // The second batch runs without --utf8 and must give the same bytes.
  EXPECT_EQ(t.row(0), a.row(0));
  EXPECT_EQ(t.row(7), a.row(1));
}

// The rows, the JSON document, the reports and the lines on standard error are the same bytes
// with one thread and with eight, over enough files that the threads overtake each other.
TEST(Batch, OneThreadAndEightGiveTheSameBytes) {
  std::vector<std::pair<std::string, std::string>> files;  // name, answers
  // Seven examples with six stresses give 42 files. The stress 0 is refused, so seven of these
  // rows have no results.
  for (const char* name : kExampleNames) {
    for (const char* stress : {"40", "75", "80", "120", "0", "250"}) {
      files.emplace_back(std::string(name) + "-" + stress + ".txt",
                         with_answer(example_answers(name), 17, stress));
    }
  }
  files.insert(files.begin() + 20, {"bad.txt", "Ivanov\n2026\nTu\n12т\n"});
  files.insert(files.begin() + 10, {"absent.txt", ""});
  files.push_back(files.front());  // the same file again: its report gets a name of its own
  // What a batch leaves behind: exit code and streams, the JSON text, and the reports by file
  // name. Comparing the maps checks the names of the reports as well as their bytes.
  struct Run {
    ProgramRun run;
    std::string json;
    std::map<std::string, std::string> reports;
  };
  // Each run gets a folder of its own, so no output of the first is there for the second. The
  // arguments are relative names, because the table repeats them and the path of the temporary
  // folder would make the two runs differ.
  auto batch = [&files](const char* jobs) {
    TempDir dir;
    std::vector<std::string> args = {"batch", "--jobs", jobs, "--json", "t.json", "--reports", "r"};
    for (const auto& [file, answers] : files) {
      // Empty answers stand for a file that does not exist: absent.txt is named in the arguments
      // but not written.
      if (!answers.empty()) write_file(dir.path() / file, answers);
      args.push_back(file);
    }
    // The outputs are read into Run inside the lambda because dir, the folder that holds them,
    // goes out of scope when it returns.
    Run r{run_program(dir.path(), "", with_args(args)), read_file(dir.path() / "t.json"), {}};
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "r"))
      r.reports[e.path().filename().string()] = read_file(e.path());
    return r;
  };
  const Run one = batch("1");
  const Run eight = batch("8");
  // 1 is expected here: the refused stresses and the two bad files are enough for it, however many
  // other flights are computed.
  EXPECT_EQ(one.run.exit_code, 1);
  EXPECT_EQ(eight.run.exit_code, 1);
  EXPECT_EQ(one.run.console, eight.run.console);
  EXPECT_EQ(one.run.errors, eight.run.errors);
  EXPECT_EQ(one.json, eight.json);
  EXPECT_EQ(one.reports, eight.reports);
  // Each computed flight's report; the stress 0 and the two bad files have none.
  EXPECT_EQ(one.reports.size(), 7u * 5u + 1u);
  // 80 is the stress the example already has, so replacing answer 17 changes nothing and the
  // report must equal the pinned file.
  EXPECT_EQ(one.reports.at("band_split_10km-80.kavrel.out"),
            read_file(kData + "band_split_10km.kavrel"));
  // The first file is named twice in the arguments. Its second report gets "-2" before the
  // extension instead of overwriting the first, and holds the same text.
  EXPECT_EQ(one.reports.at("band_split_10km-40-2.kavrel.out"),
            one.reports.at("band_split_10km-40.kavrel.out"));
  const Table t(one.run.console);
  ASSERT_EQ(t.size(), files.size());
  // The rows follow the arguments, not the order in which threads finish; the repeated file is the
  // last row.
  for (std::size_t k = 0; k < files.size(); ++k) EXPECT_EQ(t.text(k, "file"), files[k].first);
}

// With --utf8 the answer files are read as UTF-8 and the reports written in UTF-8; the table's
// texts are UTF-8 either way.
TEST(Batch, TextsAreUtf8InTheTableAndReportsFollowTheEncoding) {
  TempDir dir;
  const std::string utf8 = with_answer(example_answers("band_split_10km"), 1, "Жуковский");
  write_file(dir.path() / "utf8.txt", utf8);
  // The same answers in the other encoding: the two runs below differ only in how their input is
  // encoded, so they must calculate the same flight.
  write_file(dir.path() / "cp866.txt", cp866::from_utf8(utf8));
  ProgramRun u =
      run_program(dir.path(), "", with_args({"batch", "-u", "--reports", "u", "utf8.txt"}));
  ProgramRun c = run_program(dir.path(), "", with_args({"batch", "--reports", "c", "cp866.txt"}));
  ASSERT_EQ(u.exit_code, 0);
  ASSERT_EQ(c.exit_code, 0);
  EXPECT_EQ(Table(u.console).text(0, "NAME"), "Жуковский");
  EXPECT_EQ(Table(c.console).text(0, "NAME"), "Жуковский");
  const std::string report = read_file(dir.path() / "c/cp866.kavrel.out");
  // The reports must be the same text in two encodings, so converting the CP866 one has to give
  // the UTF-8 one exactly, line ends included.
  EXPECT_EQ(read_file(dir.path() / "u/utf8.kavrel.out"), cp866::to_utf8(report));
  EXPECT_NE(report.find("  " + cp866::from_utf8("Жуковский") + "\r\n"), std::string::npos);
}

// The JSON document of a batch validates against the schema kept in the repository, and the
// schema is strict enough to refuse a document with a result missing.
TEST(Batch, JsonValidatesAgainstTheSchema) {
  if (run_command({"/usr/bin/python3", "-c", "import jsonschema"}) != 0) {
    // On a developer's machine a missing module skips the test; in CI it is a failure, so that the
    // schema check cannot drop out unnoticed.
    if (in_ci()) FAIL() << "/usr/bin/python3 with jsonschema (python3-jsonschema) is needed in CI";
    GTEST_SKIP() << "/usr/bin/python3 has no jsonschema module (Debian: python3-jsonschema)";
  }
  TempDir dir;
  const std::string good = example_answers("band_split_10km");
  // Together with the arguments below this gives the schema four kinds of flight: computed,
  // computed without a level, refused and unreadable.
  write_file(dir.path() / "refused.txt", with_answer(good, 4, "0"));
  ProgramRun r = run_program(
      dir.path(), "",
      with_args({"batch", "--json", "all.json", "--reports", "r", example_path("band_split_10km"),
                 example_path("light_aircraft_no_gag_level"), "refused.txt", "missing.txt"}));
  ASSERT_EQ(r.exit_code, 1);
  const std::string json = (dir.path() / "all.json").string();
  EXPECT_EQ(run_command({"/usr/bin/python3", kSchemaCheck, kSchema, json}), 0);

  nlohmann::json doc = nlohmann::json::parse(read_file(json));
  // Flights that were not computed have their entries too: four files, four elements.
  ASSERT_EQ(doc["flights"].size(), 4u);
  EXPECT_EQ(doc["flights"][1]["results"]["TRES"], nullptr);  // no ground-air-ground level
  // The schema must tell null from absent: flight 1 has TRES as null and is accepted, while flight
  // 0 without the key has to be refused.
  doc["flights"][0]["results"].erase("TRES");
  write_file(dir.path() / "broken.json", doc.dump());
  EXPECT_EQ(run_command(
                {"/usr/bin/python3", kSchemaCheck, kSchema, (dir.path() / "broken.json").string()}),
            1);
}

// --json-tables: all is what the document holds without it, summary keeps the regimes' table
// only, none no table; every one validates against the schema, and the CSV stays as it is.
TEST(Batch, JsonTablesChooseWhatTheFlightsHold) {
  // Without the Python module only the validation at the end of the loop is left out; the checks
  // of the keys still run, so the test is not skipped as a whole.
  const bool schema = run_command({"/usr/bin/python3", "-c", "import jsonschema"}) == 0;
  const std::string file = example_path("band_split_10km");
  TempDir dir;
  // This run has no --json-tables and is the measure for the others: their tables on standard
  // output must equal its console, and the JSON of "all" must equal its file byte for byte.
  ProgramRun plain =
      run_program(dir.path(), "", with_args({"batch", "--json", "plain.json", file}));
  ASSERT_EQ(plain.exit_code, 0);
  const struct {
    const char* tables;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"all", {"regimes", "classes", "DN", "D", "curve"}, {}},
      {"summary", {"regimes"}, {"classes", "DN", "D", "curve"}},
      {"none", {}, {"regimes", "classes", "DN", "D", "curve"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tables);
    const std::string json = (dir.path() / (std::string(c.tables) + ".json")).string();
    ProgramRun r = run_program(
        dir.path(), "", with_args({"batch", "--json", json, "--json-tables", c.tables, file}));
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    EXPECT_EQ(r.console, plain.console);
    if (std::string(c.tables) == "all") {
      EXPECT_EQ(read_file(json), read_file(dir.path() / "plain.json"));
    }
    const nlohmann::json f = nlohmann::json::parse(read_file(json))["flights"][0];
    // The results are there for all three choices, "none" included: the option concerns the
    // tables, not the summary numbers.
    EXPECT_TRUE(f.contains("results"));
    for (const std::string& key : c.present) EXPECT_TRUE(f.contains(key)) << key;
    for (const std::string& key : c.absent) EXPECT_FALSE(f.contains(key)) << key;
    if (schema) {
      EXPECT_EQ(run_command({"/usr/bin/python3", kSchemaCheck, kSchema, json}), 0);
    }
  }
}

// Every number of the JSON tables and of the CSV row is the library's double, to the last bit.
TEST(Batch, JsonAndCsvHoldTheComputedDoubles) {
  for (const char* name : {"band_split_10km", "light_aircraft_no_gag_level"}) {
    SCOPED_TRACE(name);
    TempDir dir;
    ProgramRun r =
        run_program(dir.path(), "", with_args({"batch", "--json", "a.json", example_path(name)}));
    ASSERT_EQ(r.exit_code, 0);
    // false reads the file as CP866, just as the batch above does without -u; with different
    // encodings the two sides would not start from the same answers.
    const gustlife::AnswerReading reading = gustlife::read_answer_file(example_path(name), false);
    ASSERT_TRUE(reading.read);
    const gustlife::Result want = gustlife::calculate(reading.answers);
    const nlohmann::json f = nlohmann::json::parse(read_file(dir.path() / "a.json"))["flights"][0];
    // JSON has no NaN, so the document holds null in its place. Turning null back into NaN lets
    // same_double accept it where the library's value is NaN, and refuse it where that is a
    // number.
    const auto real = [](const nlohmann::json& j) {
      return j.is_null() ? std::nan("") : j.get<double>();
    };
    const Table t(r.console);
    for (const auto& [symbol, value] :
         std::vector<std::pair<std::string, double>>{{"DC", want.DC},
                                                     {"DZVZ", want.DZVZ},
                                                     {"DPOL", want.DPOL},
                                                     {"TRES", want.TRES},
                                                     {"SDIR", want.SDIR},
                                                     {"SEKV", want.SEKV},
                                                     {"NYZVZ", want.NYZVZ},
                                                     {"SMAXZVZ", want.SMAXZVZ},
                                                     {"SMINZVZ", want.SMINZVZ},
                                                     {"C1", want.C1},
                                                     {"FO1", want.FO1}}) {
      EXPECT_TRUE(same_double(real(f["results"][symbol]), value)) << symbol;
      EXPECT_TRUE(same_double(t.number(0, symbol), value)) << symbol;
    }
    // The number of regimes is asserted, not just expected, because the loop below uses it to
    // index the JSON array.
    ASSERT_EQ(f["regimes"].size(), want.regimes.size());
    for (std::size_t j = 0; j < want.regimes.size(); ++j) {
      EXPECT_TRUE(same_double(real(f["regimes"][j]["H"]), want.regimes[j].H));
      EXPECT_TRUE(same_double(real(f["regimes"][j]["TAU"]), want.regimes[j].TAU));
      EXPECT_TRUE(same_double(real(f["regimes"][j]["MDC"]), want.regimes[j].MDC));
    }
    // D and DN have the same shape, load classes by regimes, 50 by 11 for band_split_10km, so one
    // pair of indices serves both tables.
    for (std::size_t i = 0; i < want.D.size(); ++i) {
      for (std::size_t j = 0; j < want.D[i].size(); ++j) {
        EXPECT_TRUE(same_double(real(f["DN"][i][j]), want.DN[i][j]));
        EXPECT_TRUE(same_double(real(f["D"][i][j]), want.D[i][j]));
      }
    }
    // The document keeps the curve as one array for each quantity, the library as one record for
    // each point: element k of VNY and MFN together is want.curve[k].
    ASSERT_EQ(f["curve"]["MFN"].size(), want.curve.size());
    EXPECT_EQ(f["curve"]["KIJ"], want.KIJ);
    for (std::size_t k = 0; k < want.curve.size(); ++k) {
      EXPECT_TRUE(same_double(real(f["curve"]["VNY"][k]), want.curve[k].VNY));
      EXPECT_TRUE(same_double(real(f["curve"]["MFN"][k]), want.curve[k].MFN));
    }
  }
}

// ---------------------------------------------------------------------------------------------

// A sweep over the stress: one row per value, both ends included, the life falling as the stress
// grows, and the row of the file's own stress equal to the batch row of the file.
TEST(Sweep, LifeFallsWithTheStress) {
  TempDir dir;
  const std::string file = example_path("band_split_10km");
  // The last number is the count of steps, not of values: 60:120:6 has a step of 10 and gives
  // seven rows, 60, 70 and so on to 120.
  ProgramRun r = run_program(dir.path(), "", with_args({"sweep", file, "--vary", "SN1=60:120:6"}));
  ASSERT_EQ(r.exit_code, 0) << r.errors;
  const Table t(r.console);
  ASSERT_EQ(t.size(), 7u);
  for (std::size_t k = 0; k < t.size(); ++k) {
    const double stress = 60 + 10 * static_cast<double>(k);
    // Exact equality holds the program to values free of rounding drift: the row for 80 must have
    // 80 itself, or the comparison with the plain batch below would fail.
    EXPECT_EQ(t.number(k, "SN1"), stress);
    EXPECT_EQ(t.text(k, "file"), file + " SN1=" + t.text(k, "SN1"));
    if (k > 0) {
      EXPECT_LT(t.number(k, "TRES"), t.number(k - 1, "TRES"));
    }
  }
  ProgramRun b = run_program(dir.path(), "", with_args({"batch", file}));
  std::vector<std::string> row = Table(b.console).row(0);
  // Row 2 has the stress 60 + 2 * 10 = 80, the file's own. Only the first field differs, as a
  // sweep adds the varied answer to the file name, so it is replaced before the whole rows are
  // compared.
  row[0] = file + " SN1=80";
  EXPECT_EQ(t.row(2), row);
}

// Two ranges give their grid, the first outermost; a value outside the domain gives a refused row
// and exit code 1; a question number names its answer.
TEST(Sweep, TwoRangesGiveAGrid) {
  TempDir dir;
  const std::string file = example_path("band_split_10km");
  // -40:40:2 gives three stresses and 8:10:1 two altitudes, so six rows. "17" is the question
  // number of SN1 and "hc" is in small letters, yet the labels show both by their symbols.
  ProgramRun r = run_program(
      dir.path(), "", with_args({"sweep", file, "--vary", "17=-40:40:2", "--vary", "hc=8:10:1"}));
  EXPECT_EQ(r.exit_code, 1);
  const Table t(r.console);
  ASSERT_EQ(t.size(), 6u);
  const char* const labels[] = {"SN1=-40 HC=8", "SN1=-40 HC=10", "SN1=0 HC=8",
                                "SN1=0 HC=10",  "SN1=40 HC=8",   "SN1=40 HC=10"};
  for (std::size_t k = 0; k < t.size(); ++k) {
    EXPECT_EQ(t.text(k, "file"), file + " " + labels[k]);
    // "re" is the beginning of "refused". Rows 2 and 3 are those with the stress 0; a negative
    // stress such as -40 is calculated like a positive one.
    EXPECT_EQ(t.text(k, "status").substr(0, 2), k == 2 || k == 3 ? "re" : "ok") << k;
  }
  EXPECT_EQ(t.text(2, "status"),
            "refused: Ответ на вопрос 17 (номинальное напряжение) не может быть равен 0.");
  EXPECT_EQ(t.number(5, "HC"), 10);
}

// The grid of a million rows that once wrote 55 GB of JSON is refused at once, before any file is
// made, with the size it would have had. The answer file is named as in the folder of the run:
// each row's label holds the name, so the sizes must not depend on where the tests are.
TEST(Sweep, JsonBeyondOneGigabyteRefusedWithItsSize) {
  TempDir dir;
  write_file(dir.path() / "a.txt", example_answers("band_split_10km"));
  // 9999 steps are 10000 stresses and 99 steps are 100 altitudes, together 1000000 rows, the most
  // a sweep accepts. So it is the size of the document that stops this run, not the count of rows.
  ProgramRun r = run_program(dir.path(), "",
                             with_args({"sweep", "a.txt", "--vary", "SN1=50:150:9999", "--vary",
                                        "HC=1:15:99", "--json", "big.json", "--csv", "t.csv"}));
  EXPECT_EQ(r.exit_code, 64);
  EXPECT_EQ(r.console, "");
  // 1000000 rows of 55 kB make the 55 GB of the message. The sizes for summary and none are
  // estimates of the program as well, so a change in what a flight holds in the JSON can change
  // this text.
  EXPECT_EQ(r.errors, cp866::from_utf8("gustlife: документ JSON \"big.json\" займет около 55 ГБ "
                                       "(1000000 строк по 55 кБ), больше 1 ГБ; он не записан. С "
                                       "--json-tables summary он займет около 1.9 ГБ, с "
                                       "--json-tables none около 655 МБ. Чтобы записать его, "
                                       "добавьте --force.\n"));
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "big.json"));
  // The CSV has no such limit of its own here, but it is not made either: the refusal comes before
  // the first output file is opened.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "t.csv"));
}

// ---------------------------------------------------------------------------------------------

struct Target {
  const char* example;
  // The required life need not be a whole number: one of the targets is 8351.5 flights.
  double flights;
};

// The stress found gives at least the required life, the next double up gives less, and the life
// is within one flight of the target.
TEST(Solve, FindsTheLargestStressThatStillLasts) {
  const Target targets[] = {{"band_split_10km", 10000},     {"band_split_10km", 17285},
                            {"cruise_12km", 50000},         {"medium_6km_steel", 1000},
                            {"high_15km_titanium", 123456}, {"low_altitude_2_5km", 8351.5}};
  for (const Target& target : targets) {
    SCOPED_TRACE(target.example);
    SCOPED_TRACE(target.flights);
    TempDir dir;
    // to_chars writes no closing zero, so the next line puts one at the end it returns. The text
    // is the shortest that reads back as the same double, and the program is expected to echo it
    // unchanged.
    char life[32];
    *std::to_chars(life, life + sizeof life, target.flights).ptr = '\0';
    ProgramRun r = run_program(
        dir.path(), "",
        with_args({"solve", example_path(target.example), "--life", life, "--precise"}));
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    bool crlf = false;
    const std::string console = cp866::to_utf8(r.console);
    auto lines = crlf_lines(console, &crlf);
    // The required life, SN1, TRES, SDIR and, because of --precise, the next double with its life.
    // The first line is erased below, so lines[0] is then that of SN1 and lines[3] that of the
    // next double.
    ASSERT_EQ(lines.size(), 5u) << console;
    EXPECT_EQ(lines[0], "Требуемый ресурс: " + std::string(life) + " полетов");
    lines.erase(lines.begin());
    const auto number_after = [](const std::string& line, const std::string& before) {
      const std::size_t at = line.find(before);
      EXPECT_NE(at, std::string::npos) << line;
      // strtod stops at the first character that is not part of a number, so the unit after the
      // value needs no cutting off.
      return std::strtod(line.c_str() + at + before.size(), nullptr);
    };
    const double stress = number_after(lines[0], "SN1 = ");
    const double next = number_after(lines[3], "SN1 = ");
    // nextafter gives the neighbouring double in the direction of 1e300, that is the next one up.
    // No stress lies between the two, which makes the first the largest that still lasts.
    EXPECT_EQ(next, std::nextafter(stress, 1e300));
    gustlife::Answers a = answers_of(target.example);
    a.SN1 = stress;
    // The library calculates both stresses anew, so the program's answer is checked by a full
    // calculation and not by its own printed numbers.
    const gustlife::Result at = gustlife::calculate(a);
    a.SN1 = next;
    const gustlife::Result above = gustlife::calculate(a);
    EXPECT_GE(at.TRES, target.flights);
    EXPECT_LT(above.TRES, target.flights);
    EXPECT_LE(at.TRES - target.flights, 1);
    // == is possible because --precise prints enough digits to read the same double back; the
    // shorter form without it would fail here.
    EXPECT_EQ(number_after(lines[1], "TRES = "), at.TRES);
    EXPECT_EQ(number_after(lines[2], "SDIR = "), at.SDIR);
    EXPECT_EQ(number_after(lines[3], "TRES = "), above.TRES);
  }
}

// One case pinned to the last digit, in UTF-8: in engineering form, with every digit, and in
// the files of the solution.
TEST(Solve, PinnedCase) {
  TempDir dir;
  const std::string a = example_path("band_split_10km");
  // "1e4" is echoed as 10000, so the life is parsed and printed again, not copied. Without
  // --precise the numbers have six significant digits and the line about the next double is
  // absent.
  ProgramRun r = run_program(dir.path(), "", with_args({"solve", a, "--life", "1e4", "--utf8"}));
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.console,
            "Требуемый ресурс: 10000 полетов\n"
            "SN1 = 92.1078 МПа (напряжение при единичной перегрузке)\n"
            "TRES = 10000 полетов (ресурс при этом напряжении)\n"
            "SDIR = 345.404 МПа (директивное напряжение)\n");
  EXPECT_EQ(r.errors, "");
  r = run_program(dir.path(), "",
                  with_args({"solve", a, "--life", "10000", "--utf8", "--precise", "--csv", "s.csv",
                             "--json", "s.json"}));
  ASSERT_EQ(r.exit_code, 0);
  // --csv and --json add files but do not silence the text on standard output, which here has its
  // fifth line too.
  EXPECT_EQ(r.console,
            "Требуемый ресурс: 10000 полетов\n"
            "SN1 = 92.10776862959892 МПа (напряжение при единичной перегрузке)\n"
            "TRES = 10000.000000000004 полетов (ресурс при этом напряжении)\n"
            "SDIR = 345.40413236099596 МПа (директивное напряжение)\n"
            "следующее число double: SN1 = 92.10776862959894 МПа, при нем TRES = "
            "9999.999999999996 полетов, меньше требуемого\n");
  // The path goes into the expected row without quotes, and below into the JSON without escapes,
  // so the folder of the examples must have no comma, quote or backslash in its name.
  EXPECT_EQ(read_file(dir.path() / "s.csv"),
            "file,life [flights],SN1 [MPa],TRES [flights],SDIR [MPa],next_SN1 [MPa],next_TRES "
            "[flights]\n" +
                a +
                ",10000,92.10776862959892,10000.000000000004,345.40413236099596,"
                "92.10776862959894,9999.999999999996\n");
  EXPECT_EQ(read_file(dir.path() / "s.json"),
            "{\"file\":\"" + a +
                "\",\"life\":10000,\"SN1\":92.10776862959892,\"TRES\":10000.000000000004,"
                "\"SDIR\":345.40413236099596,\"next\":{\"SN1\":92.10776862959894,"
                "\"TRES\":9999.999999999996}}\n");
}

// Results that no element could have are found, shown, and warned about.
TEST(Solve, WarnsAboutResultsWithoutPhysicalSense) {
  const std::string a = example_path("band_split_10km");
  const std::string beyond =
      "gustlife: предупреждение: ресурс больше 10^12 полетов: такого срока службы не бывает, "
      "результат лишен физического смысла.\n";
  // 1e13 passes the limit of 10^12 flights and gives one warning. 1e300 also drives the stress
  // below 1 kPa and gives two, in this order. A life of one flight needs 1013.04 MPa, more than
  // the 460 of the material.
  const struct {
    const char* life;
    std::string errors;
  } cases[] = {
      {"10000", ""},
      {"1e13", beyond},
      {"1e300",
       beyond +
           "gustlife: предупреждение: напряжение SN1 = 9.06601E-073 МПа меньше 1 кПа: результат "
           "лишен физического смысла.\n"},
      {"1",
       "gustlife: предупреждение: напряжение SN1 = 1013.04 МПа больше предела прочности "
       "материала (не выше 460 МПа): элемент разрушится в первом же полете.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.life);
    TempDir dir;
    ProgramRun r = run_program(dir.path(), "", with_args({"solve", a, "--life", c.life, "--utf8"}));
    // These are warnings: the solution is still printed and the run ends with 0.
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.errors, c.errors);
    EXPECT_EQ(r.console.rfind("Требуемый ресурс: ", 0), 0u) << r.console;
  }
}

// A file read without -u whose texts are UTF-8 gets one warning, naming it, in the order of the
// files; read with -u, or written in CP866, none.
TEST(Batch, WarnsOnceAboutEachFileThatLooksUtf8) {
  TempDir dir;
  const std::string good = example_answers("band_split_10km");
  // Two answers of this file, the name and the aircraft, are in UTF-8, yet one warning is
  // expected. In more.txt the date alone has Cyrillic letters, which is enough for a warning.
  write_file(dir.path() / "utf8.txt", with_answer(with_answer(good, 1, "Иванов"), 3, "Ту-154"));
  write_file(dir.path() / "cp866.txt", cp866::from_utf8(with_answer(good, 1, "Иванов")));
  write_file(dir.path() / "ascii.txt", good);
  write_file(dir.path() / "more.txt", with_answer(good, 2, "22 декабря"));
  const std::vector<std::string> files = {"utf8.txt", "cp866.txt", "ascii.txt", "more.txt"};
  // With three threads the files may finish in a different order, but the warnings must come in
  // the order of the arguments.
  std::vector<std::string> args = {"batch", "--jobs", "3"};
  args.insert(args.end(), files.begin(), files.end());
  const std::string warning =
      "gustlife: предупреждение: файл ответов \"%\": похоже на UTF-8: "
      "запустите с -u.\n";
  const auto about = [&warning](const std::string& file) {
    std::string w = warning;
    // The copy is needed because replace changes the string it works on, and the pattern with its
    // "%" is used again for the next file.
    return w.replace(w.find('%'), 1, file);
  };
  ProgramRun r = run_program(dir.path(), "", with_args(args));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(cp866::to_utf8(r.errors), about("utf8.txt") + about("more.txt"));
  // The option now stands after the file names and still applies to the whole batch. cp866.txt is
  // then read with the wrong encoding, but only a text is affected, so the flight is computed and
  // nothing is said.
  args.push_back("-u");
  r = run_program(dir.path(), "", with_args(args));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.errors, "");
  // solve reads its file by the same rule and gives the same warning, without changing its exit
  // code.
  r = run_program(dir.path(), "", with_args({"solve", "utf8.txt", "--life", "1000"}));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(cp866::to_utf8(r.errors), about("utf8.txt"));
}

// Every command line a subcommand cannot run: its own usage and a Russian reason, in CP866 or
// (with -u) UTF-8, and no word of the parsing library.
TEST(Subcommands, ParseErrorsSpeakRussianWithTheirOwnUsage) {
  const std::string a = example_path("band_split_10km");
  const std::string solve =
      "gustlife solve ФАЙЛ --life ПОЛЕТОВ [--precise] [--csv ФАЙЛ] [--json ФАЙЛ] [-u]";
  const std::string batch = "gustlife batch [параметры] [--] ФАЙЛ...";
  const std::string sweep = "gustlife sweep ФАЙЛ --vary ИМЯ=ОТ:ДО:ШАГОВ [параметры]";
  // Each case has the arguments, the reason in the first line of the message and the usage of that
  // subcommand. The first argument is the subcommand's name, from which the rest of the expected
  // text is built.
  const struct {
    std::vector<std::string> args;
    std::string reason;
    std::string usage;
  } cases[] = {
      {{"solve", a, "--life", "abc"},
       "параметр --life \"abc\": нужно число, например 25, -3.5, .5 или 2.5E-3",
       solve},
      {{"solve", a, "--life", "10,000"},
       "параметр --life \"10,000\": нужна десятичная точка, а не запятая (например 1.5)",
       solve},
      {{"solve", a, "--life", ""}, "параметр --life \"\": пустое значение", solve},
      {{"solve", a, "--life", "1 0"},
       "параметр --life \"1 0\": нужно одно число, без пробелов",
       solve},
      {{"solve", a, "--life", "12т"},
       "параметр --life \"12т\": после числа не должно быть других знаков, единицу измерения не "
       "пишут (например 12, а не 12т)",
       solve},
      {{"solve", a, "--life"}, "у параметра --life нет значения", solve},
      {{"solve", "--bogus"}, "неизвестный параметр --bogus", solve},
      {{"solve", a, a, "--life", "5"}, "лишний аргумент " + a, solve},
      {{"batch", "--jobs", "0", a},
       "параметр --jobs: число потоков - целое число от 1 до 4096, а не \"0\"",
       batch},
      {{"batch", "-j", "2x", a},
       "параметр --jobs: число потоков - целое число от 1 до 4096, а не \"2x\"",
       batch},
      {{"batch", "--csv"}, "у параметра --csv нет значения", batch},
      {{"batch", a, "--bogus", "--other"},
       "лишние аргументы или неизвестные параметры: --bogus --other",
       batch},
      {{"sweep", a, "--vary"}, "у параметра --vary нет значения", sweep},
      {{"sweep", a, "--vary", "SN1=1:2:3", "extra"}, "лишний аргумент extra", sweep},
      {{"solve", a, "--life", "5", "--life", "6"},
       "параметр --life задан больше одного раза",
       solve},
      {{"batch", "--csv", "a.csv", "--csv", "b.csv", a},
       "параметр --csv задан больше одного раза",
       batch},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    const std::string name = c.args[0];
    const std::string expected = "gustlife " + name + ": " + c.reason +
                                 "\nИспользование: " + c.usage + "\nСправка: gustlife " + name +
                                 " --help\n";
    TempDir dir;
    ProgramRun r = run_program(dir.path(), "", with_args(c.args));
    EXPECT_EQ(r.exit_code, 64);
    EXPECT_EQ(r.errors, cp866::from_utf8(expected));
    // Usage after a mistake goes to standard error; standard output stays empty, so a redirected
    // table never receives it.
    EXPECT_EQ(r.console, "");
    RunOptions utf8 = with_args(c.args);
    // -u goes right after the subcommand's name, because at the end it would follow an option
    // without a value, as in "solve FILE --life", and change the mistake being tested. The program
    // must honour it although the rest of the line cannot be parsed.
    utf8.args.insert(utf8.args.begin() + 1, "-u");
    r = run_program(dir.path(), "", utf8);
    EXPECT_EQ(r.exit_code, 64);
    EXPECT_EQ(r.errors, expected);
  }
  // An option of the dialogue before a subcommand is named as the help names it.
  TempDir dir;
  ProgramRun r = run_program(dir.path(), "", with_args({"-u", "-i", a, "solve", a, "--life", "5"}));
  EXPECT_EQ(r.exit_code, 64);
  // -i is reported by its long name --answers. Only the first line is compared; the usage that
  // follows is covered by the cases above.
  EXPECT_EQ(r.errors.substr(0, r.errors.find('\n')),
            "gustlife solve: параметр --answers относится к обычному запуску, а не к подкоманде");
}

// One run of solve on a file named a.txt. The code tells the reasons apart: 1 when no stress gives
// the life, 65 when other answers are refused, 106 or 2 when the file cannot be read, and 0 for
// the one case that is solved.
struct NoSolution {
  const char* what;
  std::string answers;  // "" for a missing file
  const char* life;
  int code;
  const char* line;  // standard error holds it (UTF-8)
};

TEST(Solve, SaysWhenNoStressGivesTheLife) {
  const std::string good = example_answers("band_split_10km");
  const NoSolution cases[] = {
      {"no ground-air-ground level", example_answers("light_aircraft_no_gag_level"), "100", 1,
       "gustlife: уровень цикла ЗВЗ не найден (перегрузка больше 3.5), ресурс не определен ни "
       "при каком напряжении.\n"},
      {"zero flights", good, "0", 1,
       "gustlife: ресурс должен быть положительным конечным числом полетов, а не 0.\n"},
      {"negative flights", good, "-5", 1, "а не -5.\n"},
      {"beyond every finite life", good, "1.7e308", 1,
       "gustlife: ресурс 1.7e+308 полетов недостижим: наибольший конечный ресурс "},
      {"below every nonzero life", good, "1e-310", 1,
       "gustlife: ресурс 1e-310 полетов недостижим: наименьший ненулевой ресурс "},
      {"other answers refused", with_answer(good, 4, "-1"), "100", 65,
       "Ответ на вопрос 4 (площадь крыла) должен быть больше 0.\ngustlife: расчет не "
       "выполнен, ответы вне области расчета: 1.\n"},
      {"the stress itself is free", with_answer(good, 17, "0"), "10000", 0, ""},
      {"malformed file", with_answer(good, 9, "800км/ч"), "100", 106, "(скорость крейсерского"},
      {"missing file", "", "100", 2, "файл ответов \"a.txt\": нет такого файла или папки.\n"},
  };
  for (const NoSolution& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    // A missing file is simply not written; the program gets the same name a.txt in every case.
    if (!c.answers.empty()) write_file(dir.path() / "a.txt", c.answers);
    ProgramRun r =
        run_program(dir.path(), "", with_args({"solve", "a.txt", "--life", c.life, "--utf8"}));
    EXPECT_EQ(r.exit_code, c.code) << r.errors;
    // An empty expected line is found in any text, so the solved case puts no demand on standard
    // error.
    EXPECT_NE(r.errors.find(c.line), std::string::npos) << r.errors;
    // Standard output has text exactly when the run succeeds: a failed search prints no partial
    // solution there.
    EXPECT_EQ(r.console.empty(), c.code != 0);
  }
}

// ---------------------------------------------------------------------------------------------

struct CommandCase {
  const char* what;
  std::vector<std::string> args;
  int code;
  const char* out_has;  // standard output holds it (UTF-8)
  std::string err_has;  // standard error holds it (UTF-8)
  // Standard output is captured unless a case says otherwise; the last two cases send it to a full
  // device and to a pipe nobody reads.
  Stdout out = Stdout::kCapture;
  const char* stdout_path = nullptr;
};

TEST(Subcommands, HelpUsageErrorsAndFailingTables) {
  const std::string a = example_path("band_split_10km");
  // Mistakes on the command line end with 64, an output file or folder that cannot be made with 3,
  // a full disk with 101 and a closed pipe with 109. In "too many rows" 1000000 steps are 1000001
  // values, and two altitudes double them to 2000002. In "batch sweep" the second word is a file
  // that does not exist, so it gets an error row and the batch ends with 1.
  const CommandCase cases[] = {
      {"batch help", {"batch", "--help"}, 0, "gustlife batch [параметры] [--] ФАЙЛ...", ""},
      {"sweep help", {"sweep", "-h"}, 0, "ШАГОВ+1 значений", ""},
      {"solve help", {"solve", "-h"}, 0, "наибольшее из двух", ""},
      {"no files", {"batch"}, 64, "", "не названо ни одного файла ответов"},
      {"no threads", {"batch", "--jobs", "0", a}, 64, "", "--jobs"},
      {"classic option first",
       {"-o", "x.out", "batch", a},
       64,
       "",
       "параметр --report относится к обычному запуску"},
      {"unknown option", {"batch", a, "--bogus"}, 64, "", "--bogus"},
      {"no range", {"sweep", a}, 64, "", "--vary"},
      {"three ranges",
       {"sweep", a, "--vary", "SN1=1:2:1", "--vary", "HC=1:2:1", "--vary", "VC=1:2:1"},
       64,
       "",
       "один или два"},
      {"range without steps", {"sweep", a, "--vary", "SN1=1:2"}, 64, "", "ИМЯ=ОТ:ДО:ШАГОВ"},
      {"text answer", {"sweep", a, "--vary", "name=1:2:1"}, 64, "", "текст"},
      {"unknown answer", {"sweep", a, "--vary", "XYZ=1:2:1"}, 64, "", "неизвестный ответ XYZ"},
      {"one answer twice",
       {"sweep", a, "--vary", "SN1=1:2:1", "--vary", "17=3:4:1"},
       64,
       "",
       "SN1 меняется дважды"},
      {"material between codes", {"sweep", a, "--vary", "PRM=1:2:4"}, 64, "", "целые"},
      {"too many rows",
       {"sweep", a, "--vary", "SN1=1:2:1000000", "--vary", "HC=1:2:1"},
       64,
       "",
       "запрошено строк: 2000002 (1000001 × 2 значений), а можно не больше 1000000"},
      {"tables not known",
       {"batch", a, "--json", "t.json", "--json-tables", "some"},
       64,
       "",
       "none, summary или all"},
      {"no life", {"solve", a}, 64, "", "--life"},
      {"life not a number", {"solve", a, "--life", "abc"}, 64, "", "--life"},
      {"a subcommand's name is a file after it", {"batch", "sweep"}, 1, "\"error 2: ", ""},
      {"table in a missing folder",
       {"batch", a, "--csv", "no/t.csv"},
       3,
       "",
       "файл таблицы \"no/t.csv\": нет такого файла или папки."},
      {"reports folder is a file",
       {"batch", a, "--reports", a},
       3,
       "",
       "папка отчетов \"" + a + "\": часть пути не является папкой."},
      {"full disk",
       {"batch", a},
       101,
       "",
       "вывод таблицы не удался: диск заполнен.",
       Stdout::kPath,
       "/dev/full"},
      {"closed pipe",
       {"sweep", a, "--vary", "SN1=1:100:2000"},
       109,
       "",
       "вывод таблицы не удался: читающая сторона канала закрыта.",
       Stdout::kBrokenPipe},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    RunOptions o = with_args(c.args);
    // Makes the program write UTF-8, the encoding of the expected texts. It can stand at the end
    // because no case here ends with an option that still waits for its value, which would take
    // it.
    o.args.push_back("--utf8");
    o.out = c.out;
    o.stdout_path = c.stdout_path;
    ProgramRun r = run_program(dir.path(), "", o);
    EXPECT_EQ(r.exit_code, c.code) << r.errors;
    // An empty expected text is found in any output, so "" in the table means that this stream is
    // not checked, not that it must be empty.
    EXPECT_NE(r.console.find(c.out_has), std::string::npos) << r.console;
    EXPECT_NE(r.errors.find(c.err_has), std::string::npos) << r.errors;
  }
}

}  // namespace

}  // namespace gustlife
