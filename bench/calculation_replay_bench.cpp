// The calculation of one flight against the cost of its expl and logl calls alone: the calls of a
// calculation of band_split_10km, recorded with their arguments in run order when the benchmark
// is built (record_libm_calls, a program of its own linked with the recording wrappers), are
// replayed by themselves here, so that the ratio of the two times says what the calculation
// costs beyond the functions its formulas need. Nothing here is wrapped: the calculation calls
// libm as the program does, and the replay calls the same functions.
//
// Besides the two benchmarks, the program ends with the ratio measured fairly: rounds of a few
// calculations and the same number of replays, their order alternated from round to round, and
// the median and quartiles of the per-round ratios, so that a change in the machine's load falls
// on both alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "answered.h"
#include "common/calc_state.h"
#include "driver/calculation.h"
#include "libm_calls.h"

using namespace gustlife;  // NOLINT(google-build-using-namespace)

namespace {

using bench_support::answered;

// The replay reads the arguments through a pointer the compiler cannot see into, so that no call
// is folded at compile time.
const LibmCall* volatile calls_begin = kLibmCalls;

long double replay() {
  const LibmCall* c = calls_begin;
  long double sum = 0;
  for (std::size_t k = 0; k < std::size(kLibmCalls); ++k)
    sum += c[k].exp ? expl(c[k].x) : logl(c[k].x);
  return sum;
}

void BM_Calculation(benchmark::State& state) {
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
  long exps = 0;
  for (const LibmCall& c : kLibmCalls) exps += c.exp ? 1 : 0;
  for (auto _ : state) benchmark::DoNotOptimize(replay());
  state.counters["expl"] = static_cast<double>(exps);
  state.counters["logl"] = static_cast<double>(static_cast<long>(std::size(kLibmCalls)) - exps);
}

BENCHMARK(BM_Calculation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ExplLoglReplayed)->Unit(benchmark::kMicrosecond);

// Seconds of `times` calls of f.
template <class F>
double timed(int times, F f) {
  const auto start = std::chrono::steady_clock::now();
  for (int k = 0; k < times; ++k) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void alternated_ratio() {
  auto answers = answered("band_split_10km.txt");
  if (!answers) return;
  auto s = std::make_unique<CalcState>();
  const auto calculation = [&] {
    *s = *answers;
    driver::calculate(*s);
    benchmark::DoNotOptimize(s->TRES);
    benchmark::ClobberMemory();
  };
  const auto calls = [] { benchmark::DoNotOptimize(replay()); };
  constexpr int kRounds = 301, kEach = 20;
  std::vector<double> ratios, calc, libm;
  timed(kEach, calculation);  // warm
  timed(kEach, calls);
  for (int r = 0; r < kRounds; ++r) {
    double a = 0, b = 0;
    if (r % 2 == 0) {
      a = timed(kEach, calculation);
      b = timed(kEach, calls);
    } else {
      b = timed(kEach, calls);
      a = timed(kEach, calculation);
    }
    ratios.push_back(a / b);
    calc.push_back(a / kEach);
    libm.push_back(b / kEach);
  }
  const auto quartiles = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return std::vector<double>{v[v.size() / 4], v[v.size() / 2], v[3 * v.size() / 4]};
  };
  const auto q = quartiles(ratios), c = quartiles(calc), l = quartiles(libm);
  std::printf(
      "alternated, %d rounds of %d each: calculation %.2f us, its expl/logl calls alone %.2f us "
      "(medians); ratio median %.3f (quartiles %.3f..%.3f)\n",
      kRounds, kEach, 1e6 * c[1], 1e6 * l[1], q[1], q[0], q[2]);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  alternated_ratio();
  return 0;
}
