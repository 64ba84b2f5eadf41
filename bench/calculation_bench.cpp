// Time of the whole calculation of one flight, one call: the atmosphere constants, then every
// stage after the dialogue (material, flight profile, gust response and damage of every regime, the
// total, the worst cases, the exceedance fit, the ground-air-ground cycle and the life).
//
// The answers are read once at setup by the program's own dialogue from the example answer file
// (console text captured in memory). Each iteration starts from a fresh record holding only those
// answers, as a run does after the dialogue; BM_FreshRecord times that copy alone.
//
// BM_SweepRow times a row of a sweep over one answer, in the record the sweep calculates in.
//
// BM_CalculationDirect times the same calculation the direct way, with the same results: the knee
// of the material curve evaluated in every call of DOL and every ground-air-ground level tested
// in turn (CalcOptions' knee_per_call and linear_level_search), as the calculation first did.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "answered.h"
#include "api/recalculation.h"
#include "bench_files.h"
#include "common/calc_state.h"
#include "driver/calculation.h"

using namespace gustlife;  // NOLINT(google-build-using-namespace)

namespace {

using bench_support::answered;

void calculation(benchmark::State& state, const char* file, int regimes, bool direct) {
  auto answers = answered(file);
  if (!answers) {
    state.SkipWithError("answer file not found");
    return;
  }
  const CalcOptions how{.knee_per_call = direct, .linear_level_search = direct};
  auto s = std::make_unique<CalcState>();
  for (auto _ : state) {
    *s = *answers;
    driver::calculate(*s, how);
    benchmark::DoNotOptimize(s->TRES);
    benchmark::ClobberMemory();
  }
  if (s->KJ != regimes) state.SkipWithError("unexpected number of regimes");
  state.counters["regimes"] = s->KJ;
}

void BM_Calculation(benchmark::State& state, const char* file, int regimes) {
  calculation(state, file, regimes, false);
}

void BM_CalculationDirect(benchmark::State& state, const char* file, int regimes) {
  calculation(state, file, regimes, true);
}

void BM_FreshRecord(benchmark::State& state) {
  const auto answers = answered("cruise_12km.txt");
  if (!answers) {
    state.SkipWithError("answer file not found");
    return;
  }
  auto s = std::make_unique<CalcState>();
  for (auto _ : state) {
    *s = *answers;
    benchmark::DoNotOptimize(s.get());
    benchmark::ClobberMemory();
  }
}

// A row of a sweep in a record that calculates on (gustlife::StagedRecord): each iteration
// changes one answer to the other of two values, so that the row forms again only the groups
// of stages that read it; `symbol` names the answer (SN1: the damage and the life; HC: all).
void BM_SweepRow(benchmark::State& state, const char* symbol, double gustlife::Answers::*field,
                 double other) {
  const gustlife::AnswerReading r =
      gustlife::read_answer_file(std::string(GUSTLIFE_EXAMPLES) + "/band_split_10km.txt");
  if (!r.read) {
    state.SkipWithError("answer file not found");
    return;
  }
  gustlife::Answers a = r.answers;
  const double values[2] = {a.*field, other};
  gustlife::StagedRecord record;
  int k = 0;
  for (auto _ : state) {
    a.*field = values[k ^= 1];
    if (!record.calculate(a).empty()) state.SkipWithError(symbol);
    benchmark::DoNotOptimize(record.record().TRES);
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(BM_SweepRow, SN1, "SN1", &gustlife::Answers::SN1, 90)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_SweepRow, HC, "HC", &gustlife::Answers::HC, 9)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Calculation, band_split_10km, "band_split_10km.txt", 11)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_CalculationDirect, band_split_10km, "band_split_10km.txt", 11)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Calculation, low_altitude_2_5km, "low_altitude_2_5km.txt", 12)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Calculation, cruise_12km, "cruise_12km.txt", 13)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FreshRecord)->Unit(benchmark::kMicrosecond);

}  // namespace
