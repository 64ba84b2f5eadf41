// The input dialogue.
//
// Each question writes its prompt without a line end, so that the answer is typed on the same
// line, reads its answer, and discards the rest of the answer's line: a line answers exactly one
// question ("3 4" gives 3, and the 4 is lost).
#include "driver/dialogue.h"

#include <exception>

#include "output/encoding/code_page.h"
#include "output/encoding/cp866.h"
#include "output/errors/code_sites.h"
#include "output/errors/run_error.h"
#include "output/forms/text_line.h"

namespace gustlife::driver {
namespace {

struct TextQuestion {
  std::string_view prompt;
  std::string CalcState::*field;
  std::size_t size;
};

struct RealQuestion {
  std::string_view prompt;
  double CalcState::*field;
};

constexpr TextQuestion kTextQuestions[] = {
    {"Ваша фамилия   "_866, &CalcState::NAME, 20},
    {"Дата   "_866, &CalcState::DATE, 10},
    {"Тип самолета   "_866, &CalcState::TPS, 10},
};

// Questions 4 to 15.
constexpr RealQuestion kRealQuestions[] = {
    {"Площадь крыла, м2 = "_866, &CalcState::SKR},
    {"Производная коэффициента подъемной силы по углу атаки, 1/рад = "_866, &CalcState::CYA},
    {"Максимальный (взлетный) вес самолета, т = "_866, &CalcState::GO0},
    {"Минимальный вес самолета в типовом полете,т = "_866, &CalcState::GOK},
    {"Высота крейсерского полета, км = "_866, &CalcState::HC},
    {"Скорость крейсерского полета, км/час = "_866, &CalcState::VC},
    {"Время набора высоты, час = "_866, &CalcState::TNAB},
    {"Время крейсерского полета, час = "_866, &CalcState::TKR},
    {"Время снижения, час = "_866, &CalcState::TCN},
    {"Суммарный коэффициент надежности= "_866, &CalcState::NNAD},
    {"Эксплуатационная перегрузка  ny=  "_866, &CalcState::NYEXP},
    {"Эффективный коэффициент концентрации напряжений= "_866, &CalcState::KEF},
};

// Subjects of the questions, for messages about them.
constexpr std::string_view kSubjects[18] = {
    "",
    "фамилия"_866,
    "дата"_866,
    "тип самолета"_866,
    "площадь крыла"_866,
    "производная Су по углу атаки"_866,
    "максимальный (взлетный) вес"_866,
    "минимальный вес в типовом полете"_866,
    "высота крейсерского полета"_866,
    "скорость крейсерского полета"_866,
    "время набора высоты"_866,
    "время крейсерского полета"_866,
    "время снижения"_866,
    "суммарный коэффициент надежности"_866,
    "эксплуатационная перегрузка"_866,
    "коэффициент концентрации напряжений"_866,
    "признак материала"_866,
    "номинальное напряжение"_866,
};

constexpr std::string_view kMaterialLine =
    "Признак материала, 1 - обшивка Д16АТ, 2 - лонжерон Д16чТ, 3 - стрингер Д16Т,"_866;
constexpr std::string_view kMaterialPrompt = "4 - сталь 30ХГСА; 5 - титан ВТ-20;  Prm = "_866;
constexpr std::string_view kStressPrompt =
    "Номинальное напряжение при единичной перегрузке,  МПа =   "_866;

// Keeps `asking` at the question's number while it is asked, and warns after it when its answer
// had a character replaced.
class Asking {
 public:
  Asking(int k, int* asking, io::AnswerReader& in, io::Diagnostics* warnings)
      : frame_(site::question(k)), k_(k), in_(in), warnings_(warnings), before_(in.replaced()) {
    if (asking) *asking = k;
  }
  ~Asking() {
    if (warnings_ && in_.replaced() != before_ && std::uncaught_exceptions() == 0)
      warnings_->line(text::Line()
                          .text("gustlife: предупреждение: в ответе на вопрос "_866)
                          .integer(k_, 0)
                          .text(" (")
                          .text(question_subject(k_))
                          .text(") символ без кода CP866 заменен на \"?\"."_866)
                          .str());
  }
  Asking(const Asking&) = delete;
  Asking& operator=(const Asking&) = delete;

 private:
  run_error::Frame frame_;
  int k_;
  io::AnswerReader& in_;
  io::Diagnostics* warnings_;
  std::size_t before_;
};

}  // namespace

gustlife::Answers answers_of(const CalcState& s) {
  return {cp866::to_utf8(s.NAME),
          cp866::to_utf8(s.DATE),
          cp866::to_utf8(s.TPS),
          s.SKR,
          s.CYA,
          s.GO0,
          s.GOK,
          s.HC,
          s.VC,
          s.TNAB,
          s.TKR,
          s.TCN,
          s.NNAD,
          s.NYEXP,
          s.KEF,
          s.PRM,
          s.SN1};
}

std::string_view question_subject(int k) {
  return k >= 1 && k <= 17 ? kSubjects[k] : std::string_view();
}

void ask_questions(CalcState& s, io::AnswerReader& in, io::ConsoleOut& con, int* asking,
                   io::Diagnostics* warnings) {
  int k = 0;
  for (const TextQuestion& q : kTextQuestions) {
    Asking a(++k, asking, in, warnings);
    con.prompt(q.prompt);
    s.*q.field = in.read_text(q.size);
    in.skip_line();
  }
  for (const RealQuestion& q : kRealQuestions) {
    Asking a(++k, asking, in, warnings);
    con.prompt(q.prompt);
    s.*q.field = in.read_real();
    in.skip_line();
  }
  {
    Asking a(16, asking, in, warnings);
    con.line(kMaterialLine);
    con.prompt(kMaterialPrompt);
    s.PRM = in.read_integer();
    in.skip_line();
  }
  {
    Asking a(17, asking, in, warnings);
    con.prompt(kStressPrompt);
    s.SN1 = in.read_real();
    in.skip_line();
  }
}

}  // namespace gustlife::driver
