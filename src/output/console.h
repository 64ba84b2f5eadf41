// Console output: bytes to standard output, flushed after every prompt and every line.
//
// Nothing is converted: the texts are already CP866. A write that fails ends the run with the
// run-time error of its cause (a full device 101, a closed pipe 109, a closed handle 6).
#pragma once

#include <string>
#include <string_view>

namespace io {

class ConsoleOut {
 public:
  explicit ConsoleOut(int fd) : fd_(fd) {}
  // Collects the output in memory instead (for running the program logic in-process).
  explicit ConsoleOut(std::string* capture) : capture_(capture) {}

  void prompt(std::string_view text);  // the text without a line end
  void line(std::string_view text);    // the text and CR LF
  // Writes the text if it can and never raises: for the error report itself.
  void last_words(std::string_view text) noexcept;

 private:
  void write(std::string_view bytes);
  int fd_ = -1;
  std::string* capture_ = nullptr;
};

// Writes all bytes to the descriptor, retrying interrupted and partial writes and waiting while a
// non-blocking descriptor is full. Returns 0, or the errno of the failure (ENOSPC for a write that
// makes no progress).
int write_all(int fd, std::string_view bytes);

}  // namespace io
