// The record of an example flight after the dialogue has read its answers, for the benchmarks
// that time the calculation.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "bench_files.h"
#include "common/calc_state.h"
#include "driver/dialogue.h"
#include "output/answers/answer_reader.h"
#include "output/system/console.h"

namespace bench_support {

// A value-initialised record with the answers of the example flight in `file`, or nullptr if the
// file is missing.
inline std::unique_ptr<gustlife::CalcState> answered(const std::string& file) {
  const std::string bytes = example_answers(file);
  if (bytes.empty()) return nullptr;
  auto s = std::make_unique<gustlife::CalcState>();
  gustlife::io::AnswerReader in{std::string_view(bytes)};
  std::string console;
  gustlife::io::ConsoleOut con(&console);
  gustlife::driver::ask_questions(*s, in, con);
  return s;
}

}  // namespace bench_support
