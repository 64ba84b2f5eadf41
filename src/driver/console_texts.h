// What the run shows on the console besides the dialogue: the banner and the result summary.
#pragma once

#include "common/calc_state.h"
#include "output/console.h"

// Nine lines: the program's title in three lines, an empty line, the authorship block, two empty
// lines.
void BANNER(ConsoleOut& con);

// Ten lines: gust damage DC, life TRES, design stress SDIR, equivalent stress SEKV; the damage per
// flight DPOL and of the ground-air-ground cycle DZVZ with its stresses and load factor; the fitted
// exceedance law C1, FO1 and the reliability coefficient NNAD.
void SUMMARY(const CalcState& s, ConsoleOut& con);
