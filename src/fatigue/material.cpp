// Material S-N curves and the cycles to failure of one stress cycle.
//
// Material selection: M and CFL of the plain material curve N * S^M = CFL (S in units of 10 MPa).
// Materials 2..5 are given by one point of the curve, N0 cycles at S0, so CFL = N0 * S0^M with
// the power taken as exp(M * ln S0). A code outside 1..5 leaves M and CFL untouched.
//
//   PRM  element and material  M     CFL
//   1    skin D16AT            4     2344000000
//   2    spar D16chT           3.83  9000 * 25^M       (2.0340084e9)
//   3    stringer D16T         4.15  3500 * 29.2^M     (4.2209176e9)
//   4    steel 30KhGSA         4     4000 * 70^M       (9.604e10)
//   5    titanium VT-20        4     20000 * (125/3)^M (6.0281636e10)
//
// DOL: the curve of the element is the material curve applied to KEF * S / 3, cut at a knee of
// NP = 500000 cycles, below which it goes on with exponent M1 = 4:
//   SP  = 3 * (CFL / NP)^(1/M) / KEF   (knee stress, 10 MPa)
//   S   = SEE / 10
//   NFF = NP * (SP / S)^M   if S > SP,   NP * (SP / S)^4   otherwise.
// At S = SP the knee branch gives exactly 500000. Material 1, KEF 2.5 (SP = 9.929518):
// SEE 100 -> 486051.8, 300 -> 6000.640.
//
// SP depends on CFL, M and KEF only, which no stage changes after the material is selected, so
// it is evaluated once per calculation (knee_stress) and DOL reads the stored double: the same
// expression on the same operands gives the same bits as evaluating it in every call, and every
// calculation calls DOL (for each class of each regime), so SP holds the same value at the end
// as well. Asked for with CalcOptions::knee_per_call, DOL evaluates it on every call, as the
// calculation first did, for the benchmark and the tests to compare.
#include "fatigue/material.h"

#include "common/extended_precision.h"

namespace gustlife::fatigue {

void select_material(CalcState& s) {
  switch (s.PRM) {
    case 1:
      s.M = 4;
      s.CFL = 2344000000.0;
      break;
    case 2:
      s.M = 3.83L;
      s.CFL = 9000 * power(25.0L, X(s.M));
      break;
    case 3:
      s.M = 4.15L;
      s.CFL = 3500 * power(29.2L, X(s.M));
      break;
    case 4:
      s.M = 4;
      s.CFL = 4000 * power(70.0L, X(s.M));
      break;
    case 5:
      s.M = 4;
      s.CFL = 20000 * power(125.0L / 3, X(s.M));
      break;
    default:
      break;
  }
}

void knee_stress(CalcState& s) {  // SP
  const double NP = kKneeCycles;
  s.SP = 3 * power(X(s.CFL) / X(NP), 1 / X(s.M)) / X(s.KEF);
}

double cycles_at(double SEE, double SP, double M) {
  const double NP = kKneeCycles;
  // The stress in curve units is a stored quantity of its own; the knee test compares doubles.
  // The one rounding of the extended result to double is the return, as the store into NFF was.
  const double S = X(SEE) / 10;
  if (S > SP) return X(NP) * power(X(SP) / X(S), X(M));
  return X(NP) * power(X(SP) / X(S), kKneeExponent);
}

void cycles_to_failure(CalcState& s, const CalcOptions& how) {  // DOL
  if (how.knee_per_call) knee_stress(s);
  s.NFF = cycles_at(s.SEE, s.SP, s.M);
}

}  // namespace gustlife::fatigue
