// The variants of a class: every one computable and realistic, all bands and materials, no two
// alike, the same files for the same seed, and the key equal to the batch table of the files.
#include "course/variants.h"

#include <array>
#include <cmath>
#include <map>
#include <set>

#include "output/encoding/code_page.h"
#include "support.h"

namespace gustlife {
namespace {

using testing_support::read_file;
using testing_support::run_command;
using testing_support::run_program;
using testing_support::TempDir;
using testing_support::with_args;

// The cruise altitude band of the variants as the calculation takes it: 0 up to 3 km, then 3-5,
// 5-7, 7-9, 9-12, above 12; an altitude on a boundary in the band below.
constexpr double kBoundaries[] = {3, 5, 7, 9, 12};
int band_of(double HC) {
  int band = 0;
  for (double b : kBoundaries) band += HC > b ? 1 : 0;
  return band;
}

// The answer lines after the three texts.
std::string numeric_answers(const std::string& text) {
  std::size_t at = 0;
  for (int k = 0; k < 3; ++k) at = text.find('\n', at) + 1;
  return text.substr(at);
}

TEST(Variants, EveryVariantOfManySeedsIsARealisticComputableFlight) {
  for (std::uint64_t seed :
       {0ULL, 1ULL, 2ULL, 3ULL, 17ULL, 2026ULL, 123456789ULL, 18446744073709551615ULL}) {
    for (int count : {1, 7, 30, 60}) {
      const std::vector<course::Variant> vs = course::make_variants(count, seed);
      ASSERT_EQ(vs.size(), static_cast<std::size_t>(count));
      std::set<int> bands, materials;
      std::set<std::string> numbers;
      for (const course::Variant& v : vs) {
        SCOPED_TRACE(v.file + " of seed " + std::to_string(seed));
        const gustlife::Answers& a = v.answers;
        const gustlife::Result r = gustlife::calculate(a);
        ASSERT_TRUE(r.computed());
        EXPECT_FALSE(r.gag_undefined);
        EXPECT_FALSE(r.fit_undefined);
        EXPECT_GE(r.TRES, 1e3);
        EXPECT_LE(r.TRES, 1e8);
        // physical sense: the minimum weight below the take-off weight, the design stress below
        // the strongest material's ultimate strength, a reliability coefficient of at least 2
        EXPECT_LT(a.GOK, a.GO0);
        EXPECT_LT(r.SDIR, 1100);
        EXPECT_GE(a.NNAD, 2);
        EXPECT_LE(a.TPS.size(), 10U * 2);
        const std::string number = v.file.substr(8, v.file.size() - 12);  // variant-NN.txt
        EXPECT_EQ(a.NAME, "Вариант " + number);
        bands.insert(band_of(a.HC));
        materials.insert(a.PRM);
        numbers.insert(numeric_answers(v.text));
      }
      EXPECT_EQ(numbers.size(), vs.size()) << "two variants alike";
      if (count >= 6) {
        EXPECT_EQ(bands.size(), 6U);
      }
      if (count >= 5) {
        EXPECT_EQ(materials.size(), 5U);
      }
    }
  }
}

// What the generator promises, over 100 seeds: in any 30 consecutive variants (the first 30 and
// 30 from the middle of 60) every band with every material once, each of the six aircraft classes
// five times, four variants of material 2 or 3 whose most damaging cell lies above the knee, and
// no cruise altitude within 2 % of a boundary, so that the sensitivity's ±1 % of the altitude
// keeps the number of regimes; a smaller class repeats no band and material.
// Whether the most damaging cell of the flight lies above the knee of its S-N curve.
bool worst_cell_above_knee(const gustlife::Result& r) {
  const auto I = static_cast<std::size_t>(r.IP - 1);
  for (std::size_t j = 0; j < r.regimes.size(); ++j)
    if (r.D[I][j] == r.DP) return r.SE[I][j] / 10 > r.SP;
  return false;
}

// The promise for the thirty variants from `from` on.
void expect_thirty_keep_their_promise(const std::vector<course::Variant>& variants,
                                      std::size_t from) {
  std::set<std::pair<int, int>> pairs;
  std::map<std::string, int> kinds;
  int above_knee = 0;
  for (std::size_t k = from; k < from + 30; ++k) {
    const course::Variant& v = variants[k];
    const gustlife::Answers& a = v.answers;
    for (double b : kBoundaries) EXPECT_GT(std::fabs(a.HC - b), 0.02 * b) << v.file;
    const gustlife::Result r = gustlife::calculate(a);
    for (double f : {0.99, 1.01}) {
      gustlife::Answers beside = a;
      beside.HC = a.HC * f;
      EXPECT_EQ(gustlife::calculate(beside).KJ, r.KJ) << v.file;
    }
    pairs.insert({band_of(a.HC), a.PRM});
    ++kinds[v.kind];
    if ((a.PRM == 2 || a.PRM == 3) && worst_cell_above_knee(r)) ++above_knee;
  }
  EXPECT_EQ(pairs.size(), 30U);
  EXPECT_EQ(kinds.size(), 6U);
  for (const auto& [kind, n] : kinds) EXPECT_EQ(n, 5) << kind;
  EXPECT_GE(above_knee, 4);
}

TEST(Variants, EveryThirtyKeepTheirPromise) {
  for (std::uint64_t seed = 0; seed < 100; ++seed) {
    const std::vector<course::Variant> sixty = course::make_variants(60, seed);
    for (std::size_t from : {std::size_t{0}, std::size_t{17}}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " from " + std::to_string(from + 1));
      expect_thirty_keep_their_promise(sixty, from);
    }
    // a class of 12: twelve different pairs of band and material
    std::set<std::pair<int, int>> first;
    for (std::size_t k = 0; k < 12; ++k)
      first.insert({band_of(sixty[k].answers.HC), sixty[k].answers.PRM});
    EXPECT_EQ(first.size(), 12U);
  }
}

TEST(Variants, AVariantDependsOnItsSeedAndNumberOnly) {
  const std::vector<course::Variant> ten = course::make_variants(10, 5);
  const std::vector<course::Variant> thirty = course::make_variants(30, 5);
  for (std::size_t k = 0; k < ten.size(); ++k) EXPECT_EQ(ten[k].text, thirty[k].text);
  EXPECT_NE(course::make_variants(1, 6)[0].text, ten[0].text);
  // pinned: the generator and the integer rule are the language's and ours, the same everywhere
  EXPECT_EQ(course::make_variants(1, 1)[0].text,
            "Вариант 01\n\nЛегкий\n25\n4.89\n3.2\n2.9\n4.6\n270\n0.11\n1.23\n0.26\n4\n3.9\n2.7\n5\n"
            "123\n");
}

// For three seeds and thirty students, the program's files: each one a complete answer file, in
// CP866 or UTF-8, the key equal to `gustlife batch` of the files run in the folder, and the same
// bytes from a second run.
TEST(Variants, KeyIsTheBatchTableOfTheFiles) {
  for (std::uint64_t seed : {1ULL, 42ULL, 9001ULL}) {
    for (bool utf8 : {false, true}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + (utf8 ? " utf8" : " cp866"));
      TempDir t;
      std::vector<std::string> args = {"variants",           "--count", "30",   "--seed",
                                       std::to_string(seed), "--dir",   "class"};
      if (utf8) args.push_back("-u");
      const auto run = run_program(t.path(), "", with_args(args));
      ASSERT_EQ(run.exit_code, 0) << run.errors;
      const auto dir = t.path() / "class";
      std::vector<std::string> batch = {GUSTLIFE_EXE, "batch"};
      if (utf8) batch.push_back("-u");
      for (int k = 1; k <= 30; ++k) {
        const std::string name =
            std::string("variant-") + (k < 10 ? "0" : "") + std::to_string(k) + ".txt";
        const std::string bytes = read_file(dir / name);
        const gustlife::AnswerReading r = gustlife::read_answers(bytes, utf8);
        ASSERT_TRUE(r.read) << name;
        EXPECT_TRUE(gustlife::calculate(r.answers).computed()) << name;
        batch.push_back(name);
        // the classic run of the file completes
        const auto classic = run_program(dir, bytes);
        EXPECT_EQ(classic.exit_code, 0) << name;
      }
      std::string table;
      const int code = run_command(batch, &table, dir);
      EXPECT_EQ(code, 0);
      // the key apart from what is handed out, readable by its owner only
      EXPECT_EQ(table, read_file(t.path() / "class-key" / "key.csv"));
      EXPECT_FALSE(std::filesystem::exists(dir / "key.csv"));
      EXPECT_EQ(std::filesystem::status(t.path() / "class-key").permissions(),
                std::filesystem::perms::owner_all);
      EXPECT_EQ(table.find(",error"), std::string::npos);
      const std::string sheet = read_file(dir / "variants.html");
      EXPECT_NE(sheet.find("<section id=\"variant-30\">"), std::string::npos);
      // again: the same bytes
      args[6] = "again";
      ASSERT_EQ(run_program(t.path(), "", with_args(args)).exit_code, 0);
      for (const char* f : {"variant-01.txt", "variant-30.txt", "variants.html"})
        EXPECT_EQ(read_file(dir / f), read_file(t.path() / "again" / f)) << f;
      EXPECT_EQ(read_file(t.path() / "class-key" / "key.csv"),
                read_file(t.path() / "again-key" / "key.csv"));
    }
  }
}

// A folder that holds an earlier class is not written over without --force; with it, the
// earlier class's answer files that the new one does not write again are removed too.
TEST(Variants, AnEarlierClassIsReplacedOnlyWithForce) {
  TempDir t;
  const auto variants = [&](const char* count, bool force) {
    std::vector<std::string> args = {"variants", "--count", count, "--seed", "5", "--dir", "d"};
    if (force) args.push_back("--force");
    return run_program(t.path(), "", with_args(args));
  };
  ASSERT_EQ(variants("4", false).exit_code, 0);
  const std::string first = read_file(t.path() / "d" / "variant-01.txt");
  const auto refused = variants("3", false);
  EXPECT_EQ(refused.exit_code, 5);
  EXPECT_NE(refused.errors.find(cp866::from_utf8("уже есть варианты прежней группы")),
            std::string::npos)
      << refused.errors;
  EXPECT_TRUE(std::filesystem::exists(t.path() / "d" / "variant-04.txt"));
  ASSERT_EQ(variants("3", true).exit_code, 0);
  EXPECT_EQ(read_file(t.path() / "d" / "variant-01.txt"), first);
  EXPECT_FALSE(std::filesystem::exists(t.path() / "d" / "variant-04.txt"));
  // a folder of other files is no earlier class
  std::filesystem::create_directory(t.path() / "e");
  testing_support::write_file(t.path() / "e" / "notes.txt", "");
  EXPECT_EQ(run_program(t.path(), "",
                        with_args({"variants", "--count", "1", "--seed", "5", "--dir", "e"}))
                .exit_code,
            0);
}

// A roster as a spreadsheet saves it, in CP1251 with CR LF: each student's answer file named by
// the id with a short unique surname form, a manifest, task cards, the key kept apart; the roster
// given again moves no one, a late student gets an unused variant, another key another order.
TEST(Variants, ARosterGetsItsVariantsByAKeyedPermutation) {
  TempDir t;
  const char* surnames[] = {"Сидоров", "Иванова", "Петров", "Кузнецова", "Смирнов"};
  std::string roster = "id,name\r\n";
  std::vector<std::string> ids;
  for (int k = 1; k <= 30; ++k) {
    ids.push_back((k < 10 ? "s0" : "s") + std::to_string(k));
    // five surnames, so that some students share surname and initials
    roster += ids.back() + "," + surnames[k % 5] + " " + (k % 2 ? "Петр" : "Павел") + " " +
              (k % 3 ? "Алексеевич" : "Андреевич") + "\r\n";
  }
  roster += "s31,Константинопольский-Младший Александр Бенедиктович\r\n";
  ids.push_back("s31");
  std::string cp1251_roster;
  for (unsigned char c : cp866::from_utf8(roster)) {
    cp1251_roster += static_cast<char>(c < 0x80    ? c
                                       : c <= 0xAF ? c - 0x80 + 0xC0
                                                   : c - 0xE0 + 0xF0);
  }
  testing_support::write_file(t.path() / "students.csv", cp1251_roster);
  const auto variants = [&](const std::string& dir, const std::string& list,
                            std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"variants", "--roster",     list,   "--dir",
                                     dir,        "--assignment", "lab-3"};
    args.insert(args.end(), more.begin(), more.end());
    return run_program(t.path(), "", with_args(args));
  };
  const auto first = variants("class", "students.csv");
  ASSERT_EQ(first.exit_code, 0) << first.errors;
  const auto dir = t.path() / "class";
  std::set<std::string> forms;
  std::set<std::string> answers;
  for (const std::string& id : ids) {
    SCOPED_TRACE(id);
    const std::string text = read_file(dir / (id + ".txt"));
    const gustlife::AnswerReading r = gustlife::read_answers(text, false);
    ASSERT_TRUE(r.read);
    EXPECT_TRUE(gustlife::calculate(r.answers).computed());
    const std::string form = text.substr(0, text.find('\n'));
    EXPECT_LE(form.size(), 20u) << form;
    forms.insert(form);
    answers.insert(numeric_answers(text));
  }
  EXPECT_EQ(forms.size(), ids.size());
  EXPECT_EQ(answers.size(), ids.size());
  EXPECT_NE(forms.count(cp866::from_utf8("Константинополь А.Б.")), 0u);
  const std::string manifest = read_file(dir / "manifest.csv");
  EXPECT_EQ(manifest.rfind("\xEF\xBB\xBFid,name,answers,report,surname\n", 0), 0u);
  EXPECT_NE(manifest.find("s01,Иванова Петр Алексеевич,s01.txt,s01.out,"), std::string::npos)
      << manifest;
  const std::string cards = read_file(dir / "cards.html");
  EXPECT_NE(cards.find("<section id=\"s17\">"), std::string::npos);
  EXPECT_NE(cards.find("<code>s17.out</code>"), std::string::npos);
  EXPECT_NE(cards.find("break-after: page"), std::string::npos);
  // the key beside the folder, never in it
  const auto key = t.path() / "class-key";
  EXPECT_EQ(std::filesystem::status(key).permissions(), std::filesystem::perms::owner_all);
  for (const char* f : {"key.csv", "students.csv", "permutation.key"}) {
    EXPECT_TRUE(std::filesystem::exists(key / f)) << f;
    EXPECT_FALSE(std::filesystem::exists(dir / f)) << f;
  }
  // the variants drawn are the assignment's 1..31: every guarantee of a class holds for them
  const std::string assigned = read_file(key / "students.csv");
  std::set<int> numbers;
  for (std::size_t at = assigned.find('\n'); at + 1 < assigned.size();) {
    const std::size_t end = assigned.find('\n', at + 1);
    const std::string line = assigned.substr(at + 1, end - at - 1);
    numbers.insert(std::stoi(line.substr(line.rfind(',', line.rfind(',') - 1) + 1)));
    at = end;
  }
  EXPECT_EQ(numbers.size(), 31u);
  EXPECT_EQ(*numbers.begin(), 1);
  EXPECT_EQ(*numbers.rbegin(), 31);
  // given again, with a late student: no one moves, the new one gets variant 32
  const std::string s05 = read_file(dir / "s05.txt");
  testing_support::write_file(t.path() / "late.csv",
                              cp1251_roster + cp1251_roster.substr(0, 0) + "s32,Abramov Boris\r\n");
  ASSERT_EQ(variants("class", "late.csv").exit_code, 0);
  EXPECT_EQ(read_file(dir / "s05.txt"), s05);
  EXPECT_NE(read_file(key / "students.csv").find("s32,Abramov Boris,32,s32.txt"),
            std::string::npos);
  // another key, another order of the same variants
  ASSERT_EQ(variants("other", "students.csv").exit_code, 0);
  int same = 0;
  for (const std::string& id : ids) {
    same += numeric_answers(read_file(dir / (id + ".txt"))) ==
            numeric_answers(read_file(t.path() / "other" / (id + ".txt")));
  }
  EXPECT_LT(same, 10);
  // refused: a key inside the folder, another assignment over the class, a roster with --count
  EXPECT_EQ(variants("third", "students.csv", {"--key", "third/key"}).exit_code, 64);
  EXPECT_EQ(run_program(t.path(), "",
                        with_args({"variants", "--roster", "students.csv", "--dir", "class",
                                   "--assignment", "lab-4"}))
                .exit_code,
            5);
  EXPECT_EQ(variants("fourth", "students.csv", {"--count", "3"}).exit_code, 64);
  testing_support::write_file(t.path() / "bad.csv", "id,name\ns1,A\ns1,B\n");
  const auto twice = variants("fifth", "bad.csv");
  EXPECT_EQ(twice.exit_code, 64);
  EXPECT_NE(twice.errors.find(cp866::from_utf8("повторный id s1")), std::string::npos)
      << twice.errors;
}

// The sheet and the task cards in the language of the run; the answer files and the manifest,
// which the check reads, the same in both.
TEST(Variants, TheSheetAndTheCardsInEitherLanguage) {
  TempDir t;
  // A name with every character HTML gives a meaning to: the cards escape & < > only.
  testing_support::write_file(t.path() / "students.csv",
                              "id,name\ns01,\"O'Brien \"\"a<b>&c\"\"\"\n");
  const struct {
    const char* lang;
    std::vector<const char*> sheet, cards;
  } cases[] = {
      {"ru",
       {"<html lang=\"ru\">", "<h1>Варианты задания: ресурс нижней панели крыла</h1>",
        "<td>Площадь крыла</td>", "<td class=\"u\">м²</td>"},
       {"<html lang=\"ru\">", "Как сдать: переименуйте отчет в <code>s01.out</code>",
        "<td>Признак материала</td>", "<h2>O'Brien \"a&lt;b&gt;&amp;c\" (s01)"}},
      {"en",
       {"<html lang=\"en\">", "<h1>Assignment variants: life of the lower wing panel</h1>",
        "<td>Wing area</td>", "<td class=\"u\">m²</td>"},
       {"<html lang=\"en\">", "How to hand it in: rename the report to <code>s01.out</code>",
        "<td>Material code</td>", "<h2>O'Brien \"a&lt;b&gt;&amp;c\" (s01)"}},
  };
  std::map<std::string, std::string> answers, manifests;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    const std::string count = std::string("count-") + c.lang,
                      roster = std::string("roster-") + c.lang;
    ASSERT_EQ(run_program(t.path(), "",
                          with_args({"--lang", c.lang, "variants", "--count", "2", "--seed", "5",
                                     "--dir", count}))
                  .exit_code,
              0);
    ASSERT_EQ(run_program(t.path(), "",
                          with_args({"variants", "--roster", "students.csv", "--dir", roster,
                                     "--assignment", "lab", "--lang", c.lang}))
                  .exit_code,
              0);
    const std::string sheet = read_file(t.path() / count / "variants.html");
    const std::string cards = read_file(t.path() / roster / "cards.html");
    for (const char* text : c.sheet) EXPECT_NE(sheet.find(text), std::string::npos) << text;
    for (const char* text : c.cards) EXPECT_NE(cards.find(text), std::string::npos) << text;
    answers[c.lang] = read_file(t.path() / count / "variant-02.txt");
    manifests[c.lang] = read_file(t.path() / roster / "manifest.csv");
  }
  EXPECT_EQ(answers["ru"], answers["en"]);
  EXPECT_EQ(manifests["ru"], manifests["en"]);
}

TEST(Variants, CommandLineMistakesAreUsageErrors) {
  TempDir t;
  const std::vector<std::vector<std::string>> lines = {
      {"variants", "--seed", "1", "--dir", "d"},
      {"variants", "--count", "3", "--dir", "d"},
      {"variants", "--count", "3", "--seed", "1"},
      {"variants", "--count", "0", "--seed", "1", "--dir", "d"},
      {"variants", "--count", "1000", "--seed", "1", "--dir", "d"},
      {"variants", "--count", "3", "--seed", "-1", "--dir", "d"},
      {"variants", "--count", "x", "--seed", "1", "--dir", "d"},
  };
  for (const auto& l : lines) {
    const auto run = run_program(t.path(), "", with_args(l));
    EXPECT_EQ(run.exit_code, 64) << l[1] << " " << l[2];
    EXPECT_FALSE(std::filesystem::exists(t.path() / "d"));
  }
  testing_support::write_file(t.path() / "file", "");
  const auto blocked = run_program(
      t.path(), "", with_args({"variants", "--count", "2", "--seed", "1", "--dir", "file/x"}));
  EXPECT_NE(blocked.exit_code, 0);
  EXPECT_NE(blocked.errors.find("variants"), std::string::npos);
}

}  // namespace
}  // namespace gustlife
