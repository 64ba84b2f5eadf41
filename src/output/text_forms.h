// Write forms of numbers: integer of width w, real in fixed form w:d, real in scientific form of
// width w. Each appends its text to `out`.
//
// Reals are formatted from the exact binary value of the double. The fraction r of the magnitude
// I + r is first enlarged by the factor 1 + 2^-52, then the decimal digits are rounded half up at
// the last kept digit: the last decimal (fixed) or the s-th significant digit (scientific), or the
// 15th significant digit when that comes first. The sign is written whenever the sign bit is set.
//
//   fixed  0.285 6:2 -> "  0.29"      2.675 6:2 -> "  2.67"      -0.001 6:2 -> " -0.00"
//   fixed  99999.5 6:0 -> "100000"    123.456 4:1 -> "123.5"     1e40 6:2 ->
//   " 1.00000000000000E+040" fixed  1234567890123456789 4:0 -> "1234567890123460000"
//   sci    1.2345678e-5 12 -> " 1.2346E-005"   9.99996 12 -> " 1.0000E+001"   0 12 -> "
//   0.0000E+000" sci    123456.789 11 -> " 1.235E+005"      1.5 25 -> "    1.50000000000000E+000"
//   int    7 2 -> " 7"    -5 3 -> " -5"    123 2 -> "123"
//
// Fixed form: integer part without leading zeros ("0" below 1), "." and exactly d decimals when
// d > 0 (d is taken as at most 15); digits past the 15-digit budget are written as 0; a magnitude
// that rounds (to 15 digits) to 10^36 or more is written in the scientific form with 15 digits.
// Scientific form: s = w - 7 significant digits for w = 9..21, 2 below 9, 15 from 22 on; a sign
// position, d.ddd, "E", the exponent sign and at least three exponent digits. Both forms are
// right-aligned in w by blanks and never cut.
//
// Values that are not numbers have texts of their own, right-aligned in w like a number:
// "+Inf" and "-Inf" for the infinities, and "н/о" (CP866, "not defined") for NaN.
#pragma once

#include <string>

void put_int(std::string& out, long v, int w);
void put_fixed(std::string& out, double v, int w, int d);
void put_sci(std::string& out, double v, int w);
