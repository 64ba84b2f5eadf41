// The run driver: one run of the program from the report file's opening to the final Enter.
#pragma once

#include <functional>
#include <string>

#include "gustlife/gustlife.h"
#include "output/answers/answer_reader.h"
#include "output/errors/run_error.h"
#include "output/system/console.h"

namespace gustlife {
struct CalcState;
}

namespace gustlife::driver {

// Exit code of a run that ran out of memory (a code of its own, beside the listed ones).
constexpr int kOutOfMemoryCode = static_cast<int>(ErrorCode::kOutOfMemory);

// The report on standard output of a program that ran out of memory, in or outside a run, into
// `text` without allocating; returns its length.
std::size_t out_of_memory_report(char (&text)[run_error::kReportTextMax]) noexcept;

struct RunSettings {
  std::string report = "kavrel.out";  // the report file
  std::string answers;                // an answers file to read instead of the console input
  bool utf8 = false;                  // the answers file read and the report written as UTF-8
  // The answers file's texts read in the encoding each was saved in, not as `utf8` says (see
  // io::AnswerReader::detect_encoding).
  bool detect_encoding = false;
  // The console input is a terminal: a malformed answer is named and asked again, and answers
  // outside the domain may be answered again, instead of ending the run.
  bool again = false;
  bool echo = false;  // each answer of the answers file shown after its prompt
  // Standard error is a terminal that a person reads: after the report, a line names its file and
  // says that the program waits for Enter.
  bool tell_report = false;
  // With tell_report, where the report is CP866 and the terminal is not: a line after it says so
  // and how to read the report there.
  bool tell_code_page = false;
  io::Diagnostics* diagnostics = nullptr;  // where the lines about failures and warnings go
  // Called after the report is closed and before the final wait, with the flight's answers.
  std::function<void(const gustlife::Answers&)> after_report;
  // The record the dialogue fills and the run calculates in: one in static storage, whose pages
  // a run touches only where it writes (for the one run of a process), or a fresh one.
  bool static_record = false;
};

// One whole run: the answers read from `in` (or from settings.answers), checked and calculated in
// the dialogue's record by the library's rules and stages, the summary on `con`, the report in its
// file. Returns the exit code: 0 for a completed run, the run-time error code after a run-time
// error (its report already written to `con`), kDomainErrorCode for answers outside the domain of
// the calculation, kOutOfMemoryCode.
int run(io::AnswerReader& in, io::ConsoleOut& con, const RunSettings& settings = {});

}  // namespace gustlife::driver
