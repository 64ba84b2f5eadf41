// Write forms of numbers: exact texts of the integer, fixed and scientific forms, and a cross-check
// against a slow exact decimal reference.
#include "output/forms/text_forms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "output/encoding/cp866.h"

namespace gustlife {

namespace {

using text::put_fixed;
using text::put_integer;
using text::put_scientific;

enum Form { kFixed, kSci };

// One expected text for a value and its form. w is a least width, not a limit: 123456789 with
// width 6 keeps its nine digits. The scientific form does not use d.
struct Case {
  double v;
  Form form;
  int w;
  int d;  // decimals of the fixed form
  const char* text;
};

// Starts from an empty string, so the result holds just the one number with its padding. In the
// scientific form d is ignored, because the width alone sets the number of digits.
std::string format(double v, Form form, int w, int d) {
  std::string s;
  if (form == kFixed)
    put_fixed(s, v, w, d);
  else
    put_scientific(s, v, w);
  return s;
}

// These constants must stay above kCases, which uses them: objects in one source file are
// initialized in order of definition.
const double kBelowTenth = std::nextafter(0.1, 0.0);  // 0.0999999999999999916733...
const double kBelowHalf = std::nextafter(0.5, 0.0);   // 0.5 - 2^-54
const double kInf = std::numeric_limits<double>::infinity();

// In the scientific rows width 12 leaves 12 - 7 = 5 digits. In the fixed rows only the fraction is
// enlarged by 2^-52 of itself. The double for 0.285 lies about 2.4e-17 below it and gains 6.3e-17,
// so it rounds to 0.29. The double for 2.675 lies 1.8e-16 below it and its fraction gains only
// 1.5e-16, so it stays 2.67.
const Case kCases[] = {
    // Scientific form.
    {1.2345678e-5, kSci, 12, 0, " 1.2346E-005"},
    {123456.789, kSci, 12, 0, " 1.2346E+005"},
    {-0.000987654321, kSci, 12, 0, "-9.8765E-004"},
    {0.0, kSci, 12, 0, " 0.0000E+000"},
    {-0.0, kSci, 12, 0, "-0.0000E+000"},
    {9.99996, kSci, 12, 0, " 1.0000E+001"},
    {1e100, kSci, 12, 0, " 1.0000E+100"},
    {123456.789, kSci, 11, 0, " 1.235E+005"},
    {1.5, kSci, 25, 0, "    1.50000000000000E+000"},
    {123456.789, kSci, 23, 0, "  1.23456789000000E+005"},
    {123456.789, kSci, 22, 0, " 1.23456789000000E+005"},
    {123456.789, kSci, 21, 0, " 1.2345678900000E+005"},
    {123456.789, kSci, 9, 0, " 1.2E+005"},
    {123456.789, kSci, 8, 0, " 1.2E+005"},
    {-123456.789, kSci, 0, 0, "-1.2E+005"},
    {9.96, kSci, 5, 0, " 1.0E+001"},
    {0.0, kSci, 5, 0, " 0.0E+000"},
    {1e-5, kSci, 12, 0, " 1.0000E-005"},
    {4e40, kSci, 12, 0, " 4.0000E+040"},
    // Subnormals and the largest finite double.
    {5e-324, kSci, 12, 0, " 4.9407E-324"},
    {-5e-324, kSci, 22, 0, "-4.94065645841247E-324"},
    {DBL_MAX, kSci, 12, 0, " 1.7977E+308"},
    {-DBL_MAX, kSci, 30, 0, "        -1.79769313486232E+308"},
    // The enlarged value of the largest double below 0.1 is 0.1000000000000000139 > 0.1.
    {kBelowTenth, kSci, 12, 0, " 1.0000E-001"},
    {kBelowTenth, kSci, 22, 0, " 1.00000000000000E-001"},
    {kBelowTenth, kFixed, 25, 15, "        0.100000000000000"},

    // Fixed form.
    {12345.6, kFixed, 6, 0, " 12346"},
    {2.5, kFixed, 4, 0, "   3"},
    {-2.5, kFixed, 4, 0, "  -3"},
    {0.05, kFixed, 4, 1, " 0.1"},
    {0.0005, kFixed, 4, 3, "0.001"},
    {-3.14159, kFixed, 4, 2, "-3.14"},
    {123.456, kFixed, 4, 1, "123.5"},
    {123456789, kFixed, 6, 0, "123456789"},
    {0.0, kFixed, 4, 3, "0.000"},
    {-0.0, kFixed, 4, 3, "-0.000"},
    {-0.0, kFixed, 3, 0, " -0"},
    {-0.001, kFixed, 6, 2, " -0.00"},
    // The enlargement of the fraction by 1 + 2^-52.
    {0.285, kFixed, 6, 2, "  0.29"},
    {0.125, kFixed, 6, 2, "  0.13"},
    {2.675, kFixed, 6, 2, "  2.67"},
    {0.5, kFixed, 4, 0, "   1"},
    {kBelowHalf, kFixed, 4, 0, "   1"},  // 0.5 - 2^-54 enlarged is above the half
    {std::nextafter(kBelowHalf, 0.0), kFixed, 4, 0, "   0"},
    // Carries, the 15-digit budget and the switch to the scientific form at 10^36.
    {99999.5, kFixed, 6, 0, "100000"},
    {9.999, kFixed, 6, 2, " 10.00"},
    {1234567890123456789.0, kFixed, 4, 0, "1234567890123460000"},
    {123.456, kFixed, 0, 15, "123.456000000000000"},
    {1.0 / 3, kFixed, 0, 15, "0.333333333333333"},
    {2.0 / 3, kFixed, 0, 20, "0.666666666666667"},
    {1.5, kFixed, 4, 20, "1.500000000000000"},
    {0.1, kFixed, 0, 0, "0"},
    {1e40, kFixed, 6, 2, " 1.00000000000000E+040"},
    {1e40, kFixed, 25, 2, "    1.00000000000000E+040"},
    {DBL_MAX, kFixed, 4, 0, " 1.79769313486232E+308"},
    {9.999999999999999e35, kFixed, 6, 2, " 1.00000000000000E+036"},  // ...99989485 rounds up
    {9.99999999999999e35, kFixed, 6, 2, "999999999999999000000000000000000000.00"},
    {5e-324, kFixed, 6, 2, "  0.00"},
    {-5e-324, kFixed, 6, 2, " -0.00"},
    {5e-324, kFixed, 0, 15, "0.000000000000000"},

    // Values that are not numbers.
    {kInf, kFixed, 6, 2, "  +Inf"},
    {-kInf, kSci, 12, 0, "        -Inf"},
    {-kInf, kFixed, 2, 0, "-Inf"},
};

TEST(TextForms, WrittenTexts) {
  for (const Case& c : kCases)
    EXPECT_EQ(format(c.v, c.form, c.w, c.d), c.text)
        << c.v << (c.form == kFixed ? " fixed " : " sci ") << c.w << ":" << c.d;
}

TEST(TextForms, NotANumberHasItsOwnText) {
  constexpr std::string_view kNd = "н/о"_866;  // three CP866 bytes
  const std::string nd(kNd);
  // The text counts as three bytes, so width 6 adds three blanks. The sign of a NaN is not
  // written, and a width of 1 does not cut the text.
  EXPECT_EQ(format(std::nan(""), kFixed, 6, 2), "   " + nd);
  EXPECT_EQ(format(-std::nan(""), kSci, 12, 0), std::string(9, ' ') + nd);
  EXPECT_EQ(format(std::nan(""), kSci, 1, 0), nd);
}

TEST(TextForms, Integers) {
  struct IntCase {
    long v;
    int w;
    const char* text;
  };
  // Zero and negative widths add no blanks. LONG_MIN is here because its magnitude does not fit in
  // a long, so code that simply negates the value would overflow.
  const IntCase cases[] = {
      {7, 2, " 7"},
      {-5, 3, " -5"},
      {123, 2, "123"},
      {0, 0, "0"},
      {0, 3, "  0"},
      {-32768, 6, "-32768"},
      {32767, -1, "32767"},
      {LONG_MIN, 0, "-9223372036854775808"},
      {LONG_MAX, 21, "  9223372036854775807"},
  };
  for (const IntCase& c : cases) {
    // The leading "x" shows that put_integer appends and that the width covers the number alone,
    // not what the string already held.
    std::string s = "x";
    put_integer(s, c.v, c.w);
    EXPECT_EQ(s, std::string("x") + c.text) << c.v << " width " << c.w;
  }
}

TEST(TextForms, NegativeDecimalsCountAsNone) {
  EXPECT_EQ(format(1.5, kFixed, 4, -3), "   2");
  // The sign comes from the value and not from the rounded digits, so -0.25 gives "-0".
  EXPECT_EQ(format(-0.25, kFixed, 0, -1), "-0");
}

// ---- Slow reference: the exact decimal expansion of the enlarged value, rounded as a string ----

// Decimal digit strings, most significant digit first.
void mul_small(std::string& s, uint64_t k) {  // k * 10 stays below 2^64
  // The carry stays below k, so each step is at most 9k plus something less than k, which is under
  // 10k. That is why k * 10 must fit in 64 bits.
  uint64_t carry = 0;
  for (auto it = s.rbegin(); it != s.rend(); ++it) {
    uint64_t x = static_cast<uint64_t>(*it - '0') * k + carry;
    *it = static_cast<char>('0' + x % 10);
    carry = x / 10;
  }
  // The last carry can have several digits and goes in front, lowest digit first: "5" times 25
  // leaves 5 and carry 12, then puts in 2 and 1 for "125".
  for (; carry != 0; carry /= 10) s.insert(s.begin(), static_cast<char>('0' + carry % 10));
}

// Multiplies by base^n in large steps to save passes over the string: 59 factors of 2 or 25
// factors of 5 at a time. The base must be at least 2 and small enough for per to reach 1, or the
// loops would not end.
void mul_pow(std::string& s, uint64_t base, int n) {
  uint64_t chunk = 1;
  int per = 0;
  while (chunk <= (UINT64_MAX / 10) / base / base) chunk *= base, ++per;
  for (; n >= per; n -= per) mul_small(s, chunk);
  for (; n > 0; --n) mul_small(s, base);
}

std::string pad_left(std::string s, std::size_t len) {
  if (s.size() < len) s.insert(0, len - s.size(), '0');
  return s;
}

// The digits may start with zeros, as in "0" followed by the fraction of a value below 1, so
// readers must skip them.
struct Decimal {
  std::string digits;  // all digits; the point lies after the first `point` of them
  int point;
};

// V = I + r + r * 2^-52 for the magnitude I + r of v, all digits exact.
Decimal exact_enlarged(double v) {
  int ex;
  double frac = std::frexp(std::fabs(v), &ex);  // |v| = frac * 2^ex, 0.5 <= frac < 1
  // A finite double has at most 53 significant bits, so m is an exact integer. frexp also
  // normalizes subnormals, so they need no case of their own.
  uint64_t m = static_cast<uint64_t>(std::ldexp(frac, 53));
  int e = ex - 53;  // |v| = m * 2^e
  // From here up the value is a whole number: there is no fraction to enlarge, and m * 2^e is
  // already the exact result.
  if (e >= 0) {
    std::string s = std::to_string(m);
    mul_pow(s, 2, e);
    return {s, static_cast<int>(s.size())};
  }
  int E = -e;
  uint64_t whole = static_cast<uint64_t>(std::floor(std::fabs(v)));
  // A shift by 64 or more is undefined. With E that large the value is below 2^-11, so its whole
  // part is 0 and m is all fraction.
  uint64_t f = E >= 64 ? m : m - (whole << E);  // r = f / 2^E
  std::string r = std::to_string(f), tail = r;
  // Dividing by 2^E is multiplying by 5^E and moving the point E places: 1 / 2^2 is 25 / 10^2, or
  // 0.25. This keeps the fraction exact in decimal digits.
  mul_pow(r, 5, E);          // r * 10^E
  mul_pow(tail, 5, E + 52);  // r * 2^-52 * 10^(E + 52)
  // Both strings must have E + 52 digits before they are added place by place: zeros go after r
  // and before tail.
  r = pad_left(r, E) + std::string(52, '0');
  tail = pad_left(tail, E + 52);
  int carry = 0;  // the two fractions may sum to 1 or more
  for (std::size_t i = r.size(); i-- > 0;) {
    int x = (r[i] - '0') + (tail[i] - '0') + carry;
    r[i] = static_cast<char>('0' + x % 10);
    carry = x / 10;
  }
  // The carry reaches the whole part for a value such as the largest double below 1, whose
  // enlarged fraction passes 1.
  std::string ip = std::to_string(whole + carry);
  return {ip + r, static_cast<int>(ip.size())};
}

// For digits "005" with the point after the first, the value 0.05, i is 2 and the result is 1 - 1
// - 2 = -2. A zero value has no such digit, so callers handle it first.
int first_place(const Decimal& x) {  // floor(log10) of a non-zero value
  std::size_t i = x.digits.find_first_not_of('0');
  return x.point - 1 - static_cast<int>(i);
}

// round(x / 10^p) half up, as digits without leading zeros ("" for 0).
std::string rounded(const Decimal& x, int p) {
  // For digits "12345" with point 2 and p = -2, keep is 4: "1234" is kept, the dropped 5 rounds it
  // up, and the result is "1235".
  int keep = x.point - p;  // digits with a place of 10^p or more
  std::string kept;
  // Stays '0' when keep is negative: the value is then below a tenth of 10^p and rounds to 0.
  char dropped = '0';
  if (keep > 0) {
    kept = x.digits.substr(0, std::min<std::size_t>(keep, x.digits.size()));
    kept += std::string(keep - kept.size(), '0');
    if (keep < static_cast<int>(x.digits.size())) dropped = x.digits[keep];
  } else if (keep == 0) {
    dropped = x.digits[0];
  }
  if (dropped >= '5') {
    int i = static_cast<int>(kept.size()) - 1;
    // Nines turn to zeros up to the first other digit. If all are nines, a 1 goes in front, so
    // "999" becomes "1000", one digit longer than what was kept.
    for (; i >= 0 && kept[i] == '9'; --i) kept[i] = '0';
    if (i < 0)
      kept.insert(kept.begin(), '1');
    else
      ++kept[i];
  }
  std::size_t nz = kept.find_first_not_of('0');
  return nz == std::string::npos ? "" : kept.substr(nz);
}

std::string right_aligned(const std::string& t, int w) {
  // The size is cast to int so that a negative width compares as negative and adds no blanks.
  return w > static_cast<int>(t.size()) ? std::string(w - t.size(), ' ') + t : t;
}

// The reference texts for v, whose exact enlarged magnitude is dv.
std::string ref_sci(double v, const Decimal& dv, int w) {
  // Seven places go to the sign, the point, "E", the exponent's sign and its three digits; the
  // rest are digits of the number, from 2 to 15.
  int s = w >= 22 ? 15 : w >= 9 ? w - 7 : 2;
  std::string mant(s, '0');
  int x = 0;
  if (v != 0) {
    x = first_place(dv);
    mant = rounded(dv, x - s + 1);
    // Rounding can add a digit: 9.99996 to five digits gives "100000", which becomes "10000" with
    // the exponent raised by one.
    if (static_cast<int>(mant.size()) > s) mant.pop_back(), ++x;
  }
  std::string exp = std::to_string(std::abs(x));
  std::string t = std::string(std::signbit(v) ? "-" : " ") + mant[0] + "." + mant.substr(1) + "E" +
                  (x < 0 ? "-" : "+") + pad_left(exp, 3);
  return right_aligned(t, w);
}

std::string ref_fixed(double v, const Decimal& dv, int w, int d) {
  d = std::min(d, 15);
  std::string ip = "0", fp(d, '0');
  if (v != 0) {
    int e10 = first_place(dv);
    std::string r15 = rounded(dv, e10 - 14);
    // The sum is the number of digits before the point after rounding to 15 digits.
    // 9.999999999999999e35 rounds up to 37 digits and turns scientific, while 9.99999999999999e35
    // keeps 36 and stays fixed.
    if (static_cast<int>(r15.size()) + e10 - 14 > 36) return right_aligned(ref_sci(v, dv, 22), w);
    // Rounds once, at the coarser of the wanted decimals and the 15th digit. For 123.456 with 15
    // decimals p is -12, and three zeros fill the rest.
    int p = std::max(-d, e10 - 14);
    std::string all = rounded(dv, p);  // digits of round(V / 10^p)
    if (p >= 0) {
      if (!all.empty()) ip = all + std::string(p, '0');
    } else {
      // Padding leaves at least one digit before the point: 0.0005 with three decimals rounds to
      // "1", becomes "0001" and splits into "0" and "001".
      all = pad_left(all, -p + 1);
      ip = all.substr(0, all.size() + p);
      ip = ip.substr(std::min(ip.find_first_not_of('0'), ip.size() - 1));
      fp = all.substr(all.size() + p) + std::string(d + p, '0');
    }
  }
  std::string t = (std::signbit(v) ? "-" : "") + ip + (d > 0 ? "." + fp : "");
  return right_aligned(t, w);
}

// Doubles over the whole range: random bit patterns, short decimals (which put many values on or
// next to a rounding half), and the neighbours of every power of ten.
std::vector<double> sample_doubles() {
  // The fixed seed gives the same values on each run, so a failure can be repeated.
  std::mt19937_64 gen(20240601);
  std::vector<double> out;
  while (out.size() < 1500) {
    double v = std::bit_cast<double>(gen());
    if (std::isfinite(v)) out.push_back(v);
  }
  for (int i = 0; i < 1500; ++i) {
    std::string t = std::to_string(gen() % 100000000000000000ull);
    t = t.substr(0, 1 + gen() % 17);
    if (gen() % 2) t.back() = '5';
    t.push_back('e');
    // The exponent runs from -12 to 19. The cast to int comes before the subtraction, which would
    // wrap in unsigned arithmetic.
    t.append(std::to_string(static_cast<int>(gen() % 32) - 12));
    double v = std::strtod(t.c_str(), nullptr);
    out.push_back(gen() % 2 ? -v : v);
  }
  for (int k = -323; k <= 308; ++k) {
    double p = std::strtod(("1e" + std::to_string(k)).c_str(), nullptr);
    double lo = std::nextafter(p, 0.0), hi = std::nextafter(p, kInf);
    // Next to a power of ten the digit count changes, so an error in the exponent or a carry shows
    // up there. Below 1e-323 the second neighbour is 0.
    for (double v : {std::nextafter(lo, 0.0), lo, p, hi}) out.push_back(v);
  }
  for (uint64_t bits : {1ull, 2ull, 3ull, 0xFFFFFFFFFFFFFull, 0x10000000000000ull}) {
    out.push_back(std::bit_cast<double>(bits));
  }
  out.push_back(DBL_MAX);
  out.push_back(std::nextafter(DBL_MAX, 0.0));
  return out;
}

TEST(TextForms, AgreesWithExactDecimalReference) {
  // The widths lie on both sides of the steps at 9 and 22, where the number of digits stops
  // changing.
  const int sci_widths[] = {1, 8, 9, 10, 11, 12, 15, 21, 22, 23, 30};
  const int fixed_forms[][2] = {{0, 0}, {4, 1}, {6, 2}, {4, 3}, {10, 5}, {0, 9}, {25, 15}, {5, 20}};
  int failures = 0;
  for (double v : sample_doubles()) {
    // Zero has no first digit and takes a ready value. The expansion is slow, so it is made once
    // for each value and shared by all widths and forms.
    const Decimal dv = v == 0 ? Decimal{"0", 1} : exact_enlarged(v);
    for (int w : sci_widths) {
      std::string want = ref_sci(v, dv, w), got = format(v, kSci, w, 0);
      // failures grows only on a mismatch, since && skips the increment otherwise. All mismatches
      // are counted, but only the first 20 are printed.
      if (got != want && ++failures <= 20)
        ADD_FAILURE() << std::hexfloat << v << " sci " << w << ": [" << got << "] expected ["
                      << want << "]";
    }
    for (const auto& f : fixed_forms) {
      std::string want = ref_fixed(v, dv, f[0], f[1]), got = format(v, kFixed, f[0], f[1]);
      if (got != want && ++failures <= 20)
        ADD_FAILURE() << std::hexfloat << v << " fixed " << f[0] << ":" << f[1] << ": [" << got
                      << "] expected [" << want << "]";
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace

}  // namespace gustlife
