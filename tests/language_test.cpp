// The language of the texts: how it is chosen, the catalog's look-up, and whole runs in English
// beside the classic bytes that no environment changes.
#include "output/language/language.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "output/encoding/code_page.h"
#include "output/encoding/cp866.h"
#include "support.h"

namespace gustlife {

using namespace testing_support;

namespace {

using lang::Language;

// A value of LC_ALL, LC_MESSAGES or LANG names its language by its letters before "_", "." or
// "@", whether that locale is installed or not; LANGUAGE is a list whose first language of ours
// counts, and one with none leaves the choice to the next variable.
TEST(Language, NamedByTheTextOfAVariable) {
  struct Case {
    const char* value;
    bool list;
    std::optional<Language> expected;
  };
  const Case cases[] = {
      {"en_US.UTF-8", false, Language::kEnglish},
      {"en_GB", false, Language::kEnglish},
      {"en", false, Language::kEnglish},
      {"en@quot", false, Language::kEnglish},
      {"ru_RU.UTF-8", false, Language::kRussian},
      {"C.UTF-8", false, Language::kRussian},
      {"C", false, Language::kRussian},
      {"POSIX", false, Language::kRussian},
      {"de_DE.UTF-8", false, Language::kRussian},
      {"eng", false, Language::kRussian},
      {"de:en:ru", true, Language::kEnglish},
      {"ru:en", true, Language::kRussian},
      {"de:fr", true, std::nullopt},
      {"en_US", true, Language::kEnglish},
  };
  for (const Case& c : cases) EXPECT_EQ(lang::named_by(c.value, c.list), c.expected) << c.value;
}

// LANGUAGE, then LC_ALL, LC_MESSAGES, LANG: the first one set and not empty decides (LANGUAGE only
// when it names a language of ours).
TEST(Language, TheEnvironmentInItsOrder) {
  struct Case {
    const char *language, *lc_all, *lc_messages, *lang;
    Language expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, Language::kRussian},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", Language::kEnglish},
      {nullptr, nullptr, "ru_RU.UTF-8", "en_US.UTF-8", Language::kRussian},
      {nullptr, "en_GB.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", Language::kEnglish},
      {"", "", "", "en_US.UTF-8", Language::kEnglish},
      {"en", "ru_RU.UTF-8", nullptr, nullptr, Language::kEnglish},
      {"de", "ru_RU.UTF-8", nullptr, "en_US.UTF-8", Language::kRussian},
      {"de", nullptr, nullptr, "en_US.UTF-8", Language::kEnglish},
      {nullptr, "C", nullptr, "en_US.UTF-8", Language::kRussian},
  };
  for (const Case& c : cases) {
    const char* values[] = {c.language, c.lc_all, c.lc_messages, c.lang};
    const char* names[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    for (int k = 0; k < 4; ++k) {
      if (values[k])
        ::setenv(names[k], values[k], 1);
      else
        ::unsetenv(names[k]);
    }
    EXPECT_EQ(lang::from_environment(), c.expected)
        << (c.language ? c.language : "-") << " " << (c.lc_all ? c.lc_all : "-") << " "
        << (c.lc_messages ? c.lc_messages : "-") << " " << (c.lang ? c.lang : "-");
  }
}

// The build's catalog is found beside the tests, and looked up by the Russian text, by the answers
// table's symbol as context, and for CP866 texts; a text it lacks stays as it is.
TEST(Language, TheBuildsCatalogTranslates) {
  EXPECT_EQ(lang::tr("ошибка "), "ошибка ");  // Russian: no look-up at all
  lang::set_current(Language::kEnglish);
  EXPECT_NE(lang::catalog_path().find("en/LC_MESSAGES/gustlife.mo"), std::string::npos);
  EXPECT_EQ(lang::tr("ошибка "), "error ");
  EXPECT_EQ(lang::tr("площадь крыла", "SKR"), "wing area");
  EXPECT_EQ(lang::tr("площадь крыла"), "площадь крыла");  // only with its context
  EXPECT_EQ(lang::tr866("Ответ на вопрос "_866), "The answer to question ");
  EXPECT_EQ(lang::tr("no such text"), "no such text");
  EXPECT_EQ(lang::tr(""), "");  // the catalog's header is no text
  // A CP866 text whose original has a character CP866 lacks ("м²" as "м?") is still found.
  EXPECT_EQ(lang::tr866("м?"_866), "m?");
  EXPECT_EQ(lang::tr866("площадь крыла"_866), "площадь крыла"_866);
  lang::set_current(Language::kRussian);
  EXPECT_EQ(lang::tr866("Ответ на вопрос "_866), "Ответ на вопрос "_866);
}

// Threads that look texts up for the first time all at once get the same translations, each
// kept once (run under ThreadSanitizer by the tsan preset).
TEST(Language, ThreadsShareTheCatalog) {
  const std::string_view texts[] = {"Ответ на вопрос "_866, "ошибка "_866, "м?"_866,
                                    "нет такого"_866};
  constexpr int kThreads = 8;
  std::vector<std::vector<std::string_view>> seen(kThreads);
  {
    std::vector<std::jthread> threads;
    threads.reserve(kThreads);
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        const lang::Scope english(Language::kEnglish);
        for (int round = 0; round < 50; ++round)
          for (const std::string_view text : texts) seen[t].push_back(lang::tr866(text));
        seen[t].push_back(lang::tr("ошибка "));
      });
  }
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), seen[0].size());
    for (std::size_t k = 0; k < seen[t].size(); ++k) {
      EXPECT_EQ(seen[t][k], seen[0][k]);
      EXPECT_EQ(seen[t][k].data(), seen[0][k].data()) << "one copy of each translation";
    }
  }
  EXPECT_EQ(seen[0][0], "The answer to question ");
  EXPECT_EQ(seen[0][3], "нет такого"_866);
}

// The .mo's words and tables as another writer may lay them out: in the other byte order, the
// originals not sorted. `bytes` is a catalog msgfmt wrote; the result holds the same strings,
// the tables in reverse order, a header swapped when `swap`.
std::string rewritten_catalog(const std::string& bytes, bool swap) {
  auto get = [&](std::size_t at) {
    std::uint32_t w = 0;
    std::memcpy(&w, bytes.data() + at, 4);
    return w;
  };
  auto put = [&](std::string& out, std::size_t at, std::uint32_t w) {
    if (swap) w = (w >> 24) | ((w >> 8) & 0xff00U) | ((w << 8) & 0xff0000U) | (w << 24);
    std::memcpy(out.data() + at, &w, 4);
  };
  const std::uint32_t n = get(8), originals = get(12), translations = get(16);
  std::string out(28 + 16 * std::size_t{n}, '\0');
  put(out, 0, 0x950412de);
  put(out, 8, n);
  put(out, 12, 28);
  put(out, 16, 28 + 8 * n);
  for (std::uint32_t k = 0; k < n; ++k)
    for (const auto& [from, to] :
         {std::pair{originals, 28U}, std::pair{translations, 28 + 8 * n}}) {
      const std::uint32_t length = get(from + 8 * k), offset = get(from + 8 * k + 4);
      const std::size_t at = to + 8 * std::size_t{n - 1 - k};
      put(out, at, length);
      put(out, at + 4, static_cast<std::uint32_t>(out.size()));
      out.append(bytes, offset, length).push_back('\0');
    }
  return out;
}

// A catalog in the other byte order or with its originals unsorted gives an English run the same
// bytes as the build's; one that is not a catalog (cut short) is passed over for the next folder.
TEST(EnglishRun, CatalogsOfAnyLayout) {
  lang::set_current(Language::kEnglish);
  const std::string built = read_file(lang::catalog_path());
  lang::set_current(Language::kRussian);
  ASSERT_GT(built.size(), 28U);
  const std::string answers = example_answers("band_split_10km");
  auto run = [&](const std::string& folder) {
    TempDir dir;
    std::vector<std::string> env = {"PATH=/usr/bin:/bin"};
    if (!folder.empty()) env.push_back("GUSTLIFE_LOCALEDIR=" + folder);
    RunOptions o = with_args({"--lang", "en"});
    o.env = env;
    const ProgramRun r = run_program(dir.path(), answers, o);
    return std::to_string(r.exit_code) + r.console + r.report.value_or("(none)") + r.errors;
  };
  const std::string expected = run("");
  EXPECT_NE(expected.find("SERVICE LIFE OF THE WING"), std::string::npos);
  const std::pair<const char*, std::string> layouts[] = {
      {"swapped", rewritten_catalog(built, true)},
      {"unsorted", rewritten_catalog(built, false)},
      {"cut short", built.substr(0, built.size() / 2)},
  };
  for (const auto& [name, bytes] : layouts) {
    TempDir folder;
    std::filesystem::create_directories(folder.path() / "en/LC_MESSAGES");
    write_file(folder.path() / "en/LC_MESSAGES/gustlife.mo", bytes);
    EXPECT_TRUE(run(folder.path().string()) == expected) << name << ": not the build's bytes";
  }
}

std::string example(const std::string& name) {
  return example_answers(name);
}

RunOptions with_env(std::vector<std::string> args, std::vector<std::string> env) {
  RunOptions o = with_args(std::move(args));
  o.env = std::move(env);
  o.env.emplace_back("PATH=/usr/bin:/bin");
  return o;
}

// No byte beyond ASCII: an English text that is still Russian somewhere shows up as one.
bool ascii(const std::string& s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// With --lang en the console is English, number for number the classic one: the numbered
// questions, the summary's headings, the n/d lines.
TEST(EnglishRun, ConsoleAsExpected) {
  for (const char* name : {"band_split_10km", "light_aircraft_no_gag_level"}) {
    TempDir dir;
    const ProgramRun r = run_program(dir.path(), example(name), with_args({"--lang", "en"}));
    EXPECT_EQ(r.exit_code, 0) << name;
    EXPECT_EQ(r.console, read_file(std::string(GUSTLIFE_TEST_DATA) + "/" + name + ".en.console"))
        << name;
    EXPECT_EQ(r.errors, "") << name;
  }
}

// A piped or redirected run without --lang is the classic one under any language of the
// environment: the same console and report bytes.
TEST(EnglishRun, EnvironmentLeavesThePipedRunClassic) {
  const std::string answers = example("band_split_10km");
  const std::string console =
      read_file(std::string(GUSTLIFE_TEST_DATA) + "/band_split_10km.console");
  const std::string report = read_file(std::string(GUSTLIFE_TEST_DATA) + "/band_split_10km.kavrel");
  for (const char* env :
       {"LANG=en_US.UTF-8", "LANGUAGE=en", "LC_ALL=en_GB.UTF-8", "LC_MESSAGES=en_US.UTF-8"}) {
    TempDir dir;
    const ProgramRun r = run_program(dir.path(), answers, with_env({}, {env}));
    EXPECT_EQ(r.exit_code, 0) << env;
    EXPECT_EQ(r.console, console) << env;
    EXPECT_EQ(r.report, report) << env;
  }
}

// Every ending of an English run speaks English, on the console and on standard error, with the
// exit code of the classic run.
TEST(EnglishRun, EndingsInEnglish) {
  struct Case {
    const char* what;
    std::string input;
    std::vector<std::string> args;
    int code;
    const char* error_line;  // a part of standard error
  };
  const std::string answers = example("band_split_10km");
  // Where the answer to question 4 begins: after the three text answers' lines.
  std::size_t fourth = 0;
  for (int k = 0; k < 3; ++k) fourth = answers.find('\n', fourth) + 1;
  const std::string comma = answers.substr(0, fourth) + "1,5\n" + answers.substr(fourth);
  const std::string outside = "A\nB\nC\n-1\n" + answers.substr(fourth);
  // clang-format off
  const Case cases[] = {
      {"malformed", comma, {"--lang", "en"}, 106,
       "gustlife: the answer to question 4 (wing area) \"1,5\": a decimal point needed, not a "
       "comma (for example 1.5).\n"},
      {"outside", outside, {"--lang", "en"}, 65,
       "gustlife: not calculated, answers outside the domain of the calculation: 1 (see the "
       "program's output).\n"},
      {"ended", "A\nB\n", {"--lang", "en"}, 106,
       "gustlife: the answers ended before question 4 (wing area).\n"},
      {"no file", "", {"--lang", "en", "-i", "missing.txt"}, 2,
       "gustlife: answers file \"missing.txt\": no such file or folder.\n"},
      {"unknown", "", {"--bogus", "--lang=en"}, 64,
       "gustlife: an unknown option --bogus\nUsage: gustlife"},
      {"subcommand", "", {"solve", "--lang", "en"}, 64,
       "gustlife solve: no answers file named\nUsage: gustlife solve FILE --life FLIGHTS"},
  };
  // clang-format on

  for (const Case& c : cases) {
    TempDir dir;
    const ProgramRun r = run_program(dir.path(), c.input, with_args(c.args));
    EXPECT_EQ(r.exit_code, c.code) << c.what;
    EXPECT_NE(r.errors.find(c.error_line), std::string::npos) << c.what << ": " << r.errors;
    EXPECT_TRUE(ascii(r.console)) << c.what << ": " << r.console;
    EXPECT_TRUE(ascii(r.errors)) << c.what << ": " << r.errors;
  }
}

// The refusals of the options' checks, whose texts are looked up only when an option is refused,
// in English: an empty name and a count out of its range, of the program and of subcommands.
TEST(EnglishRun, OptionChecksRefuseInEnglish) {
  struct Case {
    std::vector<std::string> args;
    const char* error_line;
  };
  // clang-format off
  const Case cases[] = {
      {{"--lang", "en", "--answers", ""},
       "gustlife: the option --answers: empty name of the answers file\n"},
      {{"batch", "--csv", "", "--lang", "en", "x.txt"},
       "gustlife batch: the option --csv: empty name of the table file\n"},
      {{"--lang", "en", "variants", "--roster", "", "--dir", "d"},
       "gustlife variants: the option --roster: empty name of the group's list\n"},
      {{"--lang", "en", "variants", "--count", "0", "--seed", "1", "--dir", "d"},
       "gustlife variants: the option --count: the number of variants is a whole number from 1 "
       "to 999, not \"0\"\n"},
      {{"--lang", "en", "batch", "-j", "abc", "x.txt"},
       "gustlife batch: the option --jobs: the number of threads is a whole number from 1 to "},
  };
  // clang-format on
  for (const Case& c : cases) {
    TempDir dir;
    const ProgramRun r = run_program(dir.path(), "", with_args(c.args));
    EXPECT_EQ(r.exit_code, 64) << c.error_line;
    EXPECT_EQ(r.errors.rfind(c.error_line, 0), 0u) << r.errors;
    EXPECT_TRUE(ascii(r.errors)) << r.errors;
  }
}

// The help of the program and of every subcommand in English, --lang before or after the
// subcommand's name; without it, piped, Russian whatever the environment says.
TEST(EnglishRun, Help) {
  TempDir dir;
  const ProgramRun help = run_program(dir.path(), "", with_args({"--help", "--lang", "en"}));
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_EQ(help.console.rfind("gustlife: fatigue life of a lower wing panel", 0), 0u);
  EXPECT_TRUE(ascii(help.console));
  for (const char* name : {"batch", "sweep", "solve", "variants", "check"}) {
    for (const bool before : {true, false}) {
      std::vector<std::string> args = {name, "--help"};
      args.insert(before ? args.begin() : args.end(), {"--lang", "en"});
      const ProgramRun r = run_program(dir.path(), "", with_args(args));
      EXPECT_EQ(r.exit_code, 0) << name;
      EXPECT_EQ(r.console.rfind("gustlife " + std::string(name) + ": ", 0), 0u) << name;
      EXPECT_TRUE(ascii(r.console)) << name << ": " << r.console;
    }
  }
  // A language of none of the catalogs is refused as a command line that cannot be understood.
  const ProgramRun wrong = run_program(dir.path(), "", with_args({"--lang", "de"}));
  EXPECT_EQ(wrong.exit_code, 64);
  EXPECT_NE(wrong.errors.find("--lang"), std::string::npos) << wrong.errors;
  const ProgramRun piped =
      run_program(dir.path(), "", with_env({"--help", "-u"}, {"LANG=en_US.UTF-8"}));
  EXPECT_EQ(piped.console.rfind("gustlife: ресурс элемента", 0), 0u) << piped.console;
}

// With --lang en the report is English in UTF-8, and its numbers are those of the classic report
// in the same forms, one for one ("n/d" where the classic one says "н/о").
TEST(EnglishRun, ReportInEnglish) {
  for (const char* name : {"band_split_10km", "light_aircraft_no_gag_level"}) {
    TempDir dir;
    const ProgramRun r = run_program(dir.path(), example(name), with_args({"--lang", "en"}));
    ASSERT_EQ(r.exit_code, 0) << name;
    ASSERT_TRUE(r.report) << name;
    EXPECT_TRUE(ascii(*r.report)) << name << ": " << *r.report;
    const std::string classic =
        cp866::to_utf8(read_file(std::string(GUSTLIFE_TEST_DATA) + "/" + name + ".kavrel"));
    const std::regex number(R"([-+]?[0-9][0-9.]*(E[-+][0-9]+)?|н/о|n/d)");
    auto numbers = [&](const std::string& text) {
      std::vector<std::string> out;
      for (auto it = std::sregex_iterator(text.begin(), text.end(), number);
           it != std::sregex_iterator(); ++it)
        out.push_back(it->str() == "н/о" ? "n/d" : it->str());
      return out;
    };
    EXPECT_EQ(numbers(*r.report), numbers(classic)) << name;
  }
  TempDir dir;
  const ProgramRun r =
      run_program(dir.path(), example("band_split_10km"), with_args({"--lang", "en"}));
  EXPECT_EQ(r.report, read_file(std::string(GUSTLIFE_TEST_DATA) + "/band_split_10km.en.kavrel"));
}

// An English run reads an answers file (-i or redirected) in the encoding it was saved in: the
// course tools' CP866, an editor's UTF-8 with or without a byte order mark, or CP1251; -u still
// says UTF-8, and a Russian run reads CP866 as it always did.
TEST(EnglishRun, AnswersInTheEncodingTheyWereSavedIn) {
  const std::string name = "Ёлкина", aircraft = "Ту-154";  // UTF-8
  // The example's numbers, after its three texts.
  std::string numbers = example("band_split_10km");
  for (int k = 0; k < 3; ++k) numbers.erase(0, numbers.find('\n') + 1);
  auto file = [&](const std::string& n, const std::string& t) {
    return n + "\r\n22.12.2026\r\n" + t + "\r\n" + numbers;
  };
  const std::string in_cp866 = file(cp866::from_utf8(name), cp866::from_utf8(aircraft));
  const std::string in_utf8 = file(name, aircraft);
  const std::string in_cp1251 = file("\xA8\xEB\xEA\xE8\xED\xE0", "\xD2\xF3-154");
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> args;
    bool read;  // the texts come out as written
  };
  const Case cases[] = {
      {"CP866", in_cp866, {"--lang", "en"}, true},
      {"UTF-8", in_utf8, {"--lang", "en"}, true},
      {"UTF-8 with a byte order mark", "\xEF\xBB\xBF" + in_utf8, {"--lang", "en"}, true},
      {"CP1251", in_cp1251, {"--lang", "en"}, true},
      {"CP866 under -u", in_cp866, {"--lang", "en", "-u"}, false},
      {"UTF-8 under -u", in_utf8, {"--lang", "en", "-u"}, true},
  };
  for (const Case& c : cases) {
    for (const bool redirected : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (redirected ? ", redirected" : ", -i"));
      TempDir dir;
      write_file(dir.path() / "answers.txt", c.bytes);
      std::vector<std::string> args = c.args;
      if (!redirected) args.insert(args.end(), {"-i", "answers.txt"});
      const ProgramRun r = run_program(dir.path(), redirected ? c.bytes : "", with_args(args));
      ASSERT_EQ(r.exit_code, 0) << r.errors;
      ASSERT_TRUE(r.report);
      const bool as_written = r.report->find("\n  " + name + "\r\n") != std::string::npos &&
                              r.report->find(aircraft) != std::string::npos;
      EXPECT_EQ(as_written, c.read) << *r.report;
      EXPECT_EQ(r.errors.empty(), c.read) << r.errors;
    }
  }
  // The classic run reads the same CP866 file as before: the name's bytes as they are.
  TempDir dir;
  const ProgramRun classic = run_program(dir.path(), in_cp866);
  ASSERT_TRUE(classic.report);
  EXPECT_NE(classic.report->find("\n  " + cp866::from_utf8(name) + "\r\n"), std::string::npos);
  const ProgramRun utf8 = run_program(dir.path(), in_utf8);
  ASSERT_TRUE(utf8.report);
  EXPECT_NE(utf8.report->find("\n  " + name + "\r\n"), std::string::npos);
}

// The subcommands' own lines in English: solve's result, batch's count of flights not calculated
// and the reason in its status column.
TEST(EnglishRun, Subcommands) {
  TempDir dir;
  write_file(dir.path() / "flight.txt", example("band_split_10km"));
  write_file(dir.path() / "short.txt", "A\n");
  const ProgramRun solve = run_program(
      dir.path(), "", with_args({"solve", "flight.txt", "--life", "20000", "--lang", "en"}));
  EXPECT_EQ(solve.exit_code, 0);
  EXPECT_EQ(solve.console.rfind("Required life: 20000 flights\nSN1 = 77.0514 MPa (the stress at "
                                "unit load factor)\n",
                                0),
            0u)
      << solve.console;
  const ProgramRun batch =
      run_program(dir.path(), "", with_args({"--lang", "en", "batch", "--", "short.txt"}));
  EXPECT_EQ(batch.exit_code, 1);
  EXPECT_NE(batch.console.find("error 106: the answers ended before question 4 (wing area)"),
            std::string::npos)
      << batch.console;
  EXPECT_EQ(batch.errors,
            "gustlife: flights not calculated: 1 of 1 (the reasons in the status column).\n");
}

}  // namespace

}  // namespace gustlife
