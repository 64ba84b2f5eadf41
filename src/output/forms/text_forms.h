// Write forms of numbers: an integer of width w, a real in fixed form w:d, a real in scientific
// form of width w. Each appends its text to `out` and never fails.
//
// Reals are formatted from the exact binary value of the double, not with printf. The fraction r
// of the magnitude I + r is first enlarged by the factor 1 + 2^-52; then the decimal digits are
// rounded half up at the last kept digit, which is the last decimal (fixed form) or the s-th
// significant digit (scientific form), or the 15th significant digit when that comes first. The
// enlargement makes a decimal that the double holds a hair below a half round up (0.285 and
// 0.125 in fixed 6:2 give "  0.29" and "  0.13") but not one that lies further below it (2.675
// gives "  2.67"). The sign is written whenever the sign bit is set, so -0.0 and a negative value
// that rounds to zero keep their "-".
//
// Values that are not numbers have texts of their own, right-aligned in w like a number: "+Inf"
// and "-Inf" for the infinities, "н/о" (three CP866 bytes, "not defined") for NaN.
#pragma once

#include <string>

namespace gustlife::text {

// The decimal digits of v with a leading "-" when negative: no "+", no leading zeros. Right-aligned
// in w characters by blanks on the left, and written in full when longer than w (a width of 0 or
// less adds no blanks). The longest text is 20 characters (-9223372036854775808).
// clang-format off
//   put_integer(out, 7, 2)    -> " 7"
//   put_integer(out, -5, 3)   -> " -5"
//   put_integer(out, 123, 2)  -> "123"
// clang-format on
void put_integer(std::string& out, long v, int w);

// Fixed form w:d: the sign when negative, the integer part without leading zeros ("0" below 1),
// and when d > 0 a "." and exactly d decimals. d is taken as 0 when negative and as 15 when
// larger. At most 15 significant digits are kept, counted from the first non-zero digit; places
// past them are written as 0. A magnitude that rounds (to 15 digits) to 10^36 or more is written
// in the scientific form with 15 digits instead (22 characters). Right-aligned in w, written in
// full when longer. The longest text is 53 characters: a sign, 36 integer digits, the point and
// 15 decimals.
// clang-format off
//   put_fixed(out, 12345.6, 6, 0)              -> " 12346"
//   put_fixed(out, -0.001, 6, 2)               -> " -0.00"
//   put_fixed(out, 99999.5, 6, 0)              -> "100000"
//   put_fixed(out, 123.456, 4, 1)              -> "123.5"    (wider than its field)
//   put_fixed(out, 1234567890123456789, 4, 0)  -> "1234567890123460000"
//   put_fixed(out, 1e40, 6, 2)                 -> " 1.00000000000000E+040"
//   put_fixed(out, 1.5, 4, -3)                 -> "   2"
// clang-format on
void put_fixed(std::string& out, double v, int w, int d);

// Scientific form of width w: s = w - 7 significant digits for w = 9..21, 2 for a width below 9
// (which counts as 9), 15 from 22 on. The text is a sign position ("-" or a blank), the first
// digit, ".", the next s - 1 digits, "E", the exponent's sign and at least three exponent digits;
// zero has digits 0 and exponent +000. A carry into a new leading digit raises the exponent and
// keeps s digits. The text is s + 7 characters, right-aligned in w when w is wider; the longest
// is 22 characters, or w.
// clang-format off
//   put_scientific(out, 1.2345678e-5, 12)  -> " 1.2346E-005"
//   put_scientific(out, 9.99996, 12)       -> " 1.0000E+001"
//   put_scientific(out, 0, 12)             -> " 0.0000E+000"
//   put_scientific(out, 123456.789, 11)    -> " 1.235E+005"
//   put_scientific(out, 1.5, 25)           -> "    1.50000000000000E+000"
//   put_scientific(out, -123456.789, 0)    -> "-1.2E+005"
// clang-format on
void put_scientific(std::string& out, double v, int w);

}  // namespace gustlife::text
