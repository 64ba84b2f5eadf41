// Reading answers: text lines, real and integer tokens, line skipping, the end of input.
#include "output/answer_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstring>

#include "common/ext.h"
#include "output/code_sites.h"
#include "output/run_error.h"

namespace io {
namespace {

// Byte 26 ends the input: peek reports kEnd for it, and the readers stop there without consuming
// it.
constexpr int kCtrlZ = 26;
constexpr std::size_t kTokenMax = 255;
constexpr int kNotANumber = 106;
constexpr int kOutOfRange = 201;

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// Value of c as a digit of the base, or -1.
int digit_value(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9')
    v = c - '0';
  else if (c >= 'a' && c <= 'f')
    v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F')
    v = c - 'A' + 10;
  // One test rejects digits too large for the base: '9' in base 8 and 'A' in base 10 both give -1.
  return v < base ? v : -1;
}

}  // namespace

// Overwrites the whole buffer, so peek calls it only when every buffered byte is consumed. Once
// eof_ is set, the source is not asked again.
bool AnswerReader::fill() {
  if (eof_) return false;
  if (use_mem_) {
    std::size_t n = std::min(mem_.size(), sizeof buf_);
    std::memcpy(buf_, mem_.data(), n);
    mem_.remove_prefix(n);
    pos_ = 0;
    len_ = n;
    if (n == 0) eof_ = true;
    return n > 0;
  }
  for (;;) {
    ssize_t n = ::read(fd_, buf_, sizeof buf_);
    if (n > 0) {
      pos_ = 0;
      len_ = static_cast<std::size_t>(n);
      return true;
    }
    if (n == 0) {
      eof_ = true;
      return false;
    }
    if (errno != EINTR)
      run_error::raise(run_error::io_code(errno, run_error::IoOp::kRead), site::kReadBytes);
  }
}

int AnswerReader::peek() {
  if (pos_ >= len_ && !fill()) return kEnd;
  // Without the unsigned cast, a byte above 127 could come out negative and pass for a blank in
  // the "<= 32" tests.
  int c = static_cast<unsigned char>(buf_[pos_]);
  return c == kCtrlZ ? kEnd : c;
}

// Leaves the line end unread for skip_line. The length is tested before peek, so a full text asks
// for no further input.
std::string AnswerReader::read_text(std::size_t n) {
  std::string t;
  for (int c; t.size() < n && (c = peek()) != kEnd && c != '\n' && c != '\r'; advance())
    t.push_back(static_cast<char>(c));
  return t;
}

void AnswerReader::skip_line() {
  for (int c; (c = peek()) != kEnd; advance()) {
    if (c == '\n') {
      advance();
      return;
    }
    if (c == '\r') {
      advance();
      // This peek may refill the buffer, so a CR LF pair split between two reads still counts as
      // one line end.
      if (peek() == '\n') advance();
      return;
    }
  }
}

// Line ends count as blanks too, so a number may stand on a later line. read_real uses the count
// at the end of input.
std::size_t AnswerReader::skip_blanks() {
  std::size_t n = 0;
  for (int c; (c = peek()) != kEnd && c <= 32; advance()) ++n;
  return n;
}

// A token stops at 255 characters; the rest stays in the input for the next read.
std::string AnswerReader::token() {
  std::string t;
  for (int c; t.size() < kTokenMax && (c = peek()) != kEnd && c > 32; advance())
    t.push_back(static_cast<char>(c));
  return t;
}

double AnswerReader::read_real() {
  std::size_t skipped = skip_blanks();
  if (peek() == kEnd) {
    // Blanks and then the end read as 0; an end with nothing before it is error 106.
    if (skipped > 0) return 0;
    run_error::raise(kNotANumber, site::kReadReal);
  }
  const std::string t = token();
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';

  // Every digit, before and after the point, goes into one extended-precision accumulator.
  ext digits = 0;
  // count covers both sides of the point, so "5." and ".5" pass but "." fails. "12.5e1" gives
  // digits 125, decimals 1, exponent 1, hence n = 0 and 125.
  int count = 0, decimals = 0;
  for (; i < t.size() && is_digit(t[i]); ++i, ++count) digits = digits * 10 + (t[i] - '0');
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && is_digit(t[i]); ++i, ++count, ++decimals)
      digits = digits * 10 + (t[i] - '0');
  }
  if (count == 0) run_error::raise(kNotANumber, site::kReadReal);
  long exponent = 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    bool minus = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) minus = t[i++] == '-';
    if (i == t.size() || !is_digit(t[i])) run_error::raise(kNotANumber, site::kReadReal);
    // Far beyond the extended range the exponent only needs to stay far beyond it.
    for (; i < t.size() && is_digit(t[i]); ++i)
      exponent = std::min(exponent * 10 + (t[i] - '0'), 100000L);
    if (minus) exponent = -exponent;
  }
  if (i != t.size()) run_error::raise(kNotANumber, site::kReadReal);

  // Scale by 10^n, the power formed by repeated multiplication by ten.
  long n = exponent - decimals;
  ext value = digits;
  // Zero skips the scaling, since zero times an overflowed power would not be a number.
  if (value != 0 && n != 0) {
    ext power = 1;
    // Stops once the power overflows, so a huge exponent costs few steps and yields infinity, or
    // zero when dividing.
    for (long k = 0; k < (n < 0 ? -n : n) && power <= LDBL_MAX; ++k) power *= 10;
    value = n < 0 ? value / power : value * power;
  }
  return static_cast<double>(negative ? -value : value);
}

// Unlike read_real, gives 0 at the end of input even when no blank came first.
std::int16_t AnswerReader::read_integer() {
  skip_blanks();
  if (peek() == kEnd) return 0;
  const std::string t = token();
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  int base = 10;
  // The sign comes before the base prefix: "-$10" is -16.
  if (i < t.size() && (t[i] == '$' || t[i] == 'x' || t[i] == 'X')) {
    base = 16;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  } else if (i < t.size() && t[i] == '%') {
    base = 2;
    ++i;
  } else if (i < t.size() && t[i] == '&') {
    base = 8;
    ++i;
  }
  if (i == t.size()) run_error::raise(kNotANumber, site::kReadInteger);
  // Decimal answers must lie in the 32-bit range; other bases in 32 bits.
  const long long limit = base == 10 ? (negative ? 2147483648LL : 2147483647LL) : 0xFFFFFFFFLL;
  long long value = 0;
  for (; i < t.size(); ++i) {
    int d = digit_value(t[i], base);
    if (d < 0) run_error::raise(kNotANumber, site::kReadInteger);
    value = value * base + d;
    // Testing after each digit keeps value far inside 64 bits however long the token is.
    if (value > limit) run_error::raise(kNotANumber, site::kReadInteger);
  }
  if (negative) value = -value;
  // The 16-bit range has its own code: 40000 and "$FFFF" (65535, not -1) raise 201, while
  // 3000000000 already raised 106.
  if (value < -32768 || value > 32767) run_error::raise(kOutOfRange, site::kReadIntegerRange);
  return static_cast<std::int16_t>(value);
}

}  // namespace io
