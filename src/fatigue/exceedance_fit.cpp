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

// The sums of the fit over the points kept so far, each a double rounded as it is stored.
using Sums = FitSums;

// Point k added to the sums: its logarithm and its four terms, in the sums' order.
void add_point(Sums& a, double MFN, double VNY) {
  const double MFL = logl(X(MFN));
  a.A1 = X(a.A1) + X(MFL) * X(VNY);
  a.A2 = X(a.A2) + X(MFL);
  a.A3 = X(a.A3) + X(VNY);
  a.A4 = X(a.A4) + X(VNY) * X(VNY);
}

// The counts MFN[2..KIJ] (MFN[1] is the total), the cut of the curve and the sums of the points
// it keeps; false when the fit is undefined by its points (a kept count zero, fewer than two).
//   MFN[k] = MFN[k - 1] - MDN[k - 1], each rounded to double as stored, for every k <= KIJ;
//   a negative MFN[k] cuts the curve before k - 1: KIJ = k - 2 (the first negative only);
//   the sums run over the kept points 1..KIJ in order.
// The counts are one chain of dependent subtractions, each rounded to double through memory;
// counted in the loop that takes the logarithms, they run beside the logl calls instead of
// before them. A point is added as soon as its count is known to be positive, before the next
// count says whether a cut drops it: the sums before it are kept, and a cut at the next point
// takes those. So the kept points, their order and every operation on them are those of
// counting all points first and summing the kept ones after; a point that a cut then drops has
// had its logarithm taken for nothing (one logl call more, its result unused). After a zero
// count no point is added: the fit is undefined unless a cut right after it drops it.
bool kept_sums(CalcState& s, Sums& kept) {
  const int points = s.KIJ;
  Sums sums, before;  // over the points before k, and over those before k - 1
  bool cut = false;
  int zero = 0;  // the first point with a zero count, 0 for none
  for (int k = 1; k <= points; ++k) {
    if (k >= 2) s.MFN[k] = X(s.MFN[k - 1]) - X(s.MDN[k - 1]);
    if (cut) continue;
    if (s.MFN[k] < 0) {
      // A negative count is rounding residue, and so is the count just before it: both are
      // dropped, with every point after them.
      s.KIJ = static_cast<int16>(k - 2);
      cut = true;
      continue;
    }
    if (zero != 0) continue;
    before = sums;
    if (s.MFN[k] == 0) {
      zero = k;
      continue;
    }
    add_point(sums, s.MFN[k], s.VNY[k]);
  }
  // A line needs two points, and a zero count has no logarithm.
  if (s.KIJ < 2 || (zero != 0 && zero <= s.KIJ)) return false;
  kept = cut ? before : sums;
  return true;
}

}  // namespace

FitSums fit_sums(const CalcState& s) {
  Sums sums;
  for (int k = 1; k <= s.KIJ; ++k) add_point(sums, s.MFN[k], s.VNY[k]);
  return sums;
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
  Sums sums;
  if (!kept_sums(s, sums)) {
    fit_undefined(s);
    return;
  }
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
