// The result summary that the classic run shows on the console and the library gives as text.
#pragma once

#include "common/calc_state.h"
#include "gustlife/answers.h"
#include "output/system/line_sink.h"

namespace gustlife::report {

// Ten lines: gust damage DC, life TRES, design stress SDIR, equivalent stress SEKV; the damage per
// flight DPOL and of the ground-air-ground cycle DZVZ with its stresses and load factor; the fitted
// exceedance law C1, FO1 and the reliability coefficient NNAD. Then one line for each result that
// is not defined, saying why.
void write_summary(const CalcState& s, io::LineSink& out);
// The same of a computed Result, read from it alone.
void write_summary(const gustlife::Result& r, io::LineSink& out);

}  // namespace gustlife::report
