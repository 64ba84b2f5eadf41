// Reading the answers of the dialogue from the console input, byte by byte.
//
// A line ends at LF, CR LF or a lone CR. The input ends when the stream has no more bytes or at a
// byte 26 (Ctrl+Z), which is never consumed, so every later read meets the end as well.
//
// Numbers are tokens: bytes of value 32 or less are skipped (across line ends), then the token
// runs to the next such byte, at most 255 bytes.
//   real:    [+|-] digits [. digits] [(E|e) [+|-] digits], a digit before or after the point:
//            "25" "-3.5" ".5" "5." "1e5" "2.5E-3"; not "1,5" "." "1e" "1e+" "abc" "12т" (error
//            106). The digits are gathered in extended precision and scaled by the power of ten of
//            the exponent less the number of decimals.
//   integer: [+|-] [$ x X 0x 0X hex | % binary | & octal] digits of the base: "$10" is 16; not
//            "1.0" "2a" (error 106); outside -32768..32767 error 201.
// At the end of input a text is empty, an integer 0, and a real is error 106 unless blanks or
// line ends were skipped just before the end (then 0).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace io {

class AnswerReader {
 public:
  explicit AnswerReader(int fd) : fd_(fd) {}
  // Reads from memory instead of a descriptor (for running the program logic in-process).
  explicit AnswerReader(std::string_view bytes) : mem_(bytes), use_mem_(true) {}

  std::string read_text(std::size_t n);  // the current line up to its end, at most n bytes
  double read_real();
  std::int16_t read_integer();
  void skip_line();  // the rest of the current line, line end included

 private:
  static constexpr int kEnd = -1;
  int peek();  // next byte, or kEnd
  void advance() { ++pos_; }
  bool fill();
  // Skips bytes of value 32 or less; returns how many.
  std::size_t skip_blanks();
  std::string token();

  int fd_ = -1;
  std::string_view mem_;
  bool use_mem_ = false;
  bool eof_ = false;
  char buf_[4096];
  std::size_t pos_ = 0, len_ = 0;
};

}  // namespace io
