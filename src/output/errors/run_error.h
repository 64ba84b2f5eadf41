// Run-time errors: the one way a run stops early.
//
// A failed read or write, an answer that is not a number, or an integer answer outside its 16-bit
// field ends the run at once. run_error::raise throws a RunError that carries the error code and
// the code locations of the fault and of every enclosing call; the run driver catches it, writes
//
//   Runtime error 106 at $00402A40
//     $00402A40
//     $00401CF0
//     $004010C0
//     $00401000
//   (empty line)
//
// on standard output (CR LF line ends) and ends with the code as exit code. That is the report of
// a malformed fourth answer: the fault in reading a real, inside question 4 of the dialogue, inside
// the run. The locations are fixed numbers of this program's places (output/code_sites.h), the
// same in every run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "output/errors/error_codes.h"

namespace gustlife::run_error {

struct RunError {
  static constexpr int kDepthMax = 8;  // locations kept: the fault and the innermost calls
  int code = 0;
  std::array<std::uint32_t, kDepthMax> where{};  // fault location first, outermost call last
  int depth = 0;                                 // locations in use
};

// Throws RunError(code) raised at the location `site`, inside the calls entered so far on this
// thread.
[[noreturn]] void raise(int code, std::uint32_t site);

// Marks a call as entered for the duration of its scope, so that an error raised inside it names
// the call among its enclosing locations.
class Frame {
 public:
  explicit Frame(std::uint32_t site);
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
};

// The text of the error report, CR LF line ends included, into `buf` without allocating (so that
// a run that ran out of memory can report it too); returns its length.
constexpr std::size_t kReportTextMax = 44 + 13 * RunError::kDepthMax;
std::size_t format_report(const RunError& e, char (&buf)[kReportTextMax]) noexcept;

}  // namespace gustlife::run_error
