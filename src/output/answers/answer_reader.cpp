// Reading answers: text lines, real and integer tokens, line skipping, the end of input.
#include "output/answers/answer_reader.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "output/encoding/code_page.h"
#include "output/errors/code_sites.h"
#include "output/errors/run_error.h"

namespace gustlife::io {
namespace {

constexpr int kCtrlZ = 26;
constexpr int kNotANumber = run_error::code(ErrorCode::kMalformedAnswer);
constexpr int kOutOfRange = run_error::code(ErrorCode::kOutOfRange);

// The CP866 byte of a CP1251 byte beyond ASCII ("?" for a character CP866 lacks).
int cp1251_in_cp866(unsigned char b) {
  const char c = static_cast<char>(b);
  return static_cast<unsigned char>(cp866::from_cp1251(std::string_view(&c, 1))[0]);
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
  if (char_ != -2) return char_;
  if (!ensure(1)) return kEnd;
  const auto b = static_cast<unsigned char>(buf_[pos_]);
  char_len_ = 1;
  if (b == kCtrlZ) {
    char_ = kEnd;
  } else if (!utf8_ || b < 0x80) {
    char_ = cp1251_ && b >= 0x80 ? cp1251_in_cp866(b) : b;
  } else {
    // One UTF-8 character: its lead byte tells its length, at most 4 bytes.
    const std::size_t len = (b & 0xE0) == 0xC0   ? 2
                            : (b & 0xF0) == 0xE0 ? 3
                            : (b & 0xF8) == 0xF0 ? 4
                                                 : 1;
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

void AnswerReader::choose_encoding() {
  // The line whole in the buffer, or as much of it as the buffer holds.
  std::size_t seen = 0;
  while (true) {
    while (pos_ + seen < len_ && buf_[pos_ + seen] != '\n' && buf_[pos_ + seen] != '\r' &&
           buf_[pos_ + seen] != kCtrlZ)
      ++seen;
    if (pos_ + seen < len_ || eof_ || seen >= sizeof buf_ - 1 || !ensure(seen + 1)) break;
  }
  std::string_view line(buf_ + pos_, std::min(seen, len_ - pos_));
  if (!started_ && line.substr(0, 3) == "\xEF\xBB\xBF") {
    pos_ += 3;
    line.remove_prefix(3);
  }
  started_ = true;
  char_ = -2;  // a character peeked before is decoded again as the line's
  if (!cp866::beyond_ascii(line)) return;
  // A line cut by the buffer's end may end inside a character.
  utf8_ = cp866::valid_utf8(line, pos_ + seen >= len_ && !eof_);
  cp1251_ = !utf8_ && std::all_of(line.begin(), line.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x80 || b >= 0xC0 || b == 0xA8 || b == 0xB8;
  });
}

void AnswerReader::drive(AnswerStep::Kind kind, std::size_t size) {
  step_.start(kind, size);
  while (!step_.complete())
    if (step_.take(peek())) advance();
}

std::string AnswerReader::read_text(std::size_t n) {
  if (detect_) choose_encoding();
  drive(AnswerStep::Kind::kText, n);
  return step_.text();
}

void AnswerReader::skip_line() {
  drive(AnswerStep::Kind::kRestOfLine);
}

bool AnswerReader::at_line_end() {
  const int c = peek();
  return c == kEnd || c == '\n' || c == '\r';
}

void AnswerReader::fail(int code, ReadFailure why, std::uint32_t site) {
  failure_ = why;
  run_error::raise(code, site);
}

double AnswerReader::read_real() {
  drive(AnswerStep::Kind::kReal);
  if (step_.failure() != ReadFailure::kNone) fail(kNotANumber, step_.failure(), site::kReadReal);
  return step_.real();
}

std::int16_t AnswerReader::read_integer() {
  drive(AnswerStep::Kind::kInteger);
  const ReadFailure why = step_.failure();
  if (why == ReadFailure::kOutOfRange) fail(kOutOfRange, why, site::kReadIntegerRange);
  if (why != ReadFailure::kNone) fail(kNotANumber, why, site::kReadInteger);
  return step_.integer();
}

}  // namespace gustlife::io
