// Typical flight profile: climb, cruise and descent cut into regimes.
//
// FLIGHT_PROFILE: from HC, VC, TNAB, TKR, TCN, GO0, GOK and the band boundaries HF, the regime
// table H, VO, GO, L, TAU (j = 1..KJ), KI = 50 and the distances LNAB, LGP, LCN, LCUM.
// Flight laws (t from take-off, t' from the start of the descent):
//   climb altitude   HC * (t / TNAB)^A                  A = 0.73
//   climb speed      VNAB + (Vtop - VNAB) / TNAB * t    Vtop = VC (low) or VNABM (band-split)
//   weight           GO0 - (GO0 - GOK) / TTP * t
//   descent speed    VC - (VC - VCN) / TCN * t'
//   descent altitude HC - HC * (t' / TCN)^B             B = 1, taken from HF[KNAB] down when split
// Example: HC 10 km, VC 800 km/h, TNAB 0.5, TKR 3, TCN 0.5 h, GO0 100, GOK 70 t gives 4 climb,
// 3 cruise and 4 descent regimes, LCUM = 3033.15 km; HC 2.5 km gives 4 + 4 + 4 regimes.
#include "flight/flight_profile.h"

#include "common/ext.h"

namespace {

// At or below the first band boundary: four regimes of equal time in each phase.
void low_altitude_profile(CalcState& s) {
  s.KE = 4;
  s.KKR = 4;
  s.KJ = s.KE * 2 + s.KKR;

  s.LNAB = 0;
  s.DT = X(s.TNAB) / s.KE;
  s.T = X(s.DT) / 2;
  for (int j = 1; j <= s.KE; j++) {
    s.H[j] = X(s.HC) * POW(X(s.T) / X(s.TNAB), X(s.A));
    s.TAU[j] = s.T;
    s.VO[j] = (X(s.VC) - X(s.VNAB)) / X(s.TNAB) * X(s.T) + X(s.VNAB);
    s.L[j] = X(s.DT) * X(s.VO[j]);
    s.LNAB = X(s.LNAB) + X(s.L[j]);
    s.GO[j] = X(s.GO0) - (X(s.GO0) - X(s.GOK)) / X(s.TTP) * X(s.T);
    s.T = X(s.T) + X(s.DT);
  }

  s.LGP = 0;
  s.DT = X(s.TKR) / s.KKR;
  s.T = X(s.DT) / 2;
  for (int j = s.KE + 1; j <= s.KE + s.KKR; j++) {
    s.H[j] = s.HC;
    s.VO[j] = s.VC;
    s.TAU[j] = X(s.T) + X(s.TNAB);
    s.L[j] = X(s.DT) * X(s.VC);
    s.LGP = X(s.LGP) + X(s.L[j]);
    s.GO[j] = X(s.GO0) - (X(s.GO0) - X(s.GOK)) / X(s.TTP) * (X(s.T) + X(s.TNAB));
    s.T = X(s.T) + X(s.DT);
  }

  // T now counts from the start of the descent.
  s.LCN = 0;
  s.DT = X(s.TCN) / s.KE;
  s.T = X(s.DT) / 2;
  for (int j = s.KE + s.KKR + 1; j <= s.KE + s.KKR + s.KE; j++) {
    s.VO[j] = X(s.VC) - (X(s.VC) - X(s.VCN)) / X(s.TCN) * X(s.T);
    s.L[j] = X(s.DT) * X(s.VO[j]);
    s.H[j] = X(s.HC) - X(s.HC) * POW(X(s.T) / X(s.TCN), X(s.B));
    s.TAU[j] = X(s.TKR) + X(s.TNAB) + X(s.T);
    s.LCN = X(s.LCN) + X(s.L[j]);
    s.GO[j] = X(s.GO0) - (X(s.GO0) - X(s.GOK)) / X(s.TTP) * (X(s.TKR) + X(s.TNAB) + X(s.T));
    s.T = X(s.T) + X(s.DT);
  }
}

// Above the first band boundary: the climb and the descent are cut where they cross HF[i], KE
// regimes per band, and the flight above HF[KNAB] is merged into KKR cruise regimes at HC.
void band_split_profile(CalcState& s) {
  // Climb-law time at which each boundary at or below HC is reached.
  for (int i = 1; i <= BANDS; i++) {
    if (s.HF[i] <= s.HC) {
      s.TF[i] = X(s.TNAB) * POW(X(s.HF[i]) / X(s.HC), 1 / X(s.A));
      s.KNAB = i;
    }
  }

  s.LNAB = 0;
  s.T0 = 0;
  for (int i = 1; i <= s.KNAB; i++) {
    s.DT = (X(s.TF[i]) - X(s.T0)) / s.KE;
    s.T = X(s.DT) / 2 + X(s.T0);
    for (int m = 1; m <= s.KE; m++) {
      s.JR = (i - 1) * s.KE + m;
      s.H[s.JR] = X(s.HC) * POW(X(s.T) / X(s.TNAB), X(s.A));
      s.VO[s.JR] = (X(s.VNABM) - X(s.VNAB)) / X(s.TNAB) * X(s.T) + X(s.VNAB);
      s.L[s.JR] = X(s.DT) * X(s.VO[s.JR]);
      s.TAU[s.JR] = s.T;
      s.LNAB = X(s.LNAB) + X(s.L[s.JR]);
      s.GO[s.JR] = X(s.GO0) - (X(s.GO0) - X(s.GOK)) / X(s.TTP) * X(s.T);
      s.T = X(s.T) + X(s.DT);
    }
    s.T0 = s.TF[i];
  }

  // The cruise phase runs from the climb passing HF[KNAB] to the descent passing it. With HC on
  // a boundary the descent starts there: the base of the power would be zero, so DTCN is set.
  s.LGP = 0;
  s.KKR = 3;
  if (s.HF[s.KNAB] == s.HC) {
    s.DTCN = 0;
  } else {
    s.DTCN = X(s.TCN) * POW(1 - X(s.HF[s.KNAB]) / X(s.HC), 1 / X(s.B));
  }
  s.T0 = X(s.TNAB) - X(s.TF[s.KNAB]) + X(s.DTCN);
  s.DT = (X(s.T0) + X(s.TKR)) / s.KKR;

  s.T = X(s.DT) / 2;
  for (int j = s.JR + 1; j <= s.JR + s.KKR; j++) {
    s.H[j] = s.HC;
    s.VO[j] = s.VC;
    s.L[j] = X(s.DT) * X(s.VC);
    s.TAU[j] = X(s.T) + X(s.TF[s.KNAB]);
    s.LGP = X(s.LGP) + X(s.L[j]);
    s.GO[j] = X(s.GO0) - (X(s.GO0) - X(s.GOK)) / X(s.TTP) * (X(s.T) + X(s.TF[s.KNAB]));
    s.T = X(s.T) + X(s.DT);
  }
  s.JR = s.JR + s.KKR;

  // Descent-law times after passing HF[KNAB] at which the next boundaries down, and last the
  // ground, are reached.
  for (int i = 1; i <= s.KNAB; i++) {
    const int n = s.KNAB - i;
    if (n == 0) {
      s.TFC[i] = X(s.TCN) - X(s.DTCN);
    } else {
      s.TFC[i] = (X(s.TCN) - X(s.DTCN)) * POW(1 - X(s.HF[n]) / X(s.HF[s.KNAB]), 1 / X(s.B));
    }
  }

  s.LCN = 0;
  s.T0 = 0;
  for (int i = 1; i <= s.KNAB; i++) {
    s.DT = (X(s.TFC[i]) - X(s.T0)) / s.KE;
    s.T = X(s.DT) / 2 + X(s.T0);
    for (int m = 1; m <= s.KE; m++) {
      s.JE = (i - 1) * s.KE + s.JR + m;
      s.VO[s.JE] = X(s.VC) - (X(s.VC) - X(s.VCN)) / X(s.TCN) * (X(s.DTCN) + X(s.T));
      s.L[s.JE] = X(s.DT) * X(s.VO[s.JE]);
      s.LCN = X(s.LCN) + X(s.L[s.JE]);
      s.H[s.JE] = X(s.HF[s.KNAB]) - X(s.HF[s.KNAB]) * POW(X(s.T) / (X(s.TCN) - X(s.DTCN)), X(s.B));
      s.GO[s.JE] =
          X(s.GO0) - (X(s.GO0) - X(s.GOK)) / X(s.TTP) * (X(s.TKR) + X(s.TNAB) + X(s.DTCN) + X(s.T));
      s.TAU[s.JE] = X(s.TKR) + X(s.TNAB) + X(s.DTCN) + X(s.T);
      s.T = X(s.T) + X(s.DT);
    }
    s.T0 = s.TFC[i];
  }
  s.KJ = s.JE;
}

}  // namespace

void FLIGHT_PROFILE(CalcState& s) {
  s.VNAB = X(s.VC) * 0.63L;
  s.VNABM = X(s.VC) * 0.9L;
  s.VCN = X(s.VC) * 0.6L;
  s.A = 0.73;
  s.B = 1;
  s.TTP = X(s.TKR) + X(s.TNAB) + X(s.TCN);
  s.KE = 1;
  s.KI = 50;

  if (s.HC <= s.HF[1]) {
    low_altitude_profile(s);
  } else {
    band_split_profile(s);
  }

  s.LCUM = X(s.LGP) + X(s.LNAB) + X(s.LCN);
}
