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

// The same calculation in a record of the caller's: `record` must be as a new record is, apart
// from the seventeen answers, which this writes over. Returns the broken rules (the record then
// holds only the answers) or none (the record holds the calculated flight). The console program
// calculates in its dialogue's record, which is new apart from the answers it holds: a second
// record would cost the run its 19 pages, each touched first by zeroing it.
std::vector<Refusal> calculate_into(const Answers& answers, CalcState& record);

}  // namespace gustlife
