// Parsing the answers: the number rules and the questions' state machine.
#include "output/answers/answer_parser.h"

#include <algorithm>
#include <cfloat>

#include "common/extended_precision.h"
#include "gustlife/questions.h"
#include "output/encoding/code_page.h"

namespace gustlife::io {
namespace {

constexpr int kCtrlZ = 26;

// The bytes of the UTF-8 character that `lead` begins: 2..4, or 1 for any other byte.
std::size_t lead_length(unsigned char lead) {
  return (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 1;
}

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
  return v < base ? v : -1;
}

// Where the answer to real question k (4..15, 17) is kept.
double gustlife::Answers::*real_field(int k) {
  for (const RealAnswer& a : kRealAnswers)
    if (a.question == k) return a.field;
  return nullptr;
}

}  // namespace

ReadFailure parse_real(std::string_view t, double& value) {
  // Why a token is not a number, for the diagnostic: a comma, something after a number, or else.
  const auto malformed = [&t](std::size_t at) {
    if (t.find(',') != std::string_view::npos) return ReadFailure::kComma;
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
  if (count == 0) return malformed(i);
  long exponent = 0;
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    bool minus = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) minus = t[i++] == '-';
    if (i == t.size() || !is_digit(t[i])) return malformed(0);
    // Far beyond the extended range the exponent only needs to stay far beyond it.
    for (; i < t.size() && is_digit(t[i]); ++i)
      exponent = std::min(exponent * 10 + (t[i] - '0'), 100000L);
    if (minus) exponent = -exponent;
  }
  if (i != t.size()) return malformed(i);

  // Scale by 10^n, the power formed by repeated multiplication by ten.
  long n = exponent - decimals;
  ext v = digits;
  if (v != 0 && n != 0) {
    ext power = 1;
    for (long k = 0; k < (n < 0 ? -n : n) && power <= LDBL_MAX; ++k) power *= 10;
    v = n < 0 ? v / power : v * power;
  }
  value = static_cast<double>(negative ? -v : v);
  return ReadFailure::kNone;
}

ReadFailure parse_integer(std::string_view t, std::int16_t& value) {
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
  if (i == t.size()) return ReadFailure::kNotInteger;
  // Decimal answers must lie in the 32-bit range; other bases in 32 bits.
  const long long limit = base == 10 ? (negative ? 2147483648LL : 2147483647LL) : 0xFFFFFFFFLL;
  long long v = 0;
  for (; i < t.size(); ++i) {
    int d = digit_value(t[i], base);
    if (d < 0) return ReadFailure::kNotInteger;
    v = v * base + d;
    if (v > limit) return ReadFailure::kNotInteger;
  }
  if (negative) v = -v;
  if (v < -32768 || v > 32767) return ReadFailure::kOutOfRange;
  value = static_cast<std::int16_t>(v);
  return ReadFailure::kNone;
}

// The next character, decoded as the console reader decodes it: a UTF-8 character needs all the
// bytes its lead byte announces, unless the input ends first.
int AnswerParser::peek() {
  char_len_ = 1;
  if (pos_ >= bytes_.size()) return ended_ ? kEnd : kMore;
  const std::string_view rest(bytes_.data() + pos_, bytes_.size() - pos_);
  const auto b = static_cast<unsigned char>(rest[0]);
  if (utf8_ && b >= 0x80 && rest.size() < lead_length(b) && !ended_) return kMore;
  const int c = first_character(rest, utf8_, char_len_);
  if (c == kEnd) ended_ = true;  // never read past: every later read meets the end
  return c;
}

void AnswerStep::start(Kind kind, std::size_t size) {
  kind_ = kind;
  size_ = size;
  skipped_ = 0;
  complete_ = kind == Kind::kText && size == 0;
  failure_ = ReadFailure::kNone;
  text_.clear();
  real_ = 0;
  integer_ = 0;
  phase_ = kind == Kind::kText         ? Phase::kText
           : kind == Kind::kRestOfLine ? Phase::kLine
                                       : Phase::kBlanks;
}

void AnswerStep::fail(ReadFailure why) {
  failure_ = why;
  complete_ = true;
}

void AnswerStep::parse() {
  complete_ = true;
  const ReadFailure why =
      kind_ == Kind::kInteger ? parse_integer(token_, integer_) : parse_real(token_, real_);
  if (why != ReadFailure::kNone) fail(why);
}

bool AnswerStep::take(int c) {
  switch (phase_) {
    case Phase::kText:
      if (c == kEnd || c == '\n' || c == '\r') {
        complete_ = true;
        return false;
      }
      text_.push_back(static_cast<char>(c));
      complete_ = text_.size() >= size_;
      return true;
    case Phase::kBlanks:
      if (c != kEnd && c <= 32) {
        ++skipped_;
        return true;
      }
      token_.clear();  // the last token stays until the blanks before the next one are past
      if (c == kEnd) {
        // The end after blanks reads as 0, right at the end as missing; the material code 0.
        complete_ = true;
        if (kind_ == Kind::kReal && skipped_ == 0) fail(ReadFailure::kEndOfInput);
        return false;
      }
      phase_ = Phase::kToken;
      [[fallthrough]];
    case Phase::kToken:
      if (c == kEnd || c <= 32) {
        parse();
        return false;
      }
      if (token_.size() == kTokenMax) {
        fail(ReadFailure::kTooLong);
        return false;
      }
      token_.push_back(static_cast<char>(c));
      return true;
    case Phase::kLine:
      if (c == kEnd) {
        complete_ = true;
        return false;
      }
      if (c == '\n') complete_ = true;
      if (c == '\r') phase_ = Phase::kAfterCr;
      return true;
    case Phase::kAfterCr:
      complete_ = true;
      return c == '\n';
  }
  return false;
}

void AnswerParser::fail(ReadFailure why) {
  failure_ = why;
  done_ = true;
}

void AnswerParser::fail_input(ReadFailure why, int err) {
  if (done_) return;
  errno_ = err;
  step_.clear_token();
  fail(why);
}

void AnswerParser::next_question() {
  phase_ = Phase::kStart;
  if (++question_ > 17) {
    question_ = 17;
    done_ = true;
  }
}

void AnswerParser::store() {
  const int k = question_;
  if (k <= 3)
    answers_.*kTextAnswers[k - 1].field = step_.text();
  else if (k == kMaterialQuestion)
    answers_.PRM = step_.integer();
  else
    answers_.*real_field(k) = step_.real();
}

void AnswerParser::run() {
  while (!done_) {
    const int k = question_;
    if (phase_ == Phase::kStart) {
      using Kind = AnswerStep::Kind;
      step_.start(k <= 3                   ? Kind::kText
                  : k == kMaterialQuestion ? Kind::kInteger
                                           : Kind::kReal,
                  k <= 3 ? kTextAnswers[k - 1].size : 0);
      phase_ = Phase::kAnswer;
    } else if (!step_.complete()) {
      const int c = peek();
      if (c == kMore) return;
      if (step_.take(c)) advance();
    } else if (phase_ == Phase::kRestOfLine) {
      next_question();
    } else if (step_.failure() != ReadFailure::kNone) {
      fail(step_.failure());
    } else {
      store();
      step_.start(AnswerStep::Kind::kRestOfLine);
      phase_ = Phase::kRestOfLine;
    }
  }
}

int first_character(std::string_view bytes, bool utf8, std::size_t& len) {
  len = 1;
  const auto b = static_cast<unsigned char>(bytes[0]);
  if (b == kCtrlZ) return AnswerStep::kEnd;
  if (!utf8 || b < 0x80) return b;
  const std::size_t want = lead_length(b);
  std::size_t have = 1;
  while (have < want && have < bytes.size() &&
         (static_cast<unsigned char>(bytes[have]) & 0xC0) == 0x80)
    ++have;
  unsigned char first = '?';  // a malformed byte or a sequence cut short: "?" for its lead
  if (want > 1 && have == want) {
    cp866::Utf8Decoder d;
    std::string decoded;
    d.feed(bytes.substr(0, want), decoded);
    // The first byte of what it decodes to (a NUL for nothing, as the string's end reads).
    if (d.replaced() == 0) first = decoded.empty() ? 0 : static_cast<unsigned char>(decoded[0]);
    len = want;
  }
  return first;
}

void AnswerParser::feed(std::string_view bytes) {
  if (done_ || ended_) return;
  bytes_.erase(0, pos_);
  pos_ = 0;
  bytes_.append(bytes);
  run();
}

void AnswerParser::finish() {
  ended_ = true;
  run();
}

gustlife::Answers AnswerParser::answers() const {
  gustlife::Answers a = answers_;
  for (const TextAnswer& t : kTextAnswers) a.*t.field = cp866::to_utf8(answers_.*t.field);
  return a;
}

}  // namespace gustlife::io
