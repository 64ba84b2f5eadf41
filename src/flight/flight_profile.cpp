// Typical flight profile: climb, cruise and descent cut into regimes.
//
// Flight laws (t from take-off, t' from the start of the descent, TTP = TNAB + TKR + TCN):
//   climb altitude   HC * (t / TNAB)^A                  A = 0.73
//   climb speed      VNAB + (Vtop - VNAB) / TNAB * t    Vtop = VC (low) or VNABM (band-split)
//   weight           GO0 - (GO0 - GOK) / TTP * t
//   descent speed    VC - (VC - VCN) / TCN * t'
//   descent altitude HC - HC * (t' / TCN)^B             B = 1, taken from HF[KNAB] down when split
// Each regime takes the laws at the middle of its time span T; DT is the span, T0 where a step
// starts. These working times are locals, each a double rounded where the formula stores it.
#include "flight/flight_profile.h"

#include "common/extended_precision.h"

namespace gustlife::flight {
namespace {

// At or below the first band boundary: four regimes of equal time in each phase.
void low_altitude_profile(CalcState& s, double TTP) {
  s.KE = 4;
  s.KKR = 4;
  s.KJ = static_cast<int16>(s.KE * 2 + s.KKR);

  s.LNAB = 0;
  double DT = X(s.TNAB) / s.KE;
  double T = X(DT) / 2;
  for (int j = 1; j <= s.KE; j++) {
    s.H[j] = X(s.HC) * power(X(T) / X(s.TNAB), X(s.A));
    s.TAU[j] = T;
    s.VO[j] = (X(s.VC) - X(s.VNAB)) / X(s.TNAB) * X(T) + X(s.VNAB);
    s.L[j] = X(DT) * X(s.VO[j]);
    s.LNAB = X(s.LNAB) + X(s.L[j]);
    s.GO[j] = X(s.GO0) - (X(s.GO0) - X(s.GOK)) / X(TTP) * X(T);
    T = X(T) + X(DT);
  }

  s.LGP = 0;
  DT = X(s.TKR) / s.KKR;
  T = X(DT) / 2;
  for (int j = s.KE + 1; j <= s.KE + s.KKR; j++) {
    s.H[j] = s.HC;
    s.VO[j] = s.VC;
    s.TAU[j] = X(T) + X(s.TNAB);
    s.L[j] = X(DT) * X(s.VC);
    s.LGP = X(s.LGP) + X(s.L[j]);
    s.GO[j] = X(s.GO0) - (X(s.GO0) - X(s.GOK)) / X(TTP) * (X(T) + X(s.TNAB));
    T = X(T) + X(DT);
  }

  // T now counts from the start of the descent.
  s.LCN = 0;
  DT = X(s.TCN) / s.KE;
  T = X(DT) / 2;
  for (int j = s.KE + s.KKR + 1; j <= s.KE + s.KKR + s.KE; j++) {
    s.VO[j] = X(s.VC) - (X(s.VC) - X(s.VCN)) / X(s.TCN) * X(T);
    s.L[j] = X(DT) * X(s.VO[j]);
    s.H[j] = X(s.HC) - X(s.HC) * power(X(T) / X(s.TCN), X(s.B));
    s.TAU[j] = X(s.TKR) + X(s.TNAB) + X(T);
    s.LCN = X(s.LCN) + X(s.L[j]);
    s.GO[j] = X(s.GO0) - (X(s.GO0) - X(s.GOK)) / X(TTP) * (X(s.TKR) + X(s.TNAB) + X(T));
    T = X(T) + X(DT);
  }
}

// Above the first band boundary: the climb and the descent are cut where they cross HF[i], KE
// regimes per band, and the flight above HF[KNAB] is merged into KKR cruise regimes at HC.
void band_split_profile(CalcState& s, double TTP) {
  // TF[i]: climb-law time at which each boundary at or below HC is reached.
  double TF[kBands + 1] = {};
  for (int i = 1; i <= kBands; i++) {
    if (s.HF[i] <= s.HC) {
      TF[i] = climb_time_to(s, s.HF[i]);
      s.KNAB = static_cast<int16>(i);
    }
  }

  s.LNAB = 0;
  double T0 = 0, DT = 0, T = 0;
  int JR = 0;  // running regime index of the climb and the cruise
  for (int i = 1; i <= s.KNAB; i++) {
    DT = (X(TF[i]) - X(T0)) / s.KE;
    T = X(DT) / 2 + X(T0);
    for (int m = 1; m <= s.KE; m++) {
      JR = (i - 1) * s.KE + m;
      s.H[JR] = X(s.HC) * power(X(T) / X(s.TNAB), X(s.A));
      s.VO[JR] = (X(s.VNABM) - X(s.VNAB)) / X(s.TNAB) * X(T) + X(s.VNAB);
      s.L[JR] = X(DT) * X(s.VO[JR]);
      s.TAU[JR] = T;
      s.LNAB = X(s.LNAB) + X(s.L[JR]);
      s.GO[JR] = X(s.GO0) - (X(s.GO0) - X(s.GOK)) / X(TTP) * X(T);
      T = X(T) + X(DT);
    }
    T0 = TF[i];
  }

  // The cruise phase runs from the climb passing HF[KNAB] to the descent passing it, DTCN after
  // the descent starts. With HC on a boundary the descent starts there: the base of the power
  // would be zero, so DTCN is set.
  s.LGP = 0;
  s.KKR = 3;
  const double DTCN = descent_gap(s);
  T0 = X(s.TNAB) - X(TF[s.KNAB]) + X(DTCN);
  DT = (X(T0) + X(s.TKR)) / s.KKR;

  T = X(DT) / 2;
  for (int j = JR + 1; j <= JR + s.KKR; j++) {
    s.H[j] = s.HC;
    s.VO[j] = s.VC;
    s.L[j] = X(DT) * X(s.VC);
    s.TAU[j] = X(T) + X(TF[s.KNAB]);
    s.LGP = X(s.LGP) + X(s.L[j]);
    s.GO[j] = X(s.GO0) - (X(s.GO0) - X(s.GOK)) / X(TTP) * (X(T) + X(TF[s.KNAB]));
    T = X(T) + X(DT);
  }
  JR = JR + s.KKR;

  // TFC[i]: descent-law time after passing HF[KNAB] at which the next boundaries down, and last
  // the ground, are reached.
  double TFC[kBands + 1] = {};
  for (int i = 1; i <= s.KNAB; i++) {
    const int n = s.KNAB - i;
    if (n == 0) {
      TFC[i] = X(s.TCN) - X(DTCN);
    } else {
      TFC[i] = (X(s.TCN) - X(DTCN)) * power(1 - X(s.HF[n]) / X(s.HF[s.KNAB]), 1 / X(s.B));
    }
  }

  s.LCN = 0;
  T0 = 0;
  int JE = 0;  // running regime index of the descent
  for (int i = 1; i <= s.KNAB; i++) {
    DT = (X(TFC[i]) - X(T0)) / s.KE;
    T = X(DT) / 2 + X(T0);
    for (int m = 1; m <= s.KE; m++) {
      JE = (i - 1) * s.KE + JR + m;
      s.VO[JE] = X(s.VC) - (X(s.VC) - X(s.VCN)) / X(s.TCN) * (X(DTCN) + X(T));
      s.L[JE] = X(DT) * X(s.VO[JE]);
      s.LCN = X(s.LCN) + X(s.L[JE]);
      s.H[JE] = X(s.HF[s.KNAB]) - X(s.HF[s.KNAB]) * power(X(T) / (X(s.TCN) - X(DTCN)), X(s.B));
      s.GO[JE] =
          X(s.GO0) - (X(s.GO0) - X(s.GOK)) / X(TTP) * (X(s.TKR) + X(s.TNAB) + X(DTCN) + X(T));
      s.TAU[JE] = X(s.TKR) + X(s.TNAB) + X(DTCN) + X(T);
      T = X(T) + X(DT);
    }
    T0 = TFC[i];
  }
  s.KJ = static_cast<int16>(JE);
}

}  // namespace

double flight_time(const CalcState& s) {
  return X(s.TKR) + X(s.TNAB) + X(s.TCN);
}

double climb_time_to(const CalcState& s, double h) {
  return X(s.TNAB) * power(X(h) / X(s.HC), 1 / X(s.A));
}

double descent_gap(const CalcState& s) {
  if (s.HF[s.KNAB] == s.HC) return 0;
  return X(s.TCN) * power(1 - X(s.HF[s.KNAB]) / X(s.HC), 1 / X(s.B));
}

void build_profile(CalcState& s) {
  s.VNAB = X(s.VC) * 0.63L;
  s.VNABM = X(s.VC) * 0.9L;
  s.VCN = X(s.VC) * 0.6L;
  s.A = 0.73;
  s.B = 1;
  const double TTP = flight_time(s);  // flight time, h
  s.KE = 1;
  s.KI = 50;

  if (s.HC <= s.HF[1]) {
    low_altitude_profile(s, TTP);
  } else {
    band_split_profile(s, TTP);
  }

  s.LCUM = X(s.LGP) + X(s.LNAB) + X(s.LCN);
}

}  // namespace gustlife::flight
