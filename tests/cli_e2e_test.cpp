// Whole runs with options: help, version, bad command lines, other files, UTF-8 mode, the report
// kept until it is replaced, and the lines on standard error.
#include <gtest/gtest.h>
#include <iconv.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "support.h"

namespace gustlife {

using namespace testing_support;

namespace {

const std::string kAnswers = example_answers("band_split_10km");
const std::string kOldReport = "old report\r\n";

// Text converted between code pages by the C library, independently of the program's own table.
std::string converted(const std::string& text, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(reinterpret_cast<std::intptr_t>(cd), -1);  // iconv_open fails with (iconv_t)-1
  std::string in = text, out(text.size() * 2 + 16, '\0');
  char* src = in.data();
  char* dst = out.data();
  std::size_t left = in.size(), room = out.size();
  EXPECT_NE(iconv(cd, &src, &left, &dst, &room), static_cast<std::size_t>(-1)) << text;
  iconv_close(cd);
  out.resize(out.size() - room);
  return out;
}

std::string utf8_to_cp866(const std::string& utf8) {
  return converted(utf8, "UTF-8", "CP866");
}

std::string cp866_to_utf8(const std::string& bytes) {
  return converted(bytes, "CP866", "UTF-8");
}

struct OptionCase {
  const char* what;
  std::vector<std::string> args;
  int code;
  const char* console_has;  // a text standard output must hold ("" for none)
  const char* errors_has;   // a text standard error must hold ("" for none)
  bool report_kept;         // kavrel.out still holds the earlier report
};

TEST(Options, ExitCodesAndTheUntouchedReport) {
  const OptionCase cases[] = {
      {"help", {"--help"}, 0, "--answers", "", true},
      {"short help", {"-h"}, 0, "--report", "", true},
      {"version", {"--version"}, 0, "gustlife 1.", "", true},
      {"unknown option", {"--bogus"}, 64, "", "gustlife --help", true},
      {"stray argument", {"now"}, 64, "", "now", true},
      {"option without its value", {"--report"}, 64, "", "--report", true},
      {"report name over 255 bytes", {"-o", std::string(256, 'r')}, 64, "", "255", true},
      {"missing answers file",
       {"-i", "missing.txt"},
       2,
       "Runtime error 2 at $",
       "missing.txt",
       true},
      {"answers file", {"--answers", "answers.txt"}, 0, "Tres=", "", false},
      {"other report", {"--report", "other.out", "-i", "answers.txt"}, 0, "Tres=", "", true},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.path() / "kavrel.out", kOldReport);
    write_file(dir.path() / "answers.txt", kAnswers);
    // The standard input is empty: whatever is computed came from the answers file.
    ProgramRun r = run_program(dir.path(), "", with_args(c.args));
    EXPECT_EQ(r.exit_code, c.code) << r.errors;
    EXPECT_NE(r.console.find(c.console_has), std::string::npos) << r.console;
    EXPECT_NE(r.errors.find(c.errors_has), std::string::npos) << r.errors;
    if (c.report_kept) {
      EXPECT_EQ(r.report, kOldReport);
    }
    if (c.code == 64) {
      EXPECT_EQ(r.console, "");
    }
  }
  // A report named with -o holds the whole report, and no kavrel.out is made.
  TempDir dir;
  write_file(dir.path() / "answers.txt", kAnswers);
  ProgramRun r = run_program(dir.path(), "", with_args({"-o", "other.out", "-i", "answers.txt"}));
  EXPECT_EQ(read_file(dir.path() / "other.out"), read_file(kData + "band_split_10km.kavrel"));
  EXPECT_FALSE(r.report.has_value());  // no kavrel.out was made
}

// A command line the program cannot run gets one Russian line that says why, the usage and where
// the help is; no text of the parsing library reaches the user.
TEST(Options, MistakesInTheCommandLineSayWhatIsWrong) {
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"--bogus"}, "неизвестный параметр --bogus"},
      {{"now"}, "лишний аргумент now"},
      {{"--report"}, "у параметра --report нет значения"},
      {{"-o", "a.out", "-o", "b.out"}, "параметр --report задан больше одного раза"},
      {{"-i", "a.txt", "--answers", "b.txt"}, "параметр --answers задан больше одного раза"},
      {{"--encoding", "koi8"}, "параметр --encoding: кодировка консоли cp866 или utf8"},
      {{"--encoding", "utf8", "--cp866"}, "параметры --encoding и --cp866 не задаются вместе"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    TempDir dir;
    RunOptions o = with_args(c.args);
    o.args.insert(o.args.begin(), "-u");
    ProgramRun r = run_program(dir.path(), "", o);
    EXPECT_EQ(r.exit_code, 64);
    EXPECT_EQ(r.errors.substr(0, r.errors.find('\n')), "gustlife: " + std::string(c.reason));
    EXPECT_NE(r.errors.find("\nСправка: gustlife --help\n"), std::string::npos) << r.errors;
    EXPECT_EQ(r.console, "");
  }
}

// A mistaken word gets, after the reason, what it most likely meant: an option one edit away
// (a letter added, dropped, changed, two swapped), a subcommand one edit away, and for the
// classic run the one existing file given without -i. The exit code stays 64 and no file is made.
TEST(Options, MistakenWordsGetWhatTheyMostLikelyMeant) {
  const struct {
    std::vector<std::string> args;
    const char* meant;  // the lines between the reason and the usage
  } cases[] = {
      {{"--figure", "figs"}, "Может быть, --figures вместо --figure?\n"},
      {{"--figure=figs"}, "Может быть, --figures вместо --figure?\n"},
      {{"--hmtl", "p.html"}, "Может быть, --html вместо --hmtl?\n"},
      {{"-strict"}, "Может быть, --strict вместо -strict?\n"},
      {{"--answer", "iv.txt"},
       "Может быть, --answers вместо --answer?\n"
       "Файл ответов задается параметром -i: gustlife -i iv.txt\n"},
      {{"iv.txt"}, "Файл ответов задается параметром -i: gustlife -i iv.txt\n"},
      {{"-o", "r.out", "iv.txt"}, "Файл ответов задается параметром -i: gustlife -i iv.txt\n"},
      {{"мой вариант.txt"}, "Файл ответов задается параметром -i: gustlife -i 'мой вариант.txt'\n"},
      {{"bacth", "iv.txt"}, "Может быть, gustlife batch вместо bacth?\n"},
      {{"-i", "iv.txt", "iv.txt"}, ""},
      {{"iv.txt", "iv.txt"}, ""},
      {{"nosuch.txt"}, ""},
      {{"figs"}, ""},  // a folder
      {{"--bogus"}, ""},
      {{"-x"}, ""},
      {{"--fig"}, ""},  // two edits
      {{"batch", "--cvs", "t.csv", "iv.txt"}, "Может быть, --csv вместо --cvs?\n"},
      {{"solve", "iv.txt", "--lfe", "100"}, "Может быть, --life вместо --lfe?\n"},
      {{"sweep", "iv.txt", "--vray", "SN1=60:120:6"}, "Может быть, --vary вместо --vray?\n"},
      {{"batch", "--jsn", "t.json", "iv.txt"}, "Может быть, --json вместо --jsn?\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    TempDir dir;
    write_file(dir.path() / "iv.txt", kAnswers);
    write_file(dir.path() / "мой вариант.txt", kAnswers);
    std::filesystem::create_directory(dir.path() / "figs");
    RunOptions o = with_args(c.args);
    o.args.insert(o.args.begin(), "-u");
    ProgramRun r = run_program(dir.path(), "", o);
    EXPECT_EQ(r.exit_code, 64);
    const std::size_t reason_end = r.errors.find('\n') + 1;
    EXPECT_EQ(r.errors.substr(reason_end, r.errors.find("Использование: ") - reason_end), c.meant)
        << r.errors;
    EXPECT_FALSE(r.report.has_value());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "r.out"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "t.csv"));
  }
}

// The web front end's command line speaks as the others do, in the locale's encoding.
TEST(Options, ServeMistakesSayWhatIsWrong) {
  const struct {
    std::vector<std::string> args;
    const char* reason;
  } cases[] = {
      {{"-u"}, "неизвестный параметр -u"},
      {{"--threads", "abc"}, "неверное значение параметра --threads: abc"},
      {{"--listen"}, "у параметра --listen нет значения"},
      {{"--threads", "4", "--threads", "8"}, "параметр --threads задан больше одного раза"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    TempDir dir;
    RunOptions o = with_args(c.args);
    o.args.insert(o.args.begin(), "serve");
    const std::string text = "gustlife serve: " + std::string(c.reason) +
                             "\nИспользование: gustlife serve [--listen АДРЕС:ПОРТ] [--threads N]"
                             "\nСправка: gustlife serve --help\n";
    ProgramRun r = run_program(dir.path(), "", o);
    EXPECT_EQ(r.exit_code, 64);
    EXPECT_EQ(r.errors, utf8_to_cp866(text));
    o.env = classic_locale_environment();
    o.env.back() = "LANG=C.UTF-8";
    r = run_program(dir.path(), "", o);
    EXPECT_EQ(r.errors, text);
  }
}

// `gustlife serve -h` follows the locale as every other help does: UTF-8 under a UTF-8 locale,
// CP866 under any other.
TEST(Options, ServeHelpFollowsTheLocale) {
  TempDir dir;
  RunOptions o = with_args({"serve", "-h"});
  o.env = classic_locale_environment();
  o.env.back() = "LC_ALL=ru_RU.UTF-8";
  const ProgramRun utf8 = run_program(dir.path(), "", o);
  EXPECT_EQ(utf8.exit_code, 0);
  EXPECT_NE(utf8.console.find("--per-client N"), std::string::npos) << utf8.console;
  EXPECT_NE(utf8.console.find("расчет в браузере"), std::string::npos);
  const ProgramRun cp866 = run_program(dir.path(), "", with_args({"serve", "-h"}));
  EXPECT_EQ(cp866.exit_code, 0);
  EXPECT_EQ(cp866.console, utf8_to_cp866(utf8.console));
}

// The help names every subcommand, and each has a help of its own that starts with its name (the
// names are ASCII, the same in either encoding).
TEST(Options, HelpNamesEverySubcommand) {
  TempDir dir;
  const std::string help = run_program(dir.path(), "", with_args({"--help", "-u"})).console;
  for (const char* name : {"batch", "sweep", "solve", "variants", "check", "serve"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(help.find("\n  gustlife " + std::string(name) + " "), std::string::npos) << help;
    ProgramRun r = run_program(dir.path(), "", with_args({name, "--help"}));
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.console.rfind("gustlife " + std::string(name) + ": ", 0), 0u) << r.console;
  }
}

// Every output of the UTF-8 mode, converted back to CP866, is the output of the classic run.
TEST(Utf8Mode, ConvertsBackToTheClassicBytesOnEveryExample) {
  for (const char* name : kExampleNames) {
    SCOPED_TRACE(name);
    TempDir dir;
    ProgramRun r = run_program(dir.path(), example_answers(name), with_args({"--utf8"}));
    ASSERT_EQ(r.exit_code, 0);
    EXPECT_EQ(utf8_to_cp866(r.console), read_file(kData + name + ".console"));
    ASSERT_TRUE(r.report.has_value());
    EXPECT_EQ(utf8_to_cp866(*r.report), read_file(kData + name + ".kavrel"));
    EXPECT_NE(r.console.find("НАГРУЗКИ ПРИ ПОЛЕТЕ"), std::string::npos);
    // Only the 2200 km/h of the titanium aircraft gets a warning.
    EXPECT_EQ(r.errors.empty(), std::string(name) != "high_15km_titanium") << r.errors;
  }
}

// Russian answers typed in UTF-8 are stored as CP866 characters: the fields of 20 and 10 count
// characters and cut none in two, and the run equals the classic run on the CP866 answers.
TEST(Utf8Mode, TypedRussianIsStoredAsCp866Characters) {
  const std::string name = "Константинопольский-Петров";  // 26 characters, 20 kept
  const std::string type = "Ил-96-300ПУ(М)";              // 14 characters, 10 kept
  const std::string utf8_answers = with_answer(with_answer(kAnswers, 1, name), 3, type);
  const std::string cp866_answers = utf8_to_cp866(utf8_answers);
  TempDir dir;
  ProgramRun u = run_program(dir.path(), utf8_answers, with_args({"-u"}));
  ProgramRun c = run_program(dir.path(), cp866_answers);
  ASSERT_EQ(u.exit_code, 0);
  ASSERT_EQ(c.exit_code, 0);
  EXPECT_EQ(utf8_to_cp866(u.console), c.console);
  EXPECT_EQ(utf8_to_cp866(*u.report), *c.report);
  EXPECT_NE(u.report->find("  Константинопольский-\r\n"), std::string::npos);
  EXPECT_NE(u.report->find("Ил-96-300П\r\n"), std::string::npos);

  // A character with no CP866 code becomes "?" with a warning.
  ProgramRun w = run_program(dir.path(), with_answer(kAnswers, 3, "Ту-154 ✈"), with_args({"-u"}));
  EXPECT_EQ(w.exit_code, 0);
  EXPECT_NE(w.report->find("Ту-154 ?\r\n"), std::string::npos);
  EXPECT_NE(w.errors.find("вопрос 3 (тип самолета)"), std::string::npos) << w.errors;
}

// Answers read as CP866 whose texts are UTF-8 ("Иванов" saved by an editor) get one warning with
// the -u advice; the console and the report keep the bytes of every such run (the report holds
// the file's bytes as they came). Read with -u, typed at a UTF-8 terminal (the terminal test), or
// written in CP866, they get none.
TEST(Utf8Mode, AnswersThatLookUtf8AreNamedOnce) {
  const std::string ivanov = with_answer(kAnswers, 1, "Иванов");
  const std::string all_three = with_answer(with_answer(ivanov, 2, "22 дек."), 3, "Ту-154");
  // Cut to 20 bytes in the middle of a character, as the file's editor never wrote it.
  const std::string cut = with_answer(kAnswers, 1, "AКонстантинопольский");
  const std::vector<std::string> utf8_locale = [] {
    std::vector<std::string> env = classic_locale_environment();
    env.back() = "LANG=C.UTF-8";
    return env;
  }();
  const std::string on_input =
      "gustlife: предупреждение: ответы на входе программы: похоже на "
      "UTF-8: запустите с -u.\n";
  const std::string in_file =
      "gustlife: предупреждение: файл ответов \"iv.txt\": похоже на "
      "UTF-8: запустите с -u.\n";
  struct Case {
    const char* what;
    std::string answers;
    std::vector<std::string> args;
    bool utf8_lines;
    std::string errors;  // UTF-8; CP866 on standard error unless utf8_lines
  };
  const Case cases[] = {
      {"piped", ivanov, {}, false, on_input},
      {"answers file", ivanov, {"-i", "iv.txt"}, false, in_file},
      {"three texts, one line", all_three, {"-i", "iv.txt"}, true, in_file},
      {"piped, UTF-8 locale", all_three, {}, true, on_input},
      {"read as UTF-8", ivanov, {"-u"}, true, ""},
      {"answers file read as UTF-8", ivanov, {"-u", "-i", "iv.txt"}, true, ""},
      {"CP866", utf8_to_cp866(all_three), {}, false, ""},
      {"ASCII", kAnswers, {"-i", "iv.txt"}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.path() / "iv.txt", c.answers);
    RunOptions o = with_args(c.args);
    if (c.utf8_lines) o.env = utf8_locale;
    const bool from_file = c.args.size() > 1;
    ProgramRun r = run_program(dir.path(), from_file ? "\n" : c.answers + "\n", o);
    ASSERT_EQ(r.exit_code, 0) << r.errors;
    EXPECT_EQ(c.utf8_lines ? r.errors : cp866_to_utf8(r.errors), c.errors);
    if (c.args.empty() || c.args[0] != "-u") {
      EXPECT_EQ(r.console, read_file(kData + "band_split_10km.console"));
      ASSERT_TRUE(r.report.has_value());
      EXPECT_NE(r.report->find("  " + c.answers.substr(0, c.answers.find('\n')) + "\r\n"),
                std::string::npos);
    }
  }
  TempDir dir;
  ProgramRun r = run_program(dir.path(), cut + "\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(cp866_to_utf8(r.errors).ends_with(on_input)) << r.errors;
}

// A run that ends early keeps the earlier report byte for byte: a malformed sixth answer, and
// Ctrl+C in the middle of the dialogue.
TEST(KeptReport, EarlyEndsLeaveTheEarlierReport) {
  TempDir dir;
  const std::string earlier = read_file(kData + "cruise_12km.kavrel");
  write_file(dir.path() / "kavrel.out", earlier);
  ProgramRun r = run_program(dir.path(), with_answer(kAnswers, 6, "100т"));
  EXPECT_EQ(r.exit_code, 106);
  EXPECT_EQ(r.report, earlier);

  // Five answers, then SIGINT while the program waits for the sixth.
  Child child = start(dir.path(), "/dev/null");
  ASSERT_GT(child.pid, 0);
  const std::string five = "Ivanov\n2026\nTu\n200\n5\n";
  ASSERT_EQ(::write(child.input, five.data(), five.size()), static_cast<ssize_t>(five.size()));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(child.pid, SIGINT);
  const int code = wait_for(child);
  ::close(child.input);  // open till the signal: the program was still waiting for the sixth answer
  EXPECT_EQ(code, 1000 + SIGINT);
  EXPECT_EQ(read_file(dir.path() / "kavrel.out"), earlier);
}

struct Diagnostic {
  const char* what;
  int question;  // the answer replaced, 0 for none
  std::string answer;
  std::vector<std::string> args;
  int code;
  std::string line;  // the one line standard error holds (UTF-8 under --utf8)
};

// Each ending that is not a normal completion, and each warning, writes one plain line to
// standard error; standard output stays what it is without them.
TEST(Diagnostics, OneLineNamesTheCause) {
  const Diagnostic cases[] = {
      {"decimal comma",
       6,
       "1,5",
       {"-u"},
       106,
       "gustlife: ответ на вопрос 6 (максимальный (взлетный) вес) \"1,5\": нужна десятичная "
       "точка, а не запятая (например 1.5)."},
      {"unit after the number",
       8,
       "12км",
       {"-u"},
       106,
       "gustlife: ответ на вопрос 8 (высота крейсерского полета) \"12км\": после числа не должно "
       "быть других знаков, единицу измерения не пишут (например 12, а не 12т)."},
      {"not a number",
       4,
       "abc",
       {"-u"},
       106,
       "gustlife: ответ на вопрос 4 (площадь крыла) \"abc\": нужно число, например 25, -3.5, .5 "
       "или 2.5E-3."},
      {"longer than 255 bytes",
       17,
       "2" + std::string(300, '0'),
       {"-u"},
       106,
       "gustlife: ответ на вопрос 17 (номинальное напряжение) \"2" + std::string(254, '0') +
           "\": число длиннее 255 знаков."},
      {"material not an integer",
       16,
       "1.0",
       {"-u"},
       106,
       "gustlife: ответ на вопрос 16 (признак материала) \"1.0\": нужен целый код материала: 1, "
       "2, 3, 4 или 5."},
      {"material beyond 16 bits",
       16,
       "40000",
       {"-u"},
       201,
       "gustlife: ответ на вопрос 16 (признак материала) \"40000\": код материала вне диапазона "
       "-32768..32767; коды материалов 1, 2, 3, 4, 5."},
      {"material outside 1..5",
       16,
       "7",
       {"-u"},
       65,
       "gustlife: расчет не выполнен, ответы вне области расчета: 1 (см. вывод программы)."},
      {"end of input",
       10,
       "",
       {"-u"},
       106,
       "gustlife: ответы кончились до вопроса 10 (время набора высоты)."},
      {"read-only report",
       0,
       "",
       {"-u", "-o", "ro.out"},
       5,
       "gustlife: файл отчета \"ro.out\": файл только для чтения."},
      {"report is a folder",
       0,
       "",
       {"-u", "-o", "folder"},
       5,
       "gustlife: файл отчета \"folder\": это папка."},
      {"report in a missing folder",
       0,
       "",
       {"-u", "-o", "no/such.out"},
       3,
       "gustlife: файл отчета \"no/such.out\": нет такого файла или папки."},
      {"name cut to its 20 characters",
       1,
       "Константинопольский-Задунайский",
       {"-u"},
       0,
       "gustlife: предупреждение: ответ на вопрос 1 (фамилия) длиннее 20 знаков, сохранено "
       "\"Константинопольский-\"."},
      {"type cut to its 10 characters",
       3,
       "Ил-96-300ПУ",
       {"-u"},
       0,
       "gustlife: предупреждение: ответ на вопрос 3 (тип самолета) длиннее 10 знаков, сохранено "
       "\"Ил-96-300П\"."},
      {"minimum weight above take-off",
       7,
       "120",
       {"-u"},
       0,
       "gustlife: предупреждение: минимальный вес (вопрос 7) больше взлетного веса (вопрос 6)."},
      {"cruise above the density table",
       8,
       "19",
       {"-u"},
       0,
       "gustlife: предупреждение: высота крейсерского полета (вопрос 8) выше 18 км, верхней "
       "точки таблицы плотности; выше нее плотность постоянна."},
      {"fast cruise",
       9,
       "1300",
       {"-u"},
       0,
       "gustlife: предупреждение: скорость крейсерского полета (вопрос 9) больше 1200 км/час."},
      {"reliability below 1",
       13,
       "0.5",
       {"-u"},
       0,
       "gustlife: предупреждение: коэффициент надежности (вопрос 13) меньше 1."},
      {"load factor not above 0",
       14,
       "0",
       {"-u"},
       0,
       "gustlife: предупреждение: эксплуатационная перегрузка (вопрос 14) не больше 0."},
      {"negative stress",
       17,
       "-80",
       {"-u"},
       0,
       "gustlife: предупреждение: номинальное напряжение (вопрос 17) отрицательное: панель "
       "сжата, и повреждение от порывов почти нулевое."},
  };
  for (const Diagnostic& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.path() / "ro.out", "");
    std::filesystem::permissions(dir.path() / "ro.out", std::filesystem::perms::owner_read);
    std::filesystem::create_directory(dir.path() / "folder");
    std::string answers = kAnswers;
    if (c.question == 10)
      answers = answers.substr(0, answers.find("0.5\n3\n"));  // 9 answers
    else if (c.question)
      answers = with_answer(kAnswers, c.question, c.answer);
    ProgramRun r = run_program(dir.path(), answers, with_args(c.args));
    EXPECT_EQ(r.exit_code, c.code);
    EXPECT_EQ(r.errors, c.line + "\n");
    // Standard output is that of the classic run, converted.
    std::vector<std::string> classic_args(c.args.begin() + 1, c.args.end());
    ProgramRun classic = run_program(dir.path(), utf8_to_cp866(answers), with_args(classic_args));
    EXPECT_EQ(utf8_to_cp866(r.console), classic.console);
    EXPECT_EQ(classic.errors, utf8_to_cp866(c.line + "\n"));  // the same line in CP866
  }
}

// A file name goes back out as it was typed: under --utf8 in UTF-8, the line and the name alike;
// without it the line is CP866 and the name's bytes are as they came.
TEST(Diagnostics, FileNamesComeBackAsTyped) {
  const std::string missing = "нет такого файла или папки.\n";
  TempDir dir;
  ProgramRun r = run_program(dir.path(), kAnswers, with_args({"-u", "-o", "отчеты/полет.out"}));
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.errors, "gustlife: файл отчета \"отчеты/полет.out\": " + missing);
  r = run_program(dir.path(), "", with_args({"-u", "-i", "ответы.txt"}));
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.errors, "gustlife: файл ответов \"ответы.txt\": " + missing);
  r = run_program(dir.path(), utf8_to_cp866(kAnswers), with_args({"-o", "отчеты/полет.out"}));
  EXPECT_EQ(r.exit_code, 3);
  EXPECT_EQ(r.errors, utf8_to_cp866("gustlife: файл отчета \"") + "отчеты/полет.out" +
                          utf8_to_cp866("\": " + missing));
}

// A console that fails still gets its line on standard error.
TEST(Diagnostics, ConsoleFailureIsNamed) {
  TempDir dir;
  RunOptions o = with_args({"-u"});
  o.out = Stdout::kPath;
  o.stdout_path = "/dev/full";
  ProgramRun r = run_program(dir.path(), kAnswers, o);
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.errors, "gustlife: вывод на консоль не удался: диск заполнен.\n");
}

}  // namespace

}  // namespace gustlife
