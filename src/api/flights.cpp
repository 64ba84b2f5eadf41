// The face of many flights: a flight's row from its answers, the calculation that reuses its
// stages, the number of threads.
#include "gustlife/flights.h"

#include <thread>
#include <utility>

#include "api/recalculation.h"

namespace gustlife {
inline namespace v1 {

// StagedRecord deletes its copying and so has no moves; held behind a pointer, it lets a
// Recalculation be moved by handing over the pointer alone.
struct Recalculation::Record {
  StagedRecord staged;
  bool computed = false;  // the last flight was calculated, not refused
};

Recalculation::Recalculation() : record_(std::make_unique<Record>()) {}
// Defaulted here, where Record is complete, as deleting through the unique_ptr needs. A moved-from
// object has no record and must be assigned one before further use.
Recalculation::~Recalculation() = default;
Recalculation::Recalculation(Recalculation&&) noexcept = default;
Recalculation& Recalculation::operator=(Recalculation&&) noexcept = default;

Result Recalculation::calculate(const Answers& answers, bool tables) {
  std::vector<Refusal> refusals = record_->staged.calculate(answers);
  // Set before either return, so that after a refusal classic_report gives an empty text instead
  // of reporting a record that holds only answers.
  record_->computed = refusals.empty();
  if (record_->computed) return result_of(answers, record_->staged.record(), tables);
  Result r;
  r.answers = answers;
  r.refusals = std::move(refusals);
  return r;
}

std::string Recalculation::classic_report(Encoding encoding) const {
  if (!record_->computed) return {};
  return report_text(record_->staged.record(), encoding);
}

long Recalculation::full_calculations() const noexcept {
  return record_->staged.full_calculations();
}

FlightInput input_of(std::string label, AnswerReading reading) {
  FlightInput in;
  in.label = std::move(label);
  // A failed reading passes on only its code and cause; the answers keep their defaults.
  if (reading.read) {
    in.answers = std::move(reading.answers);
  } else {
    in.code = reading.code;
    in.cause = std::move(reading.cause);
  }
  return in;
}

Flight calculated(FlightInput input, Recalculation& calc, bool tables) {
  Flight f;
  f.label = std::move(input.label);
  f.code = input.code;
  f.cause = std::move(input.cause);
  f.warning = std::move(input.warning);
  // A nonzero code skips the calculation, so calc keeps its last flight and the stages to reuse.
  if (f.code == 0) f.result = calc.calculate(input.answers, tables);
  return f;
}

int threads_for(int jobs) {
  if (jobs > 0) return jobs;
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown.
  return cores == 0 ? 1 : static_cast<int>(cores);
}

}  // namespace v1
}  // namespace gustlife
