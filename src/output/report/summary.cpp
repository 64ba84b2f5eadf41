// The ten-line result summary.
#include "output/report/summary.h"

#include "output/encoding/cp866.h"
#include "output/forms/text_line.h"
#include "output/language/language.h"

namespace gustlife::report {
namespace {

using text::Line;

constexpr std::string_view kZvzUndefined =
    "н/о: перегрузка цикла ЗВЗ больше 3.5 (вне диапазона поиска); цикл ЗВЗ, Dpol, Tres и Sekv "
    "не определены"_866;
constexpr std::string_view kFitUndefined =
    "н/о: закон превышения приращений перегрузок по рассчитанной кривой не определен; c и Fo не "
    "вычислены"_866;

}  // namespace

void write_summary(const CalcState& s, io::LineSink& out) {
  out.line(
      Line().blanks(10).text(lang::tr866("НАГРУЗКИ ПРИ ПОЛЕТЕ В НЕСПОКОЙНОМ ВОЗДУХЕ"_866)).str());
  out.line(Line()
               .blanks(1)
               .text(lang::tr866(
                   "Суммарное повреждение элемента с учетом наработки на профилях полета"_866))
               .str());
  out.line(Line()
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
  out.line(
      Line()
          .blanks(1)
          .text(lang::tr866("Повреждение от спектра маневренных нагрузок на профилях полета"_866))
          .str());
  out.line(
      Line().blanks(1).text(lang::tr866("max и min напряжения  и перегрузка цикла ЗВЗ"_866)).str());
  out.line("          Dpol           dzvz        Szvzmax   Szvzmin   nyzvz");
  out.line(Line()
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
  out.line(lang::tr866(
      "Параметры интегрального повторения приращ. перегрузок, коэффициент надежности"_866));
  out.line(Line()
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
  out.line(" ");
  // Results that the calculation could not define are shown as "н/о"; say why.
  if (s.ZVZUNDEF) out.line(lang::tr866(kZvzUndefined));
  if (s.FITUNDEF) out.line(lang::tr866(kFitUndefined));
}

}  // namespace gustlife::report
