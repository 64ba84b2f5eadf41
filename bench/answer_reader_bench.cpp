// Time to read the seventeen answers of a whole answer file from memory with AnswerReader, in the
// dialogue's order: three texts, twelve reals, one integer and one real, the rest of each answer's
// line skipped. BM_Dialogue times the dialogue itself on the same bytes (prompts captured in
// memory), which adds the prompts and the storing of the answers into the record.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "bench_files.h"
#include "common/calc_state.h"
#include "driver/dialogue.h"
#include "output/answers/answer_reader.h"
#include "output/system/console.h"

using namespace gustlife;  // NOLINT(google-build-using-namespace)

namespace {

struct Answers {
  std::string texts[3];
  double reals[13];
  std::int16_t material;
};

void read_all(io::AnswerReader& in, Answers& a) {
  constexpr std::size_t kTextSize[3] = {20, 10, 10};
  for (int i = 0; i < 3; ++i) {
    a.texts[i] = in.read_text(kTextSize[i]);
    in.skip_line();
  }
  for (int i = 0; i < 12; ++i) {
    a.reals[i] = in.read_real();
    in.skip_line();
  }
  a.material = in.read_integer();
  in.skip_line();
  a.reals[12] = in.read_real();
  in.skip_line();
}

void BM_AnswerFile(benchmark::State& state, const char* file) {
  const std::string bytes = bench_support::example_answers(file);
  if (bytes.empty()) {
    state.SkipWithError("answer file not found");
    return;
  }
  Answers a;
  for (auto _ : state) {
    io::AnswerReader in{std::string_view(bytes)};
    read_all(in, a);
    benchmark::DoNotOptimize(a);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_Dialogue(benchmark::State& state, const char* file) {
  const std::string bytes = bench_support::example_answers(file);
  if (bytes.empty()) {
    state.SkipWithError("answer file not found");
    return;
  }
  auto s = std::make_unique<CalcState>();
  std::string console;
  console.reserve(4096);
  for (auto _ : state) {
    console.clear();
    io::AnswerReader in{std::string_view(bytes)};
    io::ConsoleOut con(&console);
    driver::ask_questions(*s, in, con);
    benchmark::DoNotOptimize(s.get());
    benchmark::ClobberMemory();
  }
}

BENCHMARK_CAPTURE(BM_AnswerFile, band_split_10km, "band_split_10km.txt");
BENCHMARK_CAPTURE(BM_AnswerFile, low_altitude_2_5km, "low_altitude_2_5km.txt");
BENCHMARK_CAPTURE(BM_AnswerFile, cruise_12km, "cruise_12km.txt");
BENCHMARK_CAPTURE(BM_Dialogue, band_split_10km, "band_split_10km.txt");

}  // namespace
