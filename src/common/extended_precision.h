// Extended precision for the formulas.
//
// Every stored real is a double, but every formula is evaluated in x87 extended precision (64-bit
// significand) in the order it is written and rounded to double once, when it is stored. In C++ a
// product of two doubles is a double product, so each formula lifts its operands with X():
//
//   s.VI[j] = sqrtl(X(s.R[j]) / X(s.RO0)) * X(s.V[j]);
//
// where the assignment to the double field is the one rounding. Non-integer constants are written
// as long double literals (0.63L) so that they take part in the extended evaluation, and a power
// x^y with a real exponent is power(x, y) = exp(y * ln x).
//
// X is the one upper-case function of the code: one letter, so that a formula still reads as the
// engineering formula it is.
#pragma once

#include <cmath>
#include <limits>

namespace gustlife {

using ext = long double;
static_assert(std::numeric_limits<ext>::digits == 64, "needs the x87 80-bit extended format");

constexpr ext X(double v) {
  return v;
}

// x^y as exp(y * ln x), both in extended precision. Examples: power(25, 3.83L) is 25^3.83;
// power(x, 4) is not x*x*x*x, which would round differently.
inline ext power(ext x, ext y) {
  return expl(y * logl(x));
}

}  // namespace gustlife
