// The input dialogue.
//
// Each question writes its prompt without a line end, so that the answer is typed on the same
// line, reads its answer, and discards the rest of the answer's line: a line answers exactly one
// question ("3 4" gives 3, and the 4 is lost).
#include "driver/dialogue.h"

#include "output/code_sites.h"
#include "output/cp866.h"
#include "output/run_error.h"

namespace driver {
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

constexpr std::string_view kMaterialLine =
    "Признак материала, 1 - обшивка Д16АТ, 2 - лонжерон Д16чТ, 3 - стрингер Д16Т,"_866;
constexpr std::string_view kMaterialPrompt = "4 - сталь 30ХГСА; 5 - титан ВТ-20;  Prm = "_866;
constexpr std::string_view kStressPrompt =
    "Номинальное напряжение при единичной перегрузке,  МПа =   "_866;

}  // namespace

void ask_questions(CalcState& s, io::AnswerReader& in, io::ConsoleOut& con) {
  int k = 0;
  for (const TextQuestion& q : kTextQuestions) {
    run_error::Frame f(site::question(++k));
    con.prompt(q.prompt);
    s.*q.field = in.read_text(q.size);
    in.skip_line();
  }
  for (const RealQuestion& q : kRealQuestions) {
    run_error::Frame f(site::question(++k));
    con.prompt(q.prompt);
    s.*q.field = in.read_real();
    in.skip_line();
  }
  {
    run_error::Frame f(site::question(16));
    con.line(kMaterialLine);
    con.prompt(kMaterialPrompt);
    s.PRM = in.read_integer();
    in.skip_line();
  }
  {
    run_error::Frame f(site::question(17));
    con.prompt(kStressPrompt);
    s.SN1 = in.read_real();
    in.skip_line();
  }
}

}  // namespace driver
