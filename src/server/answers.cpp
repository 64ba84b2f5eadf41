// The seventeen answers of a web client, read one by one by the dialogue's rules.
#include "server/answers.h"

#include <algorithm>

#include "driver/failure_texts.h"
#include "gustlife/gustlife.h"
#include "gustlife/questions.h"
#include "output/encoding/code_page.h"
#include "output/language/language.h"
#include "server/texts.h"

namespace gustlife::server {
namespace {

// A text of the form or of JSON must be one line, as the dialogue reads it.
bool one_line(std::string_view t) {
  return t.find_first_of("\r\n\x1a") == std::string_view::npos;
}

bool blank(std::string_view t) {
  return std::all_of(t.begin(), t.end(),
                     [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

// Reads answer k from its text alone, as the dialogue reads its line; the message when it cannot.
std::string read_one(int k, const std::string& text, int* code, std::string* cause) {
  const Question& q = kQuestionTable[static_cast<std::size_t>(k - 1)];
  if (!cp866::valid_utf8(text))
    return lang::said(
        "ответ не в кодировке UTF-8: страница отправляет ответы в UTF-8, другие кодировки "
        "(например CP866) не читаются");
  if (!one_line(text)) return lang::said("ответ должен быть одной строкой");
  if (q.kind == kText) return {};
  if (blank(text))
    return q.kind == kInteger ? lang::said("нет ответа: нужен код материала 1..5")
                              : lang::said("нет ответа: нужно число, десятичная точка: 1.5");
  const ParsedAnswer a = parse_answer(k, text, true);
  if (a) return {};
  if (*code == 0) {
    *code = static_cast<int>(a.problem == AnswerProblem::kOutOfRange ? ErrorCode::kOutOfRange
                                                                     : ErrorCode::kMalformedAnswer);
    *cause = cp866::to_utf8(driver::answer_failure(a.problem, a.token, 0, k));
  }
  return "«" + cp866::to_utf8(a.token) + "»: " + cp866::to_utf8(driver::expected_answer(a.problem));
}

}  // namespace

namespace {

// What the web form says of each question beside the answers' table: the question as the form
// asks it and the rule the form hints.
struct Shown {
  std::string_view text;
  std::string_view hint;
};

constexpr std::array<Shown, kQuestions> kShown = {{
    {"Ваша фамилия", "текст, до 20 знаков"},
    {"Дата", "текст, до 10 знаков: 24.12.2026"},
    {"Тип самолета", "текст, до 10 знаков: Ту-154"},
    {"Площадь крыла", "больше 0; десятичная точка: 1.5"},
    {"Производная коэффициента подъемной силы по углу атаки", "больше 0; десятичная точка: 1.5"},
    {"Максимальный (взлетный) вес самолета", "больше 0; десятичная точка: 1.5"},
    {"Минимальный вес самолета в типовом полете", "больше 0; десятичная точка: 1.5"},
    {"Высота крейсерского полета", "0 или больше; десятичная точка: 1.5"},
    {"Скорость крейсерского полета", "больше 0; десятичная точка: 1.5"},
    {"Время набора высоты", "больше 0; десятичная точка: 1.5"},
    {"Время крейсерского полета", "0 или больше; десятичная точка: 1.5"},
    {"Время снижения", "больше 0; десятичная точка: 1.5"},
    {"Суммарный коэффициент надежности", "больше 0; десятичная точка: 1.5"},
    {"Эксплуатационная перегрузка nʸ", "десятичная точка: 1.5"},
    {"Эффективный коэффициент концентрации напряжений", "больше 0; десятичная точка: 1.5"},
    {"Признак материала", "код 1..5"},
    {"Номинальное напряжение при единичной перегрузке", "не 0; десятичная точка: 1.5"},
}};

// The symbol, the subject, the unit, the kind and the size of a text from the answers' table, and
// the form's own columns.
constexpr std::array<Question, kQuestions> questions() {
  std::array<Question, kQuestions> out{};
  for (int k = 1; k <= kQuestions; ++k) {
    Question& q = out[static_cast<std::size_t>(k - 1)];
    const Shown& s = kShown[static_cast<std::size_t>(k - 1)];
    q.subject = answer_subject(k);
    q.text = s.text;
    q.hint = s.hint;
  }
  for (const TextAnswer& a : kTextAnswers) {
    Question& q = out[static_cast<std::size_t>(a.question - 1)];
    q.symbol = a.symbol;
    q.kind = kText;
    q.size = static_cast<int>(a.size);
  }
  for (const RealAnswer& a : kRealAnswers) {
    Question& q = out[static_cast<std::size_t>(a.question - 1)];
    q.symbol = a.symbol;
    q.unit = a.shown;
    q.kind = kReal;
  }
  Question& material = out[static_cast<std::size_t>(kMaterialQuestion - 1)];
  material.symbol = kMaterialSymbol;
  material.kind = kInteger;
  return out;
}

}  // namespace

constinit const std::array<Question, kQuestions> kQuestionTable = questions();

const std::array<std::string_view, 5> kMaterials = {"обшивка Д16АТ", "лонжерон Д16чТ",
                                                    "стрингер Д16Т", "сталь 30ХГСА", "титан ВТ-20"};

const std::array<std::string_view, kQuestions> kExample = {
    "Ivanov", "22.12.2026", "Tu-154", "200", "5",   "100", "70", "10", "800",
    "0.5",    "3",          "0.5",    "4",   "2.5", "3",   "2",  "80"};

Typed typed_from_fields(const std::vector<std::pair<std::string, std::string>>& fields) {
  Typed t;
  std::array<int, kQuestions> seen{};
  for (const auto& [key, value] : fields) {
    const int k = question_of(key);
    if (k == 0) continue;
    const auto i = static_cast<std::size_t>(k - 1);
    if (++seen[i] == 1) t.text[i] = value;
  }
  for (std::size_t i = 0; i < seen.size(); ++i) {
    if (seen[i] == 0) t.problem[i] = lang::said("ответ не передан");
    if (seen[i] > 1)
      t.problem[i] = lang::filled("ответ передан {} раза, нужен один", {std::to_string(seen[i])});
  }
  return t;
}

Checked check(const Typed& typed) {
  Checked c;
  bool all = true;
  for (int k = 1; k <= kQuestions; ++k) {
    const auto i = static_cast<std::size_t>(k - 1);
    c.message[i] =
        typed.problem[i].empty() ? read_one(k, typed.text[i], &c.code, &c.cause) : typed.problem[i];
    if (!c.message[i].empty()) all = false;
  }
  if (!all) {
    // The readable answers are checked against the domain all the same, each unreadable one
    // standing in as the example's, so that every message comes at once.
    Typed stand_in = typed;
    for (std::size_t i = 0; i < stand_in.text.size(); ++i) {
      if (c.message[i].empty()) continue;
      stand_in.text[i] = kExample[i];
      stand_in.problem[i].clear();
    }
    const Checked rest = check(stand_in);
    for (std::size_t i = 0; i < c.message.size(); ++i)
      if (c.message[i].empty()) c.message[i] = rest.message[i];
    if (c.code == 0) {
      // Not a malformed answer but one missing, repeated or not in UTF-8: the dialogue's own
      // failure for an answer that cannot be read.
      c.code = 106;
      for (int k = 1; k <= kQuestions && c.cause.empty(); ++k)
        if (!c.message[static_cast<std::size_t>(k - 1)].empty())
          c.cause = lang::filled("ответ на вопрос {} ({}): {}",
                                 {std::to_string(k),
                                  lang::tr(kQuestionTable[static_cast<std::size_t>(k - 1)].subject,
                                           kQuestionTable[static_cast<std::size_t>(k - 1)].symbol),
                                  c.message[static_cast<std::size_t>(k - 1)]});
    }
    return c;
  }
  for (const std::string& t : typed.text) c.answers_file += cp866::from_utf8(t) + "\r\n";
  const gustlife::AnswerReading r = gustlife::read_answers(c.answers_file, false);
  if (!r.read) {  // every answer alone was read, so this is not expected; said all the same
    c.code = r.code;
    c.cause = r.cause;
    c.message[0] = r.cause;
    return c;
  }
  c.read = true;
  c.code = 0;
  c.cause.clear();
  c.result = gustlife::calculate(r.answers);
  for (const gustlife::Refusal& x : c.result.refusals)
    if (x.question >= 1 && x.question <= kQuestions) {
      std::string& m = c.message[static_cast<std::size_t>(x.question - 1)];
      if (!m.empty()) m += " ";
      m += x.message;
    }
  c.ok = c.result.computed();
  return c;
}

}  // namespace gustlife::server
