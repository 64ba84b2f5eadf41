// The record behind gustlife::Recalculation and the stress search: a record that calculates one
// flight after another and forms again only what the changed answers reach, the Result of a
// calculated record with or without its tables, and its classic report.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/calc_state.h"
#include "gustlife/gustlife.h"

namespace gustlife {

// The results of a calculated record as the computed Result for `answers`, as calculate() gives
// it; without `tables` its tables (regimes, classes, matrices, curve), which the CSV rows never
// read, stay empty.
Result result_of(const Answers& answers, const CalcState& record, bool tables);

// The classic report of a calculated record, as classic_report gives it for its Result.
std::string report_text(const CalcState& record, Encoding encoding);

// A record that calculates one flight after another and forms again only what the answers that
// changed since the last flight reach (driver::first_changed), to the same bits as a new
// calculation: the rows of a sweep over the stress share the profile, the gust counts, the
// exceedance law and the cycle's level. One per thread.
//   StagedRecord r;
//   r.calculate(a);  a.SN1 = 90;  r.calculate(a);   // the second forms the damage and the life
class StagedRecord {
 public:
  StagedRecord();
  ~StagedRecord();
  StagedRecord(const StagedRecord&) = delete;
  StagedRecord& operator=(const StagedRecord&) = delete;

  // As calculate() does: the broken rules, or none and record() then holds the calculated flight
  // until the next call.
  std::vector<Refusal> calculate(const Answers& answers);
  const CalcState& record() const { return *record_; }

  // How many calls formed every stage (the others reused some); for the tests and benchmarks.
  long full_calculations() const { return full_; }

 private:
  std::unique_ptr<CalcState> record_;
  bool calculated_ = false;  // the record holds a calculated flight
  long full_ = 0;
};

}  // namespace gustlife
