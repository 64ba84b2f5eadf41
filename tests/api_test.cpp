// The library interface: the calculation of an answer file as the program does it, refusals as
// values, the classic texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <set>
#include <thread>
#include <type_traits>
#include <typeinfo>

#include "gustlife/flights.h"
#include "gustlife/gustlife.h"
#include "output/errors/error_codes.h"
#include "support.h"

namespace gustlife {

using namespace testing_support;

namespace {

// The answers of examples/band_split_10km.txt.
gustlife::Answers band_split() {
  gustlife::Answers a;
  a.NAME = "Ivanov";
  a.DATE = "22.12.2026";
  a.TPS = "Tu-154";
  a.SKR = 200, a.CYA = 5, a.GO0 = 100, a.GOK = 70, a.HC = 10, a.VC = 800;
  a.TNAB = 0.5, a.TKR = 3, a.TCN = 0.5, a.NNAD = 4, a.NYEXP = 2.5, a.KEF = 3;
  a.PRM = 2, a.SN1 = 80;
  return a;
}

TEST(Library, CalculatesTheFlightOfTheProgram) {
  const gustlife::Result r = gustlife::calculate(band_split());
  ASSERT_TRUE(r.computed());
  EXPECT_EQ(gustlife::classic_report(r), read_file(kData + "band_split_10km.kavrel"));
  EXPECT_EQ(r.KJ, 11);
  ASSERT_EQ(r.regimes.size(), 11u);
  ASSERT_EQ(r.D.size(), 50u);
  ASSERT_EQ(r.D[0].size(), 11u);
  EXPECT_EQ(r.curve.size(), 550u);
  EXPECT_TRUE(digits(r.DC, "4.8899e-6"));
  EXPECT_TRUE(digits(r.TRES, "17285"));
  EXPECT_TRUE(digits(r.NYZVZ, "1.417"));
  EXPECT_EQ(r.SDIR, 300);
  // The count at the level found is the first at or below 0.694; one step lower it is above.
  EXPECT_LE(gustlife::gusts_above(r, r.NYZVZ - 1 - 0.0005), 0.694);
  EXPECT_GT(gustlife::gusts_above(r, r.NYZVZ - 1 - 0.001), 0.694);
  // The console summary in UTF-8 reads as Russian.
  EXPECT_NE(gustlife::classic_summary(r, gustlife::Encoding::kUtf8).find("НАГРУЗКИ"),
            std::string::npos);
}

// Every report of the example flights, made from a copy of its Result: the copy owns all the
// report needs, so it outlives the original and gives the program's bytes.
TEST(Library, CopiesOwnWhatTheyShow) {
  for (const char* name :
       {"band_split_10km", "light_aircraft_no_gag_level", "ultralight_top_classes"}) {
    const gustlife::AnswerReading in = gustlife::read_answers(example_answers(name));
    ASSERT_TRUE(in) << name;
    std::optional<gustlife::Result> original = gustlife::calculate(in.answers);
    const gustlife::Result copy = *original;
    original.reset();
    EXPECT_EQ(gustlife::classic_report(copy), read_file(kData + std::string(name) + ".kavrel"))
        << name;
  }
}

TEST(Library, RefusedAndUncalculatedResultsHoldNoNumbers) {
  gustlife::Answers a = band_split();
  a.SN1 = 0;
  const gustlife::Result refused = gustlife::calculate(a);
  const gustlife::Result blank;
  for (const gustlife::Result* r : {&refused, &blank}) {
    EXPECT_FALSE(r->computed());
    for (double v : {r->TRES, r->SDIR, r->DPOL, r->DC, r->NYZVZ, r->C1, r->M, r->LCUM})
      EXPECT_TRUE(std::isnan(v));
    EXPECT_EQ(r->KJ, 0);
    EXPECT_TRUE(r->regimes.empty());
    EXPECT_TRUE(std::isnan(gustlife::gusts_above(*r, 0.5)));
    EXPECT_EQ(gustlife::classic_report(*r), "");
    EXPECT_EQ(gustlife::classic_summary(*r), "");
  }
  EXPECT_FALSE(refused.refusals.empty());
  EXPECT_TRUE(blank.refusals.empty());
  // The plain records of the face start at 0.
  const gustlife::Regime g;
  const gustlife::CurvePoint p;
  const gustlife::Refusal why;
  EXPECT_EQ(g.H + g.VO + g.GO + g.L + g.TAU + g.R + g.VI + g.FOJ + g.CNJ + g.MDC, 0);
  EXPECT_EQ(p.VNY + p.MDN + p.MFN, 0);
  EXPECT_FALSE(p.kept);
  EXPECT_EQ(why.question, 0);
}

TEST(Library, VersionOfTheHeaderIsTheLibrarys) {
  char want[32];
  std::snprintf(want, sizeof want, "%d.%d.%d", GUSTLIFE_VERSION_MAJOR, GUSTLIFE_VERSION_MINOR,
                GUSTLIFE_VERSION_PATCH);
  EXPECT_EQ(gustlife::version(), want);
  EXPECT_EQ(gustlife::version(), GUSTLIFE_VERSION_STRING);
  static_assert(std::is_same_v<gustlife::Result, gustlife::v1::Result>);
  static_assert(noexcept(gustlife::version()));
}

// The cases of the header's comment on read_answers and read_answer_file.
TEST(Library, ReadsAnswersByTheRulesOfTheProgram) {
  const std::string good = example_answers("band_split_10km");
  // The answer to question k (1..17) of `good` replaced by `line`.
  auto with = [&good](int k, const std::string& line) {
    std::size_t at = 0;
    for (int i = 1; i < k; ++i) at = good.find('\n', at) + 1;
    return good.substr(0, at) + line + good.substr(good.find('\n', at));
  };
  struct Case {
    std::string bytes;
    bool utf8;
    int code;           // 0: read
    std::string cause;  // the beginning of it
  };
  const Case cases[] = {
      {good, false, 0, ""},
      {with(4, ".5"), false, 0, ""},
      {with(4, "1,5"), false, 106,
       "ответ на вопрос 4 (площадь крыла) \"1,5\": нужна десятичная точка, а не запятая"},
      {good.substr(0, good.find("\n5\n") + 1), false, 106,
       "ответы кончились до вопроса 5 (производная Су по углу атаки)"},
      {with(16, "99999"), false, 201, ""},
      {with(1, "Ёлкин"), true, 0, ""},
  };
  for (const Case& c : cases) {
    const gustlife::AnswerReading r = gustlife::read_answers(c.bytes, c.utf8);
    EXPECT_EQ(static_cast<bool>(r), c.code == 0) << c.bytes;
    EXPECT_EQ(r.code, c.code) << c.bytes;
    EXPECT_EQ(r.cause.substr(0, c.cause.size()), c.cause) << c.bytes;
  }
  EXPECT_EQ(gustlife::read_answers(with(4, ".5")).answers.SKR, 0.5);
  EXPECT_EQ(gustlife::read_answers(with(1, "Ёлкин"), true).answers.NAME, "Ёлкин");
  EXPECT_EQ(gustlife::read_answers(good).answers.SN1, 80);

  const gustlife::AnswerReading file = gustlife::read_answer_file(example_path("band_split_10km"));
  ASSERT_TRUE(file);
  EXPECT_EQ(file.answers.HC, 10);
  EXPECT_EQ(gustlife::classic_report(gustlife::calculate(file.answers)),
            read_file(kData + "band_split_10km.kavrel"));
  const gustlife::AnswerReading missing = gustlife::read_answer_file("missing.txt");
  EXPECT_FALSE(missing);
  EXPECT_EQ(missing.code, 2);
  EXPECT_EQ(missing.cause, "файл ответов \"missing.txt\": нет такого файла или папки");
  const gustlife::AnswerReading folder = gustlife::read_answer_file("/tmp");
  EXPECT_FALSE(folder);
  EXPECT_EQ(folder.cause, "чтение ответов не удалось: это папка");
}

// One answer read alone takes what the dialogue takes of its line and tells what it left.
TEST(Library, ReadsOneAnswerByTheRulesOfItsQuestion) {
  using gustlife::AnswerProblem;
  struct Case {
    int question;
    std::string text;
    bool utf8;
    AnswerProblem problem;
    double value;  // the real, or the material code
    std::string token;
    bool rest;
  };
  const Case cases[] = {
      {4, "  2.5E2", false, AnswerProblem::kNone, 250, "2.5E2", false},
      {4, "\r\n\t.5\r\n", false, AnswerProblem::kNone, 0.5, ".5", true},
      {4, " ", false, AnswerProblem::kNone, 0, "", false},
      {4, "", false, AnswerProblem::kEndOfInput, 0, "", false},
      {6, "1,5", false, AnswerProblem::kComma, 0, "1,5", false},
      {17, "80МПа", true, AnswerProblem::kTrailing, 0, "80\x8C\x8F\xA0", false},
      {17, "80€", true, AnswerProblem::kTrailing, 0, "80?", false},
      {9,
       "1e4\x1a"
       "5",
       false, AnswerProblem::kNone, 1e4, "1e4", false},
      {9, std::string(256, '1'), false, AnswerProblem::kTooLong, 0, std::string(255, '1'), true},
      {16, "$10 м", true, AnswerProblem::kNone, 16, "$10", true},
      {16, "40000", false, AnswerProblem::kOutOfRange, 0, "40000", false},
      {16, "1.0", false, AnswerProblem::kNotInteger, 0, "1.0", false},
      {16, "", false, AnswerProblem::kNone, 0, "", false},
  };
  for (const Case& c : cases) {
    const gustlife::ParsedAnswer a = gustlife::parse_answer(c.question, c.text, c.utf8);
    EXPECT_EQ(static_cast<bool>(a), c.problem == AnswerProblem::kNone) << c.text;
    EXPECT_EQ(a.problem, c.problem) << c.text;
    EXPECT_EQ(c.question == 16 ? a.integer : a.real, c.value) << c.text;
    EXPECT_EQ(a.token, c.token) << c.text;
    EXPECT_EQ(a.rest, c.rest) << c.text;
  }
  const gustlife::ParsedAnswer name =
      gustlife::parse_answer(1, "Иванов Иван Иванович Петров", true);
  ASSERT_TRUE(name);
  EXPECT_EQ(name.text, "Иванов Иван Иванович");
  EXPECT_TRUE(name.rest);
  EXPECT_EQ(gustlife::parse_answer(2, "22.12.2026\r\n").text, "22.12.2026");
  EXPECT_FALSE(gustlife::parse_answer(0, "1"));
  EXPECT_EQ(gustlife::parse_answer(18, "1").problem, AnswerProblem::kNone);
}

// The curve the figures draw is the one the calculation counts with: of every material, the
// cycles of every cell's stress are that cell's NFF to the last bit.
TEST(Library, CyclesToFailureAreThoseOfEveryCell) {
  for (int material = 1; material <= 5; ++material) {
    gustlife::Answers a = band_split();
    a.PRM = material;
    const gustlife::Result r = gustlife::calculate(a);
    ASSERT_TRUE(r.computed());
    for (std::size_t i = 0; i < r.SE.size(); ++i)
      for (std::size_t j = 0; j < r.SE[i].size(); ++j)
        ASSERT_EQ(gustlife::cycles_to_failure(r, r.SE[i][j]), r.NFF[i][j])
            << "material " << material << ", class " << i + 1 << ", regime " << j + 1;
  }
  EXPECT_TRUE(
      digits(gustlife::cycles_to_failure(gustlife::calculate(band_split()), 87), "513432.5"));
  gustlife::Answers refused = band_split();
  refused.SKR = 0;
  EXPECT_TRUE(std::isnan(gustlife::cycles_to_failure(gustlife::calculate(refused), 87)));
}

TEST(Library, RefusesAnswersOutsideTheDomainWithoutThrowing) {
  gustlife::Answers a = band_split();
  a.SKR = -1;
  a.PRM = 65538;  // beyond the 16-bit field: still no material
  a.SN1 = std::nan("");
  const gustlife::Result r = gustlife::calculate(a);
  EXPECT_FALSE(r.computed());
  ASSERT_EQ(r.refusals.size(), 3u);
  EXPECT_EQ(r.refusals[0].question, 4);
  EXPECT_EQ(r.refusals[0].message, "Ответ на вопрос 4 (площадь крыла) должен быть больше 0.");
  EXPECT_EQ(r.refusals[1].question, 16);
  EXPECT_EQ(r.refusals[2].question, 17);
  EXPECT_EQ(gustlife::classic_report(r), "");
}

// The language of the texts: a name that is none leaves it as it was; English turns the subjects
// of the questions and the refusals English. Which characters a text answer may keep.
TEST(Library, TextsInTheLanguageChosen) {
  gustlife::add_catalog_folder(
      (std::filesystem::path(GUSTLIFE_EXE).parent_path() / "locale").string());
  EXPECT_EQ(gustlife::question_subject(4), "площадь крыла");
  EXPECT_FALSE(gustlife::set_language("de"));
  EXPECT_EQ(gustlife::language(), "ru");
  ASSERT_TRUE(gustlife::set_language("en"));
  EXPECT_EQ(gustlife::language(), "en");
  EXPECT_EQ(gustlife::question_subject(4), "wing area");
  EXPECT_EQ(gustlife::question_subject(18), "");
  gustlife::Answers a = band_split();
  a.SKR = -1;
  EXPECT_EQ(gustlife::calculate(a).refusals.at(0).message.find("Ответ"), std::string::npos);
  ASSERT_TRUE(gustlife::set_language("ru"));
  EXPECT_EQ(gustlife::calculate(a).refusals.at(0).message.find("Ответ"), 0u);
  for (const auto& [c, has] : {std::pair{U'Ж', true}, std::pair{U'a', true},
                               std::pair{U'\u20AC', false}, std::pair{U'\u2603', false}})
    EXPECT_EQ(gustlife::has_cp866(c), has) << static_cast<unsigned>(c);
}

TEST(Library, CalculationsOnManyThreadsAgree) {
  const std::string want = gustlife::classic_report(gustlife::calculate(band_split()));
  std::vector<std::string> got(8);
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < got.size(); ++k)
    threads.emplace_back(
        [&got, k] { got[k] = gustlife::classic_report(gustlife::calculate(band_split())); });
  for (auto& t : threads) t.join();
  for (const std::string& g : got) EXPECT_EQ(g, want);
}

TEST(Library, TextsAreUtf8AndCutToTheirFields) {
  gustlife::Answers a = band_split();
  a.NAME = "Константинопольский-Петров";  // 26 characters, 20 kept
  a.TPS = "Ту-154☃";                      // the snowman has no CP866 code
  const std::string report =
      gustlife::classic_report(gustlife::calculate(a), gustlife::Encoding::kUtf8);
  EXPECT_NE(report.find("  Константинопольский-\r\n"), std::string::npos);
  EXPECT_NE(report.find("Ту-154?\r\n"), std::string::npos);
}

// The codes a run ends with are the enum's, each with words of its own; every code that a failure
// of the system maps to is one of them, and the program's help lists each.
TEST(ErrorCodes, EveryCodeHasItsWordsAndTheSystemsFailuresMapToThem) {
  std::set<std::string_view> words;
  for (const ErrorCode c : kErrorCodes) {
    EXPECT_FALSE(error_message(c).empty()) << static_cast<int>(c);
    EXPECT_TRUE(words.insert(error_message(c)).second) << static_cast<int>(c);
  }
  EXPECT_EQ(error_message(static_cast<ErrorCode>(7)), "");
  const auto known = [](int code) {
    for (const ErrorCode c : kErrorCodes)
      if (static_cast<int>(c) == code) return true;
    return false;
  };
  for (int err = 0; err < 140; ++err)
    for (const auto op :
         {run_error::IoOp::kCreate, run_error::IoOp::kWrite, run_error::IoOp::kRead})
      EXPECT_TRUE(known(run_error::io_code(err, op))) << "errno " << err;
  const auto help = testing_support::run_program(std::filesystem::temp_directory_path(), "",
                                                 testing_support::with_args({"--help"}));
  for (const ErrorCode c : kErrorCodes)
    EXPECT_NE(help.console.find(std::to_string(static_cast<int>(c))), std::string::npos)
        << static_cast<int>(c);
}

// The answers' table names each of the seventeen answers once, by symbol, question and member
// alike: a member given twice or a question out of place reads or shows one answer for another.
TEST(Questions, EveryAnswerHasOneSymbolOneQuestionAndOneMember) {
  std::set<std::string_view> symbols;
  for (int k = 1; k <= 17; ++k) {
    const std::string_view symbol = answer_symbol(k);
    EXPECT_TRUE(symbols.insert(symbol).second) << symbol;
    EXPECT_EQ(question_of(symbol), k) << symbol;
    EXPECT_FALSE(answer_subject(k).empty()) << k;
  }
  EXPECT_EQ(answer_symbol(0), "");
  EXPECT_EQ(answer_symbol(18), "");
  EXPECT_EQ(question_of("sn1"), 0);  // exact case
  // Each member once, at the question of its symbol; PRM just before the real answer that
  // follows it.
  Answers a;
  int next = 1;
  for (const TextAnswer& t : kTextAnswers) {
    EXPECT_EQ(t.question, next++);
    EXPECT_EQ(symbol_of(t.field), t.symbol);
    a.*t.field = std::string(t.symbol);
  }
  for (const RealAnswer& q : kRealAnswers) {
    if (follows_material(q)) {
      EXPECT_EQ(kMaterialQuestion, next++);
    }
    EXPECT_EQ(q.question, next++) << q.symbol;
    EXPECT_EQ(symbol_of(q.field), q.symbol);
    EXPECT_EQ(question_of(q.field), q.question);
    a.*q.field = q.question;
  }
  EXPECT_EQ(next, 18);
  EXPECT_EQ(symbol_of(&Answers::PRM), kMaterialSymbol);
  EXPECT_EQ(question_of(&Answers::PRM), kMaterialQuestion);
  EXPECT_EQ(a.NAME, "NAME");
  EXPECT_EQ(a.TPS, "TPS");
  EXPECT_EQ(a.SKR, 4);
  EXPECT_EQ(a.KEF, 15);
  EXPECT_EQ(a.SN1, 17);
}

// The ABI policy kept: the layouts of inline namespace v1, as built here (x86-64). A change of
// any of them needs the namespace renamed (include/gustlife/answers.h), and this table with it.
TEST(Abi, TheLayoutsOfTheInlineNamespaceAreTheOnesItNames) {
  ASSERT_NE(std::string(typeid(Result).name()).find("8gustlife2v1"), std::string::npos)
      << "the namespace was renamed: record the layouts of the new one here";
  EXPECT_EQ(sizeof(Answers), 208u);
  EXPECT_EQ(sizeof(AnswerReading), 264u);
  EXPECT_EQ(sizeof(ParsedAnswers), 256u);
  EXPECT_EQ(sizeof(ParsedAnswer), 96u);
  EXPECT_EQ(sizeof(Refusal), 40u);
  EXPECT_EQ(sizeof(Regime), 80u);
  EXPECT_EQ(sizeof(CurvePoint), 32u);
  EXPECT_EQ(sizeof(Result), 768u);
  EXPECT_EQ(sizeof(TextAnswer), 56u);
  EXPECT_EQ(sizeof(RealAnswer), 88u);
  EXPECT_EQ(sizeof(ErrorCode), sizeof(int));
  EXPECT_EQ(sizeof(AnswerRule), sizeof(int));
  EXPECT_EQ(sizeof(AnswerProblem), sizeof(int));
  // gustlife/flights.h
  EXPECT_EQ(sizeof(Flight), 872u);
  EXPECT_EQ(sizeof(FlightInput), 312u);
  EXPECT_EQ(sizeof(ResultColumn), 40u);
  EXPECT_EQ(sizeof(SweepRange), 32u);
  EXPECT_EQ(sizeof(SweepPoint), 240u);
  EXPECT_EQ(sizeof(Stress), 24u);
  EXPECT_EQ(sizeof(StressSolution), 96u);
  EXPECT_EQ(sizeof(Recalculation), sizeof(void*));
  EXPECT_EQ(sizeof(JsonTables), sizeof(int));
  EXPECT_EQ(sizeof(StressSolution::Outcome), sizeof(int));
}

}  // namespace

}  // namespace gustlife
