// What the run shows on the console besides the dialogue: the banner, the refusal of answers
// outside the domain, and the result summary.
#pragma once

#include <string>
#include <vector>

#include "common/calc_state.h"
#include "driver/domain_check.h"
#include "output/system/console.h"

namespace gustlife::driver {

// Nine lines: the program's title in three lines, an empty line, the authorship block, two empty
// lines.
void show_banner(io::ConsoleOut& con);

// An empty line, one line per broken rule, and the line that says the calculation was not done.
void show_refusal(const std::vector<BrokenRule>& broken, io::ConsoleOut& con);

// The refusal's first part alone: the empty line and one line per broken rule.
void show_broken_rules(const std::vector<BrokenRule>& broken, io::ConsoleOut& con);

// The refusal's last line: the calculation was not done.
void show_not_done(io::ConsoleOut& con);

// The offer to answer the questions of the broken rules again, without a line end:
//   Ответить на вопросы 4, 6 еще раз? (Enter - да, н - нет)
void offer_again(const std::vector<int>& questions, io::ConsoleOut& con);

// Ten lines: gust damage DC, life TRES, design stress SDIR, equivalent stress SEKV; the damage per
// flight DPOL and of the ground-air-ground cycle DZVZ with its stresses and load factor; the fitted
// exceedance law C1, FO1 and the reliability coefficient NNAD. Then one line for each result that
// is not defined, saying why.
void show_summary(const CalcState& s, io::ConsoleOut& con);

}  // namespace gustlife::driver
