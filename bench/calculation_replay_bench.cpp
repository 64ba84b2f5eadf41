// The calculation of one flight against the cost of its expl and logl calls alone: the calls of a
// calculation of band_split_10km are recorded with their arguments, in run order, and replayed by
// themselves, so that the ratio of the two times says what the calculation costs beyond the
// functions its formulas need. This program is linked with --wrap=expl and --wrap=logl
// (bench/CMakeLists.txt): every call of the library goes through the wrappers below, which record
// while a recording is on and otherwise only pass the call on, a compare and a jump more per
// call than the calculation of calculation_bench.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "answered.h"
#include "bench_files.h"
#include "common/calc_state.h"
#include "driver/calculation.h"

// NOLINTBEGIN(bugprone-reserved-identifier, readability-identifier-naming): the linker's names.
extern "C" long double __real_expl(long double x);
extern "C" long double __real_logl(long double x);

namespace {

struct Call {
  bool exp;       // expl, else logl
  long double x;  // its argument
};
std::vector<Call>* recording = nullptr;

}  // namespace

extern "C" long double __wrap_expl(long double x) {
  if (recording) recording->push_back({true, x});
  return __real_expl(x);
}

extern "C" long double __wrap_logl(long double x) {
  if (recording) recording->push_back({false, x});
  return __real_logl(x);
}
// NOLINTEND(bugprone-reserved-identifier, readability-identifier-naming)

using namespace gustlife;  // NOLINT(google-build-using-namespace)

namespace {

using bench_support::answered;

void BM_CalculationWrapped(benchmark::State& state) {
  auto answers = answered("band_split_10km.txt");
  if (!answers) {
    state.SkipWithError("answer file not found");
    return;
  }
  auto s = std::make_unique<CalcState>();
  for (auto _ : state) {
    *s = *answers;
    driver::calculate(*s);
    benchmark::DoNotOptimize(s->TRES);
    benchmark::ClobberMemory();
  }
}

void BM_ExplLoglReplayed(benchmark::State& state) {
  auto answers = answered("band_split_10km.txt");
  if (!answers) {
    state.SkipWithError("answer file not found");
    return;
  }
  std::vector<Call> calls;
  auto s = std::make_unique<CalcState>(*answers);
  recording = &calls;
  driver::calculate(*s);
  recording = nullptr;
  if (calls.empty()) {
    state.SkipWithError("no call recorded: the program is not linked with --wrap");
    return;
  }
  long exps = 0;
  for (const Call& c : calls) exps += c.exp ? 1 : 0;
  for (auto _ : state) {
    long double sum = 0;
    for (const Call& c : calls) sum += c.exp ? __real_expl(c.x) : __real_logl(c.x);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["expl"] = static_cast<double>(exps);
  state.counters["logl"] = static_cast<double>(static_cast<long>(calls.size()) - exps);
}

BENCHMARK(BM_CalculationWrapped)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExplLoglReplayed)->Unit(benchmark::kMicrosecond);

}  // namespace
