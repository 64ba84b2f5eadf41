// Per-flight exceedance curve of the load-factor increments and its exponential fit.
//
// Every (class, regime) cell becomes a point (VNY = MNY[I,J], MDN = DN[I,J]), collected I outer
// and J inner and sorted ascending by increment. MFN[k] is the number of cycles per flight at
// point k and after it; the curve is cut at its first negative MFN, and a least-squares line
// through (VNY, ln MFN) gives the law N(dn) = FO1 * exp(-dn / C1):
//   A1 = sum x*y, A2 = sum y, A3 = sum x, A4 = sum x*x   (x = VNY, y = MFL = ln MFN)
//   C1 = (A1 - A3 * A2 / n) / (A3 * A3 / n - A4),  FO1 = A2 / n + A3 * C1 / n
//   C1 = 1 / C1,  FO1 = exp(FO1)
// The sums are locals of the fit, each a double rounded as it is stored.
//
// The fit is undefined when a kept MFN is exactly zero (no logarithm), when fewer than two
// points are kept, when all kept increments are equal (zero denominator), or when C1 or FO1
// comes out infinite or NaN; then FITUNDEF is set and C1 = FO1 = NaN.
#include "fatigue/exceedance_fit.h"

#include <cmath>
#include <limits>
#include <utility>

#include "common/extended_precision.h"

namespace gustlife::fatigue {
namespace {

void fit_undefined(CalcState& s) {
  s.FITUNDEF = true;
  s.C1 = std::numeric_limits<double>::quiet_NaN();
  s.FO1 = std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

FitSums fit_sums(const CalcState& s) {
  FitSums f;
  for (int k = 1; k <= s.KIJ; ++k) {
    const double MFL = logl(X(s.MFN[k]));
    f.A1 = X(f.A1) + X(MFL) * X(s.VNY[k]);
    f.A2 = X(f.A2) + X(MFL);
    f.A3 = X(f.A3) + X(s.VNY[k]);
    f.A4 = X(f.A4) + X(s.VNY[k]) * X(s.VNY[k]);
  }
  return f;
}

void exceedance_fit(CalcState& s) {
  s.FITUNDEF = false;

  int JJ = 0;
  for (int i = 1; i <= s.KI; ++i) {
    for (int j = 1; j <= s.KJ; ++j) {
      ++JJ;
      s.VNY[JJ] = s.MNY[i][j];
      s.MDN[JJ] = s.DN[i][j];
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
    int J1 = p;
    for (int q = p + 1; q <= s.KIJ; ++q) {
      if (s.VNY[q] < s.VNY[J1]) J1 = q;
    }
    std::swap(s.VNY[p], s.VNY[J1]);
    std::swap(s.MDN[p], s.MDN[J1]);
  }

  // Each partial sum is rounded to double as it is stored; near the top of the curve, where the
  // counts are tiny beside NC, this rounding is what makes a count zero or negative.
  double NC = 0;  // total cycles per flight
  for (int k = 1; k <= s.KIJ; ++k) NC = X(NC) + X(s.MDN[k]);
  s.MFN[1] = NC;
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

  const FitSums sums = fit_sums(s);
  const double A1 = sums.A1, A2 = sums.A2, A3 = sums.A3, A4 = sums.A4;

  const int n = s.KIJ;
  const ext den = X(A3) * X(A3) / n - X(A4);
  if (den == 0) {  // all kept increments equal: no slope
    fit_undefined(s);
    return;
  }
  s.C1 = (X(A1) - X(A3) * X(A2) / n) / den;
  s.FO1 = X(A2) / n + X(A3) * X(s.C1) / n;
  s.C1 = 1 / X(s.C1);
  s.FO1 = expl(X(s.FO1));
  if (!std::isfinite(s.C1) || !std::isfinite(s.FO1)) fit_undefined(s);
}

}  // namespace gustlife::fatigue
