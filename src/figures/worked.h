// The section "Ход расчета" of the page: the calculation of this flight step by step, each step as
// its formula (MathML), the formula with this flight's numbers, and the result with its unit and
// symbol; then the life's sensitivity to each numeric answer with a sorted bar chart.
//
// Every number is the calculation's own value: the results are the Result's and the record's
// fields, the values that live only inside a stage (the alleviation factor of a regime, the
// stresses of one cell, the times at which the climb passes a band boundary) come from the stage
// itself run again on a copy of the record, or are evaluated as the stage evaluates them. Numbers
// taken into a formula carry 9 significant digits (the fit's sums 12), or fewer when a shorter
// decimal is the number exactly (an answer "100", not "100.000000"); results carry 6; where the
// report prints a value its form is shown beside it. The markup is well-formed XML (so a test
// reads it as such): a step is <div class="step">, its formula <math class="formula">, the
// numbers put in <math class="sub">, the result <math class="res">; a number of the calculation
// is marked class="n" (and data-exact="1" when its digits are all of it), a constant of the
// formula is a plain <mn>.
#pragma once

#include <string>
#include <vector>

#include "gustlife/gustlife.h"

namespace gustlife::figures {

// One step of the section as an exercise asks it: its id ("s7", numbered in the page's order, the
// id of its element on the page), the section's markup since the step before (headings, notes),
// its title, formula and substituted numbers (MathML content), the calculation's result and the
// power of ten of the last digit the page shows it with (145.766 -> -3), and the step whole as
// the page shows it. The long sums, the fit and the level search are not asked but shown.
struct WorkedStep {
  std::string id, before, title, formula, numbers, unit, symbol, whole;
  double result = 0;
  int last_digit = 0;
  bool by_hand = true;
};

// The steps of the section of worked_section(r), in its order.
std::vector<WorkedStep> worked_steps(const gustlife::Result& r);

// The section of a calculated flight, following its most damaging regime and cell; with `follow`
// 1..KJ, that regime and its most damaging class instead (for a check of every regime's steps).
std::string worked_section(const gustlife::Result& r, int follow = 0);

}  // namespace gustlife::figures
