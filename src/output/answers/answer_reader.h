// Reading the answers of the dialogue from the console input, byte by byte.
//
// A line ends at LF, CR LF or a lone CR. The input ends when the stream has no more bytes or at a
// byte 26 (Ctrl+Z), which is never consumed, so every later read meets the end as well.
//
// An answer is read by the rules of output/answers/answer_parser.h (AnswerStep), one character
// at a time as the answer asks for it; the reader does the console's part: the descriptor, the
// limit, the wait, the decoding, and a failure raised as a run-time error where it happens: a
// malformed token (or one longer than 255 bytes), or the input ending before a real's token, is
// error 106; an integer outside -32768..32767 error 201.
//
// Read as UTF-8, the input is decoded into CP866 character by character as it is read, so that
// sizes count characters and a character is never cut; a character without a CP866 code (or a
// malformed byte) is read as "?". A descriptor that is not ready (non-blocking, EAGAIN) is
// waited for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "output/answers/answer_parser.h"

namespace gustlife::io {

class AnswerReader {
 public:
  explicit AnswerReader(int fd, bool utf8 = false) : fd_(fd), utf8_(utf8) {}
  // Reads from memory instead of a descriptor (for running the program logic in-process).
  explicit AnswerReader(std::string_view bytes, bool utf8 = false)
      : mem_(bytes), use_mem_(true), utf8_(utf8) {}

  // Reads at most `bytes` bytes of the input: a read beyond them ends the run with error 106
  // (kOverLimit), so that an endless input (/dev/zero) or a huge file costs no more than that.
  // With `wait_ms` >= 0, an input that has nothing for that long (a FIFO whose writer is silent)
  // fails as a read (ETIMEDOUT) instead of being waited for.
  void limit(std::size_t bytes, int wait_ms = -1) {
    limit_ = bytes;
    wait_ms_ = wait_ms;
  }

  // Each text line read in the encoding it was saved in, whatever utf8 said: a line with a byte
  // beyond ASCII is UTF-8 when it is valid UTF-8, CP1251 when its every such byte is a letter of
  // CP1251 (0xC0..0xFF, Ё 0xA8, ё 0xB8), else CP866; a line of ASCII alone changes nothing. A
  // UTF-8 byte order mark at the start of the input is skipped. For an input whose encoding no
  // one told: an answers file where the classic CP866 is not implied.
  void detect_encoding() { detect_ = true; }

  [[nodiscard]] bool utf8() const { return utf8_; }  // texts read as UTF-8, stored as CP866

  std::string read_text(std::size_t n);  // the current line up to its end, at most n bytes
  double read_real();
  std::int16_t read_integer();
  void skip_line();  // the rest of the current line, line end included
  // True when the current line has nothing left before its end (or the input's): after
  // read_text(n), false means the line was longer than n and was cut.
  bool at_line_end();
  bool at_end() { return peek() == kEnd; }  // nothing more to read (waits for the input)

  ReadFailure failure() const { return failure_; }
  int failed_errno() const { return errno_; }                      // the errno of a failed read
  const std::string& token_read() const { return step_.token(); }  // the last token, as read
  std::size_t replaced() const { return replaced_; }               // characters read as "?" so far
  // Forgets the failure of the last read, so that a question may be asked again.
  void clear_failure() {
    failure_ = ReadFailure::kNone;
    step_.clear_token();
  }

 private:
  static constexpr int kEnd = AnswerStep::kEnd;
  int peek();  // next byte (the next character's CP866 byte when decoding UTF-8), or kEnd
  void advance();
  // At least n raw bytes from pos_ in the buffer, unless the input ends first.
  bool ensure(std::size_t n);
  // Reads one answer of the kind: the step given characters until it is complete.
  void drive(AnswerStep::Kind kind, std::size_t size = 0);
  // With detect_encoding: chooses the encoding of the line at pos_ (as far as the buffer holds).
  void choose_encoding();
  [[noreturn]] void fail(int code, ReadFailure why, std::uint32_t site);

  int fd_ = -1;
  std::string_view mem_;
  bool use_mem_ = false;
  bool utf8_ = false;
  bool detect_ = false;
  bool cp1251_ = false;   // bytes beyond ASCII read as CP1251 (detect_encoding only)
  bool started_ = false;  // a text has been read (a byte order mark is looked for before)
  bool eof_ = false;
  char buf_[4096];
  std::size_t pos_ = 0, len_ = 0;
  std::size_t limit_ = static_cast<std::size_t>(-1), taken_ = 0;  // bytes allowed, bytes read
  int wait_ms_ = -1;
  int char_ = -2;             // the decoded character at pos_ (-2: not decoded yet)
  std::size_t char_len_ = 0;  // its raw bytes
  std::size_t replaced_ = 0;
  ReadFailure failure_ = ReadFailure::kNone;
  int errno_ = 0;
  AnswerStep step_;
};

}  // namespace gustlife::io
