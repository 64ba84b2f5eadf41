// The answers of the dialogue read from bytes: the rules of a number, and the seventeen answers
// parsed from the input as it comes, with no console and no exception.
//
// The input is what the console gives, in the order of the dialogue. A line ends at LF, CR LF or
// a lone CR; the input ends when the bytes end or at a byte 26 (Ctrl+Z). Question k takes:
//   a text (1..3): its line up to its size, the rest of the line dropped;
//   a real (4..15, 17): the first token after the bytes of value 32 or less (line ends too, so an
//     empty line does not answer it), the rest of its line dropped; the input ending before a
//     token is malformed, unless such bytes were skipped just before the end (then 0);
//   the material code (16): likewise an integer; the input ending before it gives 0.
// A token runs to the next byte of value 32 or less and is at most 255 bytes:
//   real:    [+|-] digits [. digits] [(E|e) [+|-] digits], a digit before or after the point:
//            "25" "-3.5" ".5" "5." "1e5" "2.5E-3"; not "1,5" "." "1e" "1e+" "abc" "12т". The digits
//            are gathered in extended precision and scaled by the power of ten of the exponent
//            less the number of decimals.
//   integer: [+|-] [$ x X 0x 0X hex | % binary | & octal] digits of the base: "$10" is 16; not
//            "1.0" "2a"; decimal within 32 bits, the value within -32768..32767.
// Read as UTF-8, the input is decoded into CP866 character by character, so that sizes count
// characters; a character without a CP866 code (or a malformed byte) is read as "?".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gustlife/answers.h"

namespace gustlife::io {

// Why reading the answers failed: the kind of failure behind the public AnswerProblem.
using ReadFailure = gustlife::AnswerProblem;

inline constexpr std::size_t kTokenMax = 255;  // bytes of a number's token at most

// A real token's value: ReadFailure::kNone and `value` set, or why it is malformed (kComma,
// kTrailing, kNotNumber).
ReadFailure parse_real(std::string_view token, double& value);
// An integer token's value: kNone and `value` set, or kNotInteger, or kOutOfRange.
ReadFailure parse_integer(std::string_view token, std::int16_t& value);

// One answer read by the dialogue's rules, a character at a time: the reader of the console and
// the parser below both drive it, each with the characters it has (CP866 bytes, or kEnd for the
// input's end). The answer asks for a character only while it needs one, so that a reader reads
// no byte beyond what the answer takes, and takes a character or leaves it for what comes next:
//   kText:       the line up to `size` characters, ended by the line end or the input's end
//                (neither taken);
//   kReal:       the bytes of value 32 or less skipped, then the token; the end before a token is
//                0 after skipped bytes, else kEndOfInput; the token parsed at the byte after it;
//   kInteger:    likewise, the end before a token 0;
//   kRestOfLine: up to the line end, taken with it (CR LF as one), or the input's end.
class AnswerStep {
 public:
  enum class Kind { kText, kReal, kInteger, kRestOfLine };
  static constexpr int kEnd = -1;

  void start(Kind kind, std::size_t size = 0);
  bool complete() const { return complete_; }  // needs no more characters (answered or failed)
  // Gives the next character; true when the answer took it (the reader moves past it).
  bool take(int c);

  ReadFailure failure() const { return failure_; }
  const std::string& text() const { return text_; }
  const std::string& token() const { return token_; }  // the last number's token, as read
  void clear_token() { token_.clear(); }
  double real() const { return real_; }
  std::int16_t integer() const { return integer_; }

 private:
  enum class Phase { kText, kBlanks, kToken, kLine, kAfterCr };
  void fail(ReadFailure why);
  void parse();

  Kind kind_ = Kind::kText;
  Phase phase_ = Phase::kText;
  std::size_t size_ = 0, skipped_ = 0;
  bool complete_ = false;
  ReadFailure failure_ = ReadFailure::kNone;
  std::string text_, token_;
  double real_ = 0;
  std::int16_t integer_ = 0;
};

// The first character of `bytes` (not empty) as the answers read it: its CP866 byte (with `utf8`,
// the UTF-8 character's, "?" for one without a CP866 code, a malformed byte or a character cut
// short by the end of `bytes`), or AnswerStep::kEnd at a byte 26; `len` the bytes it takes.
int first_character(std::string_view bytes, bool utf8, std::size_t& len);

// The seventeen answers from the pieces of the input, fed in order. A piece may be anything from
// one byte to the whole input; a line with its line end is the natural one. The parser keeps the
// texts as CP866 bytes while it reads.
class AnswerParser {
 public:
  explicit AnswerParser(bool utf8 = false) : utf8_(utf8) {}

  // Reads on through `bytes` as far as they go or the answers end.
  void feed(std::string_view bytes);
  // The input has ended: what is pending is read as the end makes it.
  void finish();
  // A failure of the input itself (it could not be read, or was longer than allowed) while the
  // answer to question() was being read.
  void fail_input(ReadFailure why, int err = 0);

  bool done() const { return done_; }  // answered, or failed
  bool answered() const { return done_ && failure_ == ReadFailure::kNone; }
  bool ended() const { return ended_; }       // the input's end was seen
  int question() const { return question_; }  // the question being read, 1..17
  ReadFailure failure() const { return failure_; }
  int failed_errno() const { return errno_; }
  const std::string& token() const { return step_.token(); }  // the last token, as read
  // The answers so far, the texts CP866.
  const gustlife::Answers& cp866_answers() const { return answers_; }
  // The answers, the texts UTF-8 (as the library takes them).
  gustlife::Answers answers() const;

 private:
  enum class Phase { kStart, kAnswer, kRestOfLine };
  static constexpr int kEnd = AnswerStep::kEnd, kMore = -2;
  int peek();  // the next character's CP866 byte, kEnd at the end, kMore when bytes are missing
  void advance() { pos_ += char_len_; }
  void run();
  void store();  // the answer of the step into its question's place
  void next_question();
  void fail(ReadFailure why);

  bool utf8_;
  std::string bytes_;  // bytes fed and not yet read
  std::size_t pos_ = 0, char_len_ = 1;
  bool ended_ = false;
  bool done_ = false;
  int question_ = 1;
  Phase phase_ = Phase::kStart;
  AnswerStep step_;
  ReadFailure failure_ = ReadFailure::kNone;
  int errno_ = 0;
  gustlife::Answers answers_;
};

}  // namespace gustlife::io
