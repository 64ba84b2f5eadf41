// The console banner and the ten-line result summary.
#include "driver/console_texts.h"

#include "output/encoding/cp866.h"
#include "output/forms/text_line.h"
#include "output/language/language.h"
#include "output/report/authorship.h"

namespace gustlife::driver {
namespace {

using text::Line;

constexpr std::string_view kZvzUndefined =
    "н/о: перегрузка цикла ЗВЗ больше 3.5 (вне диапазона поиска); цикл ЗВЗ, Dpol, Tres и Sekv "
    "не определены"_866;
constexpr std::string_view kFitUndefined =
    "н/о: закон превышения приращений перегрузок по рассчитанной кривой не определен; c и Fo не "
    "вычислены"_866;

}  // namespace

void show_banner(io::ConsoleOut& con) {
  con.line(Line()
               .blanks(2)
               .text(lang::tr866(
                   "ПРОГРАММА ДЛЯ РАСЧЕТА РЕСУРСА КОНСТРУКЦИИ КРЫЛА НЕМАНЕВРЕННОГО САМОЛЕТА"_866))
               .str());
  con.line(
      Line().blanks(20).text(lang::tr866("С УЧЕТОМ ПРОФИЛЯ ТИПОВОГО ПОЛЕТА"_866)).blanks(1).str());
  con.line(Line().blanks(27).text(lang::tr866("(учебная версия)"_866)).str());
  con.line("");
  for (int k = 0; k < 3; ++k)
    con.line(report::authorship_line(lang::tr866(report::kAuthorshipTexts[k])));
  con.line("");
  con.line("");
}

void show_refusal(const std::vector<BrokenRule>& broken, io::ConsoleOut& con) {
  show_broken_rules(broken, con);
  show_not_done(con);
}

void show_broken_rules(const std::vector<BrokenRule>& broken, io::ConsoleOut& con) {
  con.line("");
  for (const BrokenRule& b : broken) con.line(b.text);
}

void show_not_done(io::ConsoleOut& con) {
  con.line(lang::tr866("Расчет не выполнен: исправьте ответы и запустите программу снова."_866));
}

void offer_again(const std::vector<int>& questions, io::ConsoleOut& con) {
  Line l;
  l.text(questions.size() == 1 ? lang::tr866("Ответить на вопрос "_866)
                               : lang::tr866("Ответить на вопросы "_866));
  for (std::size_t k = 0; k < questions.size(); ++k) {
    if (k > 0) l.text(", ");
    l.integer(questions[k], 0);
  }
  con.prompt(l.text(lang::tr866(" еще раз? (Enter - да, н - нет) "_866)).str());
}

void show_summary(const CalcState& s, io::ConsoleOut& con) {
  con.line(
      Line().blanks(10).text(lang::tr866("НАГРУЗКИ ПРИ ПОЛЕТЕ В НЕСПОКОЙНОМ ВОЗДУХЕ"_866)).str());
  con.line(Line()
               .blanks(1)
               .text(lang::tr866(
                   "Суммарное повреждение элемента с учетом наработки на профилях полета"_866))
               .str());
  con.line(Line()
               .blanks(10)
               .text("dc= ")
               .sci(s.DC, 12)
               .blanks(6)
               .text("Tres=")
               .fixed(s.TRES, 6, 0)
               .blanks(4)
               .text("Sdir=")
               .fixed(s.SDIR, 5, 2)
               .blanks(4)
               .text("Sekv=")
               .fixed(s.SEKV, 5, 2)
               .str());
  con.line(
      Line()
          .blanks(1)
          .text(lang::tr866("Повреждение от спектра маневренных нагрузок на профилях полета"_866))
          .str());
  con.line(
      Line().blanks(1).text(lang::tr866("max и min напряжения  и перегрузка цикла ЗВЗ"_866)).str());
  con.line("          Dpol           dzvz        Szvzmax   Szvzmin   nyzvz");
  con.line(Line()
               .blanks(6)
               .sci(s.DPOL, 12)
               .blanks(4)
               .sci(s.DZVZ, 12)
               .blanks(4)
               .fixed(s.SMAXZVZ, 4, 2)
               .blanks(4)
               .fixed(s.SMINZVZ, 4, 2)
               .blanks(4)
               .fixed(s.NYZVZ, 4, 3)
               .str());
  con.line(lang::tr866(
      "Параметры интегрального повторения приращ. перегрузок, коэффициент надежности"_866));
  con.line(Line()
               .blanks(6)
               .text("c=")
               .fixed(s.C1, 6, 3)
               .blanks(7)
               .text("Fo=")
               .fixed(s.FO1, 6, 2)
               .blanks(21)
               .text("Nnad=")
               .fixed(s.NNAD, 4, 1)
               .str());
  con.line(" ");
  // Results that the calculation could not define are shown as "н/о"; say why.
  if (s.ZVZUNDEF) con.line(lang::tr866(kZvzUndefined));
  if (s.FITUNDEF) con.line(lang::tr866(kFitUndefined));
}

}  // namespace gustlife::driver
