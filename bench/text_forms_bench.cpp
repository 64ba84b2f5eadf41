// Time to write one real in the fixed and scientific forms, over doubles of ordinary magnitude
// (1e-6 to 1e15), over the whole range (every binary exponent equally likely, subnormals and the
// largest doubles included) and over subnormals alone (the longest exact arithmetic).
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "output/forms/text_forms.h"

using namespace gustlife;  // NOLINT(google-build-using-namespace)

namespace {

constexpr std::size_t kCount = 4096;

std::vector<double> ordinary() {
  std::mt19937_64 gen(1);
  std::uniform_real_distribution<double> exp10(-6.0, 15.0);
  std::vector<double> v(kCount);
  for (double& x : v) x = std::pow(10.0, exp10(gen)) * (gen() % 2 ? -1 : 1);
  return v;
}

std::vector<double> whole_range() {
  std::mt19937_64 gen(2);
  std::vector<double> v(kCount);
  for (double& x : v) {
    uint64_t sign = gen() % 2, exp = gen() % 2047, mant = gen() >> 12;  // exponent 0: subnormal
    x = std::bit_cast<double>(sign << 63 | exp << 52 | mant);
  }
  return v;
}

std::vector<double> subnormal() {
  std::mt19937_64 gen(3);
  std::vector<double> v(kCount);
  for (double& x : v) x = std::bit_cast<double>((gen() >> 12) | 1);
  return v;
}

// One iteration writes one number; the reported time is the time per number.
template <typename Write>
void BM_Write(benchmark::State& state, const std::vector<double>& values, Write write) {
  std::string out;
  out.reserve(64);
  std::size_t i = 0;
  for (auto _ : state) {
    out.clear();
    write(out, values[i]);
    benchmark::DoNotOptimize(out.data());
    i = (i + 1) % values.size();
  }
}

const std::vector<double> kOrdinary = ordinary();
const std::vector<double> kWhole = whole_range();
const std::vector<double> kSubnormal = subnormal();

void fixed_6_2(std::string& out, double v) {
  text::put_fixed(out, v, 6, 2);
}
void fixed_0_15(std::string& out, double v) {
  text::put_fixed(out, v, 0, 15);
}
void sci_12(std::string& out, double v) {
  text::put_scientific(out, v, 12);
}
void sci_22(std::string& out, double v) {
  text::put_scientific(out, v, 22);
}

BENCHMARK_CAPTURE(BM_Write, Fixed6_2_Ordinary, kOrdinary, fixed_6_2);
BENCHMARK_CAPTURE(BM_Write, Fixed0_15_Ordinary, kOrdinary, fixed_0_15);
BENCHMARK_CAPTURE(BM_Write, Sci12_Ordinary, kOrdinary, sci_12);
BENCHMARK_CAPTURE(BM_Write, Sci22_Ordinary, kOrdinary, sci_22);
BENCHMARK_CAPTURE(BM_Write, Fixed6_2_WholeRange, kWhole, fixed_6_2);
BENCHMARK_CAPTURE(BM_Write, Fixed0_15_WholeRange, kWhole, fixed_0_15);
BENCHMARK_CAPTURE(BM_Write, Sci12_WholeRange, kWhole, sci_12);
BENCHMARK_CAPTURE(BM_Write, Sci22_WholeRange, kWhole, sci_22);
BENCHMARK_CAPTURE(BM_Write, Sci12_Subnormal, kSubnormal, sci_12);

}  // namespace
