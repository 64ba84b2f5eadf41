// Per-flight exceedance curve of the load-factor increments and its exponential fit.
#pragma once

#include "common/calc_state.h"

namespace gustlife::fatigue {

// Pools every (class, regime) cell into one curve VNY, MDN, sorts it by increment, forms the
// cumulative counts MFN, cuts the curve at its first negative count (KIJ points kept) and fits
// N = FO1 * exp(-dn / C1). Example: increments 0.02, 0.06, 0.10 with counts 10, 4, 1.5 in
// regime 1 and 6, 2, 0.5 in regime 2 give C1 = 0.027505, FO1 = 41.619.
void exceedance_fit(CalcState& s);

// The sums of that fit over the KIJ points kept, in the curve's order, each partial sum a stored
// double (x = VNY, y = ln MFN): A1 = sum x*y, A2 = sum y, A3 = sum x, A4 = sum x*x.
struct FitSums {
  double A1 = 0, A2 = 0, A3 = 0, A4 = 0;
};
FitSums fit_sums(const CalcState& s);

}  // namespace gustlife::fatigue
