// Whole runs with answers outside the domain of the calculation.
#include <gtest/gtest.h>

#include "output/encoding/cp866.h"
#include "support.h"

namespace gustlife {

using namespace testing_support;

namespace {

// Base input for the refusal table: each row there replaces one answer and leaves the others as
// they are, so the message can be traced to that answer alone.
const std::string kAnswers = example_answers("band_split_10km");

// The console after the last prompt: a line end, one line per broken rule, the closing line.
std::string refusal(std::initializer_list<std::string_view> rules) {
  // The program's last prompt has no line end of its own, so the expected tail has to open with
  // one.
  std::string out = "\r\n";
  for (std::string_view r : rules) out.append(r).append("\r\n");
  out.append("Расчет не выполнен: исправьте ответы и запустите программу снова."_866)
      .append("\r\n");
  return out;
}

// The tests cut the console text right after this string, so its trailing spaces count: without
// them the remaining tail would no longer start with the line end.
constexpr std::string_view kLastPrompt =
    "Номинальное напряжение при единичной перегрузке,  МПа =   "_866;

// Questions count from 1 in input order. The answer is kept as text because a value such as 1e400
// does not fit a double.
struct Refused {
  int question;
  const char* answer;
  std::string_view message;
};

TEST(OutOfDomain, EachAnswerIsRefusedWithItsRule) {
  const Refused cases[] = {
      {16, "0",
       "Ответ на вопрос 16 (признак материала) должен быть одним из кодов 1, 2, 3, 4, 5."_866},
      {16, "6",
       "Ответ на вопрос 16 (признак материала) должен быть одним из кодов 1, 2, 3, 4, 5."_866},
      {4, "0", "Ответ на вопрос 4 (площадь крыла) должен быть больше 0."_866},
      {10, "0", "Ответ на вопрос 10 (время набора высоты) должен быть больше 0."_866},
      {12, "-0.5", "Ответ на вопрос 12 (время снижения) должен быть больше 0."_866},
      {11, "-1", "Ответ на вопрос 11 (время крейсерского полета) не может быть меньше 0."_866},
      {13, "0", "Ответ на вопрос 13 (суммарный коэффициент надежности) должен быть больше 0."_866},
      {8, "-2", "Ответ на вопрос 8 (высота крейсерского полета) не может быть меньше 0."_866},
      {17, "0", "Ответ на вопрос 17 (номинальное напряжение) не может быть равен 0."_866},
      {5, "1e400",
       "Ответ на вопрос 5 (производная Су по углу атаки) лежит вне диапазона вещественных чисел."_866},
      {14, "-1e400",
       "Ответ на вопрос 14 (эксплуатационная перегрузка) лежит вне диапазона вещественных чисел."_866},
      {15, "-3",
       "Ответ на вопрос 15 (коэффициент концентрации напряжений) должен быть больше 0."_866},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(std::to_string(c.question) + " " + c.answer);
    TempDir dir;
    // Planted before the run, so that a refusal which truncated, replaced or removed the report
    // would show up in r.report.
    write_file(dir.path() / "kavrel.out", "old report\r\n");
    ProgramRun r = run_program(dir.path(), with_answer(kAnswers, c.question, c.answer));
    EXPECT_EQ(r.exit_code, 65);
    const std::size_t end = r.console.find(kLastPrompt);
    // Must stop the case here: npos plus the prompt's length wraps round to length - 1, and the
    // comparison below would start at a meaningless offset.
    ASSERT_NE(end, std::string::npos);
    EXPECT_EQ(r.console.substr(end + kLastPrompt.size()), refusal({c.message}));
    EXPECT_EQ(r.report, "old report\r\n");  // a refused run leaves the earlier report
  }
}

// The fourth answer is already bad, yet the messages are expected after the last prompt: all 17
// answers are read first, then every broken rule is listed, not just the first.
TEST(OutOfDomain, EveryBrokenRuleIsNamedInQuestionOrder) {
  TempDir dir;
  // A negative area, a zero climb time, material 9 and a zero stress.
  ProgramRun r = run_program(
      dir.path(), "Ivanov\n2026\nTu\n-200\n5\n100\n70\n10\n800\n0\n3\n0.5\n4\n2.5\n3\n9\n0\n");
  EXPECT_EQ(r.exit_code, 65);
  const std::size_t end = r.console.find(kLastPrompt);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(
      r.console.substr(end + kLastPrompt.size()),
      refusal(
          {"Ответ на вопрос 4 (площадь крыла) должен быть больше 0."_866,
           "Ответ на вопрос 10 (время набора высоты) должен быть больше 0."_866,
           "Ответ на вопрос 16 (признак материала) должен быть одним из кодов 1, 2, 3, 4, 5."_866,
           "Ответ на вопрос 17 (номинальное напряжение) не может быть равен 0."_866}));
}

// Counting the input lines, answers 8 and 11 are the zeros, 14 is -2.5 and 17 is -80.
TEST(OutOfDomain, LimitsOfTheDomainAreAccepted) {
  // A cruise altitude and a cruise time of exactly 0 lie inside the domain; so does a negative
  // stress or load factor.
  TempDir dir;
  ProgramRun r = run_program(
      dir.path(), "Ivanov\n2026\nTu\n200\n5\n100\n70\n0\n800\n0.5\n0\n0.5\n4\n-2.5\n3\n1\n-80\n");
  EXPECT_EQ(r.exit_code, 0) << r.console;
  // Exit code 0 alone is not enough; the console must also be free of this mark.
  EXPECT_EQ(r.console.find("н/о"_866), std::string::npos);
}

}  // namespace

}  // namespace gustlife
