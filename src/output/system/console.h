// Console output: bytes to standard output, flushed after every prompt and every line.
//
// The texts are CP866; a console in UTF-8 mode gets each write converted to UTF-8, line ends
// unchanged. A write that fails ends the run with the run-time error of its cause (a full device
// 101, a closed pipe 109, a closed handle 6); the errno stays readable for the diagnostic.
#pragma once

#include <string>
#include <string_view>

namespace gustlife::io {

class ConsoleOut {
 public:
  explicit ConsoleOut(int fd, bool utf8 = false) : fd_(fd), utf8_(utf8) {}
  // Collects the output in memory instead (for running the program logic in-process).
  explicit ConsoleOut(std::string* capture, bool utf8 = false) : capture_(capture), utf8_(utf8) {}

  void prompt(std::string_view text);  // the text without a line end
  void line(std::string_view text);    // the text and CR LF
  // Writes the text if it can and never raises: for the error report itself.
  void last_words(std::string_view text) noexcept;
  // The errno of the write that failed, 0 if none did.
  int failed_errno() const { return errno_; }

 private:
  void write(std::string_view bytes);
  int fd_ = -1;
  std::string* capture_ = nullptr;
  bool utf8_ = false;
  int errno_ = 0;
};

// Lines on standard error: diagnostics and warnings beside the console's own texts, each ended by
// LF as tools that read standard error expect. The texts are CP866, converted to UTF-8 in UTF-8
// mode; a failing write is ignored, there being no better place to say so.
class Diagnostics {
 public:
  explicit Diagnostics(int fd = 2, bool utf8 = false) : fd_(fd), utf8_(utf8) {}
  // Collects the lines in memory instead.
  explicit Diagnostics(std::string* capture, bool utf8 = false) : capture_(capture), utf8_(utf8) {}
  void line(std::string_view cp866_text) noexcept;
  bool utf8() const { return utf8_; }

 private:
  int fd_ = -1;
  std::string* capture_ = nullptr;
  bool utf8_ = false;
};

// Writes all bytes to the descriptor, retrying interrupted and partial writes and waiting while a
// non-blocking descriptor is full. Returns 0, or the errno of the failure (ENOSPC for a write that
// makes no progress).
int write_all(int fd, std::string_view bytes);

// Writes a UTF-8 text to the descriptor as it is, or converted to CP866 when `utf8` is false. A
// failure is ignored: for the texts that have no better place to go (the help, a usage message,
// a line on standard error).
void put_text(int fd, std::string_view utf8_text, bool utf8);

}  // namespace gustlife::io
