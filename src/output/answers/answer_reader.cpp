// Reading answers: text lines, real and integer tokens, line skipping, the end of input.
#include "output/answers/answer_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cstring>

#include "common/ext.h"
#include "output/encoding/code_page.h"
#include "output/errors/code_sites.h"
#include "output/errors/run_error.h"

namespace gustlife::io {
namespace {

// Answers are parsed from a descriptor or from memory through one buffer. ensure keeps raw bytes
// ahead of the read position, peek turns those at the front into one character and holds it, and
// advance drops that character; the text, line and number readers are built on these two. Since
// peek does not consume, a line end stopped at stays for the next call, so a caller uses skip_line
// to reach the next line. Errors go through fail, which records the reason before raising.
constexpr int kCtrlZ = 26;
constexpr std::size_t kTokenMax = 255;
constexpr int kNotANumber = 106;
constexpr int kOutOfRange = 201;

// Compares ranges directly because a byte beyond ASCII may be a negative char, which std::isdigit
// does not accept.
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
  // A digit too large for the base is refused here: '8' in base 8 and 'a' in base 10 both give -1.
  return v < base ? v : -1;
}

}  // namespace

// On false, fewer than n bytes are left, but those are still in the buffer from pos_ on. A refill
// moves the bytes and resets pos_, so no pointer into buf_ may be kept across a call.
bool AnswerReader::ensure(std::size_t n) {
  while (len_ - pos_ < n) {
    if (eof_) return false;
    // Checked before the end of input is known: an input of exactly limit_ bytes still fails when
    // more is asked for after its last byte.
    if (taken_ >= limit_) fail(kNotANumber, ReadFailure::kOverLimit, site::kReadBytes);
    // Keep the bytes not yet read at the front and read more behind them.
    std::memmove(buf_, buf_ + pos_, len_ - pos_);
    len_ -= pos_;
    pos_ = 0;
    if (use_mem_) {
      const std::size_t k = std::min({mem_.size(), sizeof buf_ - len_, limit_ - taken_});
      std::memcpy(buf_ + len_, mem_.data(), k);
      mem_.remove_prefix(k);
      len_ += k;
      taken_ += k;
      // The limit was checked above and peek asks for at most 4 bytes, so the buffer has room;
      // zero can only mean that the memory is used up.
      if (k == 0) eof_ = true;
      continue;
    }
    const ssize_t k = ::read(fd_, buf_ + len_, std::min(sizeof buf_ - len_, limit_ - taken_));
    if (k > 0) {
      len_ += static_cast<std::size_t>(k);
      taken_ += static_cast<std::size_t>(k);
    } else if (k == 0) {
      eof_ = true;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // A non-blocking input that has nothing yet: wait until it has.
      pollfd p{fd_, POLLIN, 0};
      // Any other result, an interrupted wait included, goes round to read again, which reports
      // the real state. A negative wait_ms_ waits without a time limit.
      if (::poll(&p, 1, wait_ms_) == 0) {
        errno_ = ETIMEDOUT;
        fail(run_error::io_code(ETIMEDOUT, run_error::IoOp::kRead), ReadFailure::kReadFailed,
             site::kReadBytes);
      }
    } else if (errno != EINTR) {
      errno_ = errno;
      fail(run_error::io_code(errno, run_error::IoOp::kRead), ReadFailure::kReadFailed,
           site::kReadBytes);
    }
  }
  return true;
}

int AnswerReader::peek() {
  // The held character keeps repeated peeks from decoding again and from counting the same "?"
  // twice in replaced_.
  if (char_ != -2) return char_;
  if (!ensure(1)) return kEnd;
  const auto b = static_cast<unsigned char>(buf_[pos_]);
  char_len_ = 1;
  if (b == kCtrlZ) {
    // Held as the end and not advanced over by the readers, so each later peek returns it again.
    char_ = kEnd;
  } else if (!utf8_ || b < 0x80) {
    char_ = b;
  } else {
    // One UTF-8 character: its lead byte tells its length, at most 4 bytes.
    const std::size_t len = (b & 0xE0) == 0xC0   ? 2
                            : (b & 0xF0) == 0xE0 ? 3
                            : (b & 0xF8) == 0xF0 ? 4
                                                 : 1;
    // The result is not needed: near the end of input fewer bytes may be there, and the loop below
    // stops at len_.
    ensure(len);
    std::size_t have = 1;
    while (have < len && pos_ + have < len_ &&
           (static_cast<unsigned char>(buf_[pos_ + have]) & 0xC0) == 0x80)
      ++have;
    std::string decoded = "?";  // a malformed byte or a sequence cut short: "?" for its lead
    bool ok = false;
    if (len > 1 && have == len) {
      cp866::Utf8Decoder d;
      decoded.clear();
      d.feed(std::string_view(buf_ + pos_, len), decoded);
      ok = d.replaced() == 0;
      char_len_ = len;
    }
    if (!ok) ++replaced_;
    char_ = static_cast<unsigned char>(decoded[0]);
  }
  return char_;
}

void AnswerReader::advance() {
  // The length to step over is known only after decoding.
  if (char_ == -2) peek();
  pos_ += char_len_;
  char_ = -2;
}

std::string AnswerReader::read_text(std::size_t n) {
  std::string t;
  // The size is tested before peek, so once n characters are gathered no further input is waited
  // for.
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
      // CR LF counts as one line end; an LF left here would be read as an extra empty line.
      if (peek() == '\n') advance();
      return;
    }
  }
}

bool AnswerReader::at_line_end() {
  const int c = peek();
  return c == kEnd || c == '\n' || c == '\r';
}

std::size_t AnswerReader::skip_blanks() {
  std::size_t n = 0;
  for (int c; (c = peek()) != kEnd && c <= 32; advance()) ++n;
  return n;
}

std::string AnswerReader::token(std::uint32_t site) {
  token_.clear();
  for (int c; (c = peek()) != kEnd && c > 32; advance()) {
    // Tested before the append, so 255 characters pass and the next one fails, with the first 255
    // kept in token_ for the diagnostic.
    if (token_.size() == kTokenMax) fail(kNotANumber, ReadFailure::kTooLong, site);
    token_.push_back(static_cast<char>(c));
  }
  return token_;
}

void AnswerReader::fail(int code, ReadFailure why, std::uint32_t site) {
  failure_ = why;
  run_error::raise(code, site);
}

double AnswerReader::read_real() {
  std::size_t skipped = skip_blanks();
  // Clears the token of an earlier read, so that a failure at the end of input does not show it.
  token_.clear();
  if (peek() == kEnd) {
    if (skipped > 0) return 0;
    fail(kNotANumber, ReadFailure::kEndOfInput, site::kReadReal);
  }
  const std::string t = token(site::kReadReal);
  // Why a token is not a number, for the diagnostic: a comma, something after a number, or else.
  const auto malformed = [&t](std::size_t at) {
    // The comma is looked for first, as "1,5" also stops right after a digit. "12kg" stops at 2
    // after a digit and is kTrailing; "5.x" stops after the point and is kNotNumber.
    if (t.find(',') != std::string::npos) return ReadFailure::kComma;
    return at > 0 && is_digit(t[at - 1]) ? ReadFailure::kTrailing : ReadFailure::kNotNumber;
  };
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';

  // Every digit, before and after the point, goes into one extended-precision accumulator.
  ext digits = 0;
  int count = 0, decimals = 0;
  for (; i < t.size() && is_digit(t[i]); ++i, ++count) digits = digits * 10 + (t[i] - '0');
  if (i < t.size() && t[i] == '.') {
    for (++i; i < t.size() && is_digit(t[i]); ++i, ++count, ++decimals)
      digits = digits * 10 + (t[i] - '0');
  }
  if (count == 0) fail(kNotANumber, malformed(i), site::kReadReal);
  long exponent = 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    bool minus = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) minus = t[i++] == '-';
    // Position 0 rules out kTrailing: "1e" is a broken number, not a number with a unit.
    if (i == t.size() || !is_digit(t[i])) fail(kNotANumber, malformed(0), site::kReadReal);
    // Far beyond the extended range the exponent only needs to stay far beyond it.
    for (; i < t.size() && is_digit(t[i]); ++i)
      exponent = std::min(exponent * 10 + (t[i] - '0'), 100000L);
    if (minus) exponent = -exponent;
  }
  if (i != t.size()) fail(kNotANumber, malformed(i), site::kReadReal);

  // Scale by 10^n, the power formed by repeated multiplication by ten.
  long n = exponent - decimals;
  ext value = digits;
  // Zero is left out because zero times an overflowed power is not a number, as "0e9999" would
  // give.
  if (value != 0 && n != 0) {
    ext power = 1;
    for (long k = 0; k < (n < 0 ? -n : n) && power <= LDBL_MAX; ++k) power *= 10;
    // A negative n divides by a positive power of ten, because 0.1 has no exact binary form.
    value = n < 0 ? value / power : value * power;
  }
  return static_cast<double>(negative ? -value : value);
}

std::int16_t AnswerReader::read_integer() {
  skip_blanks();
  token_.clear();
  if (peek() == kEnd) return 0;
  const std::string t = token(site::kReadInteger);
  std::size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  int base = 10;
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
  // A sign or prefix with no digits after it, such as "-" or "$".
  if (i == t.size()) fail(kNotANumber, ReadFailure::kNotInteger, site::kReadInteger);
  // Decimal answers must lie in the 32-bit range; other bases in 32 bits.
  const long long limit = base == 10 ? (negative ? 2147483648LL : 2147483647LL) : 0xFFFFFFFFLL;
  long long value = 0;
  for (; i < t.size(); ++i) {
    int d = digit_value(t[i], base);
    if (d < 0) fail(kNotANumber, ReadFailure::kNotInteger, site::kReadInteger);
    value = value * base + d;
    // Tested after each digit, so value cannot overflow however long the token is. "3000000000"
    // fails here with 106, while "40000" passes and fails the 16-bit check below with 201.
    if (value > limit) fail(kNotANumber, ReadFailure::kNotInteger, site::kReadInteger);
  }
  if (negative) value = -value;
  if (value < -32768 || value > 32767)
    fail(kOutOfRange, ReadFailure::kOutOfRange, site::kReadIntegerRange);
  return static_cast<std::int16_t>(value);
}

}  // namespace gustlife::io
