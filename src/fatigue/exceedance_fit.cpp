// Per-flight exceedance curve of the load-factor increments and its exponential fit.
//
// Every (class, regime) cell becomes a point (VNY = MNY[I,J], MDN = DN[I,J]), collected I outer
// and J inner and sorted ascending by increment. MFN[k] is the number of cycles per flight at
// point k and after it; the curve is cut at its first negative MFN, and a least-squares line
// through (VNY, ln MFN) gives the law N(dn) = FO1 * exp(-dn / C1). Example: increments 0.02,
// 0.06, 0.10 with counts 10, 4, 1.5 in regime 1 and 6, 2, 0.5 in regime 2 give C1 = 0.027505,
// FO1 = 41.619.
//
// The fit is undefined when a kept MFN is exactly zero (no logarithm), when fewer than two
// points are kept, when all kept increments are equal (zero denominator), or when C1 or FO1
// comes out infinite or NaN; then FITUNDEF is set and C1 = FO1 = NaN.
#include "fatigue/exceedance_fit.h"

#include <cmath>
#include <limits>
#include <utility>

#include "common/ext.h"

namespace {

void fit_undefined(CalcState& s) {
  s.FITUNDEF = true;
  s.C1 = std::numeric_limits<double>::quiet_NaN();
  s.FO1 = std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

void EXCEEDANCE_FIT(CalcState& s) {
  s.FITUNDEF = false;

  s.JJ = 0;
  for (int i = 1; i <= s.KI; ++i) {
    for (int j = 1; j <= s.KJ; ++j) {
      ++s.JJ;
      s.VNY[s.JJ] = s.MNY[i][j];
      s.MDN[s.JJ] = s.DN[i][j];
    }
  }
  s.KIJ = static_cast<int16>(s.KI * s.KJ);

  // Selection sort with a strict comparison: of equal smallest increments the earliest is taken,
  // which keeps points that arrive in non-decreasing order exactly in collection order. That
  // order decides which partial sums become points of the curve. Points in non-decreasing order
  // (as the classes always give them) are left where they are by every pass of the sort, so the
  // quadratic scan is run only when some point is out of order (or not a number).
  bool in_order = true;
  for (int k = 2; k <= s.KIJ && in_order; ++k) in_order = s.VNY[k - 1] <= s.VNY[k];
  for (int p = 1; p <= s.KIJ - 1 && !in_order; ++p) {
    s.J1 = static_cast<int16>(p);
    for (int q = p + 1; q <= s.KIJ; ++q) {
      if (s.VNY[q] < s.VNY[s.J1]) s.J1 = static_cast<int16>(q);
    }
    std::swap(s.VNY[p], s.VNY[s.J1]);
    std::swap(s.MDN[p], s.MDN[s.J1]);
  }

  // Each partial sum is rounded to double as it is stored; near the top of the curve, where the
  // counts are tiny beside NC, this rounding is what makes a count zero or negative.
  s.NC = 0;
  for (int k = 1; k <= s.KIJ; ++k) s.NC = X(s.NC) + X(s.MDN[k]);
  s.MFN[1] = s.NC;
  for (int k = 2; k <= s.KIJ; ++k) s.MFN[k] = X(s.MFN[k - 1]) - X(s.MDN[k - 1]);

  // A negative count is rounding residue, and so is the count just before it: both are dropped,
  // with every point after them.
  for (int k = 1; k <= s.KIJ; ++k) {
    if (s.MFN[k] < 0) {
      s.KIJ = static_cast<int16>(k - 2);
      break;
    }
  }

  // A line needs two points, and a zero count has no logarithm.
  bool defined = s.KIJ >= 2;
  for (int k = 1; defined && k <= s.KIJ; ++k) defined = s.MFN[k] != 0;
  if (!defined) {
    fit_undefined(s);
    return;
  }

  s.A1 = 0;
  s.A2 = 0;
  s.A3 = 0;
  s.A4 = 0;
  for (int k = 1; k <= s.KIJ; ++k) {
    s.MFL[k] = logl(X(s.MFN[k]));
    s.A1 = X(s.A1) + X(s.MFL[k]) * X(s.VNY[k]);
    s.A2 = X(s.A2) + X(s.MFL[k]);
    s.A3 = X(s.A3) + X(s.VNY[k]);
    s.A4 = X(s.A4) + X(s.VNY[k]) * X(s.VNY[k]);
  }

  const int n = s.KIJ;
  const ext den = X(s.A3) * X(s.A3) / n - X(s.A4);
  if (den == 0) {  // all kept increments equal: no slope
    fit_undefined(s);
    return;
  }
  s.C1 = (X(s.A1) - X(s.A3) * X(s.A2) / n) / den;
  s.FO1 = X(s.A2) / n + X(s.A3) * X(s.C1) / n;
  s.C1 = 1 / X(s.C1);
  s.FO1 = expl(X(s.FO1));
  if (!std::isfinite(s.C1) || !std::isfinite(s.FO1)) fit_undefined(s);
}
