// Reading answers: the number syntax, the line rules and the end of input.
#include <gtest/gtest.h>

#include <cmath>
#include <variant>

#include "output/answers/answer_reader.h"
#include "output/errors/run_error.h"

namespace gustlife {

using io::AnswerReader;

namespace {

// A value, or the run-time error code the read ended with.
template <class T>
std::variant<T, int> attempt(T (AnswerReader::*read)(), std::string_view input) {
  // Works for double and std::int16_t, both distinct from the int of the error code, so std::get
  // by type tells a value from an error. Exceptions other than RunError pass through to the test.
  AnswerReader in(input);
  try {
    return (in.*read)();
  } catch (const run_error::RunError& e) {
    return e.code;
  }
}

struct RealCase {
  const char* input;
  double value;  // expected when error == 0
  int error;
};

// A blank, a line end or 0x1A ends a token, so "3 4" gives 3 and leaves the 4. Any other stray
// byte spoils the whole token: "1.2.3" is error 106, not 1.2. The base prefixes that read_integer
// takes are malformed here.
TEST(RealAnswer, SyntaxAndValue) {
  const RealCase cases[] = {
      {"25\n", 25, 0},      {"  12.5  \n", 12.5, 0}, {"1e3\n", 1000, 0}, {".5\n", 0.5, 0},
      {"5.\n", 5, 0},       {"-3.5\n", -3.5, 0},     {"+25\n", 25, 0},   {"2.5E-3\n", 0.0025, 0},
      {"1e5\n", 1e5, 0},    {"\n\n\t 7\n", 7, 0},    {"3 4\n", 3, 0},    {"0.694\n", 0.694, 0},
      {"1.5e+2\n", 150, 0}, {"007.50\n", 7.5, 0},    {"12\x1a", 12, 0},  {"1,5\n", 0, 106},
      {"12\xE2\n", 0, 106}, {".\n", 0, 106},         {"1e\n", 0, 106},   {"1e+\n", 0, 106},
      {"abc\n", 0, 106},    {"+\n", 0, 106},         {"-.\n", 0, 106},   {"e5\n", 0, 106},
      {"1.2.3\n", 0, 106},  {"$10\n", 0, 106},       {"1e5.\n", 0, 106}, {"--1\n", 0, 106},
      {"1E2x\n", 0, 106},   {"0x10\n", 0, 106},
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(c.input);
    auto r = attempt(&AnswerReader::read_real, c.input);
    if (c.error) {
      ASSERT_EQ(std::get<int>(r), c.error);
    } else {
      // Compared exactly: the value read must be the very double the compiler makes of the
      // literal.
      ASSERT_EQ(std::get<double>(r), c.value);
    }
  }
}

// Values too large become infinity and values too small become 0, without an error. The
// eleven-digit exponents do not fit in 32 bits, and the zero mantissa must stay 0 whatever its
// exponent. The smallest subnormal must survive.
TEST(RealAnswer, BeyondTheDoubleRangeAndBelowIt) {
  EXPECT_EQ(std::get<double>(attempt(&AnswerReader::read_real, "1e400\n")), HUGE_VAL);
  EXPECT_EQ(std::get<double>(attempt(&AnswerReader::read_real, "-1e99999999999\n")), -HUGE_VAL);
  EXPECT_EQ(std::get<double>(attempt(&AnswerReader::read_real, "1e-99999999999\n")), 0.0);
  EXPECT_EQ(std::get<double>(attempt(&AnswerReader::read_real, "0e99999\n")), 0.0);
  EXPECT_EQ(std::get<double>(attempt(&AnswerReader::read_real, "4.9406564584124654e-324\n")),
            std::nextafter(0.0, 1.0));
  // -0.0 == 0.0 holds, so only the sign bit shows that the minus was kept.
  EXPECT_TRUE(std::signbit(std::get<double>(attempt(&AnswerReader::read_real, "-0\n"))));
}

TEST(RealAnswer, EndOfInput) {
  // Blanks or line ends skipped just before the end give 0; an end met at once is an error.
  EXPECT_EQ(std::get<int>(attempt(&AnswerReader::read_real, "")), 106);
  EXPECT_EQ(std::get<int>(attempt(&AnswerReader::read_real, "\x1a")), 106);
  // The literal is split because a hex escape takes all the hex digits after it: "\x1a5" would be
  // one escape, not 0x1A and '5'.
  EXPECT_EQ(std::get<int>(attempt(&AnswerReader::read_real,
                                  "\x1a"
                                  "5\n")),
            106);
  EXPECT_EQ(std::get<double>(attempt(&AnswerReader::read_real, "\n")), 0);
  EXPECT_EQ(std::get<double>(attempt(&AnswerReader::read_real, "  ")), 0);
  // The 5 stands after the 0x1A, so it is not read, and the blanks before the end make the answer
  // 0.
  EXPECT_EQ(std::get<double>(attempt(&AnswerReader::read_real,
                                     " \r\n\x1a"
                                     "5\n")),
            0);
}

// A token may be 255 bytes long; one byte more makes it malformed, never a shorter number.
TEST(RealAnswer, TokenLongerThan255BytesIsMalformed) {
  auto v = attempt(&AnswerReader::read_real, std::string(255, '1') + "\n");
  ASSERT_TRUE(std::holds_alternative<double>(v));
  // The ratio is checked because the value is near 1.1e254, where an absolute tolerance would mean
  // nothing; 1e-15 allows a few units in the last place.
  EXPECT_NEAR(std::get<double>(v) / 1.1111111111111111e254, 1, 1e-15);
  // Each token would pass as a number if cut at 255 bytes, and 2e300 fits a double, so the length
  // alone must cause these failures.
  for (const std::string& t :
       {std::string(256, '1'), "2" + std::string(300, '0'), std::string(255, '1').append("x")}) {
    const std::string line = t + "\n";
    // The reader is made here and not through attempt, since its failure() is asked after the
    // throw.
    AnswerReader in(line);
    EXPECT_THROW(in.read_real(), run_error::RunError);
    EXPECT_EQ(in.failure(), io::ReadFailure::kTooLong);
  }
  EXPECT_EQ(std::get<int>(attempt(&AnswerReader::read_integer, std::string(256, '1') + "\n")), 106);
}

struct IntegerCase {
  const char* input;
  int value;
  int error;
};

// Two errors are told apart. A number that fits 32 bits but not the 16-bit answer is 201: 40000 or
// $FFFFFFFF. Bad syntax or a number beyond 32 bits is 106: 2147483648 or $100000000. The prefixes
// $, x and 0x mean base 16, % base 2 and & base 8, so &17 is 8 + 7 = 15. Empty input gives 0,
// where read_real fails with 106.
TEST(IntegerAnswer, SyntaxBasesAndRange) {
  const IntegerCase cases[] = {
      {"3\n", 3, 0},
      {"  -7 8\n", -7, 0},
      {"+7\n", 7, 0},
      {"$10\n", 16, 0},
      {"x1F\n", 31, 0},
      {"X1f\n", 31, 0},
      {"0x10\n", 16, 0},
      {"0X7fff\n", 32767, 0},
      {"%101\n", 5, 0},
      {"&17\n", 15, 0},
      {"-$10\n", -16, 0},
      {"0\n", 0, 0},
      {"32767\n", 32767, 0},
      {"-32768\n", -32768, 0},
      {"000012\n", 12, 0},
      {"", 0, 0},
      {"\n\n", 0, 0},
      {"\x1a"
       "5\n",
       0, 0},
      {"40000\n", 0, 201},
      {"-32769\n", 0, 201},
      {"-2147483648\n", 0, 201},
      {"2147483647\n", 0, 201},
      {"$FFFFFFFF\n", 0, 201},
      {"2147483648\n", 0, 106},
      {"99999999999999999999\n", 0, 106},
      {"$100000000\n", 0, 106},
      {"1.0\n", 0, 106},
      {"2a\n", 0, 106},
      {"$\n", 0, 106},
      {"0x\n", 0, 106},
      {"+\n", 0, 106},
      {"%2\n", 0, 106},
      {"&8\n", 0, 106},
      {"$1G\n", 0, 106},
      {"1e2\n", 0, 106},
      {"x-1\n", 0, 106},
  };
  for (const IntegerCase& c : cases) {
    SCOPED_TRACE(c.input);
    auto r = attempt(&AnswerReader::read_integer, c.input);
    if (c.error) {
      ASSERT_EQ(std::get<int>(r), c.error);
    } else {
      ASSERT_EQ(std::get<std::int16_t>(r), c.value);
    }
  }
}

// read_text stops at its size or before the line end, and skip_line drops what is left, here
// "etrov". Blanks are kept, and an empty line is an answer of its own, unlike in the number reads.
TEST(TextAnswer, KeepsTheLineUpToItsSizeAsTyped) {
  AnswerReader in("Konstantinopolskiy-Petrov\n  a b \t\n\nrest\rnext\r\nlast");
  EXPECT_EQ(in.read_text(20), "Konstantinopolskiy-P");
  in.skip_line();
  EXPECT_EQ(in.read_text(10), "  a b \t");
  in.skip_line();
  EXPECT_EQ(in.read_text(10), "");
  in.skip_line();
  EXPECT_EQ(in.read_text(10), "rest");  // a lone CR ends a line
  in.skip_line();
  EXPECT_EQ(in.read_text(10), "next");
  in.skip_line();
  // Getting "last" and not "" also shows that the CR LF after "next" was skipped as one line end.
  EXPECT_EQ(in.read_text(10), "last");  // the end of input ends the last line
  in.skip_line();
  EXPECT_EQ(in.read_text(10), "");
}

// After 0x1A skip_line does not reach "ef", and each kind of read meets the end in its own way:
// text is empty, an integer is 0, a real throws.
TEST(TextAnswer, CtrlZEndsTheInputForGood) {
  AnswerReader in(
      "ab\x1a"
      "cd\nef\n");
  EXPECT_EQ(in.read_text(10), "ab");
  in.skip_line();
  EXPECT_EQ(in.read_text(10), "");
  EXPECT_EQ(in.read_integer(), 0);
  EXPECT_THROW(in.read_real(), run_error::RunError);
}

TEST(LineRule, OneLineAnswersOneQuestion) {
  AnswerReader in("3 4\n\n  5\n");
  EXPECT_EQ(in.read_real(), 3);
  // Without this call the next read would return the 4 left on the first line.
  in.skip_line();
  EXPECT_EQ(in.read_real(), 5);  // the 4 is lost; the empty line does not answer
}

}  // namespace

}  // namespace gustlife
