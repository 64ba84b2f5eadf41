// The calculation of gustlife::calculate() without the copies of its results into a Result: the
// record that the classic texts read and the broken rules. The console program takes this one,
// where a Result's tables would be made and never read (their allocations cost a whole run more
// than the copying itself: every page of memory touched first is a fault).
#pragma once

#include <memory>
#include <vector>

#include "common/calc_state.h"
#include "gustlife/gustlife.h"

namespace gustlife {

struct CalculatedRecord {
  std::vector<Refusal> refusals;           // in question order; empty when calculated
  std::shared_ptr<const CalcState> state;  // the calculated record; null when refused
};

CalculatedRecord calculate_record(const Answers& answers);

}  // namespace gustlife
