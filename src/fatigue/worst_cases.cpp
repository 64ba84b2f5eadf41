// Most damaging cell, class and regime of the gust damage matrix, and the report's window.
//
//   MDC[J]      damage of regime J, summed over the classes in increasing I
//   DP, IP, NYP largest cell D[I,J] (I outer, J inner), its class and centre increment
//   IPN..IPK    window of classes IP - 6 .. IP + 7, or 1..15 when IP - 6 <= 0, never past KI
//   WP          MW of the class whose sum over the regimes is largest
//   DPR         largest regime sum, with that regime's VP = VO, HP = H, GP = GO
// Every search runs in increasing index order from a running maximum of 0 and replaces it only
// on a strictly greater value: the first maximum wins and nothing <= 0 is ever selected, so
// with no positive damage every result stays 0 and the window is 1..15. Example: the two regimes
// of the gust damage example give IP 4, NYP 0.14, window 1..15, WP = MW[4] = 1.69115,
// DPR = MDC[1] = 1.46232e-6.
#include "fatigue/worst_cases.h"

#include <algorithm>

#include "common/extended_precision.h"

namespace gustlife::fatigue {

void worst_cases(CalcState& s) {
  // The sums of all regimes are formed side by side, class after class: each is the same sum in
  // increasing I, rounded at the same steps, and none waits for the one before it.
  for (int j = 1; j <= s.KJ; ++j) s.MDC[j] = 0;
  for (int i = 1; i <= s.KI; ++i) {
    for (int j = 1; j <= s.KJ; ++j) s.MDC[j] = X(s.MDC[j]) + X(s.D[i][j]);
  }

  // Every result starts from 0, so that a record whose damage changed is searched as a new one.
  s.DP = 0;
  s.NYP = 0;
  s.IP = 0;
  for (int i = 1; i <= s.KI; ++i) {
    for (int j = 1; j <= s.KJ; ++j) {
      if (s.D[i][j] > s.DP) {
        s.DP = s.D[i][j];
        s.NYP = s.MNY[i][j];
        s.IP = static_cast<int16>(i);
      }
    }
  }

  s.IPN = static_cast<int16>(s.IP - 6);
  s.IPK = static_cast<int16>(s.IP + 7);
  if (s.IPN <= 0) {
    s.IPN = 1;
    s.IPK = 15;
  }
  // The matrix has only KI classes: a cell near the last class gets a shorter window.
  s.IPK = std::min(s.IPK, s.KI);

  // Side by side again, regime after regime: each class's sum in increasing J.
  double class_sum[kClassesMax + 1];
  for (int i = 1; i <= s.KI; ++i) class_sum[i] = 0;
  for (int j = 1; j <= s.KJ; ++j) {
    for (int i = 1; i <= s.KI; ++i) class_sum[i] = X(class_sum[i]) + X(s.D[i][j]);
  }
  double top = 0;
  s.WP = 0;
  for (int i = 1; i <= s.KI; ++i) {
    if (class_sum[i] > top) {
      top = class_sum[i];
      s.WP = s.MW[i];
    }
  }

  // The sum of a regime over its classes is MDC, formed above in the same order.
  s.DPR = 0;
  s.VP = 0;
  s.HP = 0;
  s.GP = 0;
  for (int j = 1; j <= s.KJ; ++j) {
    if (s.MDC[j] > s.DPR) {
      s.DPR = s.MDC[j];
      s.VP = s.VO[j];
      s.HP = s.H[j];
      s.GP = s.GO[j];
    }
  }
}

}  // namespace gustlife::fatigue
