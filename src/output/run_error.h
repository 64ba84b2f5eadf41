// Run-time errors: the one way a run stops early.
//
// A failed read or write, an answer that is not a number, or an integer answer outside its 16-bit
// field ends the run at once. RUNTIME_ERROR throws a RunError that carries the error code and the
// code locations of the fault and of every enclosing call; the run driver catches it, writes
//
//   Runtime error 106 at $00402A40
//     $00402A40
//     $00401C3C
//     $00401000
//   (empty line)
//
// on standard output (CR LF line ends) and ends with the code as exit code. The locations are
// fixed numbers of this program's places (output/code_sites.h), the same in every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RunError {
  int code;
  std::vector<std::uint32_t> where;  // fault location first, outermost call last
};

// Throws RunError(code) raised at the location `site`, inside the calls entered so far.
[[noreturn]] void RUNTIME_ERROR(int code, std::uint32_t site);

// Marks a call as entered for the duration of its scope, so that an error raised inside it names
// the call among its enclosing locations.
class ErrorFrame {
 public:
  explicit ErrorFrame(std::uint32_t site);
  ~ErrorFrame();
  ErrorFrame(const ErrorFrame&) = delete;
  ErrorFrame& operator=(const ErrorFrame&) = delete;
};

// The text of the error report, CR LF line ends included.
std::string RUNTIME_ERROR_TEXT(const RunError& e);

// Error codes of file and console failures, from this system's errno values.
enum class IoOp { CREATE, WRITE, READ };
int IO_ERROR_CODE(int err, IoOp op);
