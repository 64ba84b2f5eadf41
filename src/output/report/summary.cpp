// The ten-line result summary, written from its description (report_lines.h).
#include "output/report/summary.h"

#include <iterator>

#include "output/encoding/cp866.h"
#include "output/language/language.h"
#include "output/report/report_lines.h"
#include "output/report/report_writer.h"

namespace gustlife::report {
namespace {

constexpr std::string_view kZvzUndefined =
    "н/о: перегрузка цикла ЗВЗ больше 3.5 (вне диапазона поиска); цикл ЗВЗ, Dpol, Tres и Sekv "
    "не определены"_866;
constexpr std::string_view kFitUndefined =
    "н/о: закон превышения приращений перегрузок по рассчитанной кривой не определен; c и Fo не "
    "вычислены"_866;

}  // namespace

void write_summary(const CalcState& s, io::LineSink& out) {
  write_lines(s, out, std::begin(kSummary), std::end(kSummary));
  // Results that the calculation could not define are shown as "н/о"; say why.
  if (s.ZVZUNDEF) out.line(lang::tr866(kZvzUndefined));
  if (s.FITUNDEF) out.line(lang::tr866(kFitUndefined));
}

void write_summary(const gustlife::Result& r, io::LineSink& out) {
  write_lines(r, out, std::begin(kSummary), std::end(kSummary));
  if (r.gag_undefined) out.line(lang::tr866(kZvzUndefined));
  if (r.fit_undefined) out.line(lang::tr866(kFitUndefined));
}

}  // namespace gustlife::report
