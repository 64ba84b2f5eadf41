// Gust damage matrix: the damage per flight of every load-factor class in every regime.
//
// For class I = 1..KI of regime j, with the class centre NYT:
//   W        = (2 * NYT * G[j] / SKR) / (CYA * VI[j] * RO0 * KD)   gust speed giving NYT
//   MNY[I,j] = NYT,  MW[I] = W   (MW keeps the speeds of the latest regime)
//   DG       = G[j] / (1000 * GO0)                                 weight ratio
//   S2, S3   = (1 + NYT) * SN1 * DG,  (1 - NYT) * SN1 * DG          maximum, minimum stress
//   SE       = sqrt((S2 - S3) * S2), or 0.01 MPa when S2 < 0        equivalent stress
//   NFF      = DOL(SE),  kept with SE as MNF[I,j] and MSE[I,j]
//   DN[I,j]  = exp(-NYT / CN) * (FO * L[j] / CN) * DNY              cycles per flight
//   D[I,j]   = DN[I,j] / NFF                                        damage per flight
//   NYT      = NYT + DNY                                            next class centre
// W, DG, S2, S3 and SE are the work fields of one cell: stored doubles, read by nothing else.
// The counts (W, MNY, MW, DN) do not depend on the stress, the weight ratio or the material; the
// cells' stresses and damage (MSE, MNF, D) do, and they are formed in a loop of their own, so that
// a calculation that changes only those answers forms only these again. Each cell's formulas are
// the same operations on the same operands in either loop: the class centre NYT of a cell is the
// stored double MNY[I,j] that the counts' loop kept.
// Example (SKR 100, CYA 5, GO0 50, SN1 80, material 2, KEF 3; regime G 48000, VI 116.5,
// KD 0.79, CN 0.06, FO 0.51, L 60): class 4 gives W 2.33650, SE 43.3903, NFF 8.29831e6,
// DN 1.97823, D 2.38389e-7.
#include "fatigue/gust_damage.h"

#include "common/extended_precision.h"
#include "fatigue/material.h"
#include "flight/gust_response.h"

namespace gustlife::fatigue {

void gust_cycle_counts(CalcState& s, int j) {
  // The parts of the formulas that do not depend on the class are evaluated once for the regime,
  // the same operations on the same operands, and kept in extended precision as within a formula:
  // the denominator of W and FO * L[j] / CN of DN.
  const ext WDEN = X(s.CYA) * X(s.VI[j]) * X(s.RO0) * X(s.KD);
  const ext DNSCALE = X(s.FO) * X(s.L[j]) / X(s.CN);
  for (int i = 1; i <= s.KI; ++i) {
    const double W = (2 * X(s.NYT) * X(s.G[j]) / X(s.SKR)) / WDEN;
    s.MNY[i][j] = s.NYT;
    s.MW[i] = W;
    s.DN[i][j] = expl(-X(s.NYT) / X(s.CN)) * DNSCALE * X(s.DNY);
    s.NYT = X(s.NYT) + X(s.DNY);
  }
}

double weight_ratio(const CalcState& s, int j) {
  return X(s.G[j]) / (flight::kKgfPerTonne * X(s.GO0));
}

CellStress cell_stress(const CalcState& s, double NYT, double DG) {
  CellStress c;
  c.S2 = (1 + X(NYT)) * X(s.SN1) * X(DG);
  c.S3 = (1 - X(NYT)) * X(s.SN1) * X(DG);
  // A cycle that stays in compression does no fatigue damage; the small positive stress keeps
  // it on the curve, far below the knee.
  c.SE = c.S2 < 0 ? static_cast<double>(0.01L) : sqrtl((X(c.S2) - X(c.S3)) * X(c.S2));
  return c;
}

namespace {

// The equivalent stress of the cell of class i in regime j, with the regime's weight ratio DG.
double equivalent_stress(const CalcState& s, int i, int j, double DG) {
  return cell_stress(s, s.MNY[i][j], DG).SE;
}

// The rest of the cell from its equivalent stress SE: SEE, NFF, MSE, MNF and D.
void damage_from_stress(CalcState& s, int i, int j, double SE, const CalcOptions& how) {
  s.SEE = SE;
  cycles_to_failure(s, how);
  s.MSE[i][j] = SE;
  s.MNF[i][j] = s.NFF;
  s.D[i][j] = X(s.DN[i][j]) / X(s.NFF);
}

}  // namespace

void gust_damage_cells(CalcState& s, int j, const CalcOptions& how) {
  const double DG = weight_ratio(s, j);
  for (int i = 1; i <= s.KI; ++i) damage_from_stress(s, i, j, equivalent_stress(s, i, j, DG), how);
}

void gust_damage(CalcState& s, const CalcOptions& how) {
  // The same cells as gust_damage_cells regime after regime, each the same operations on the same
  // operands (a cell reads only its counts, the answers and the material, and writes only its own
  // MSE, MNF and D beside the work fields SEE and NFF, which it writes before it reads them), so
  // their order changes no bit; class after class, the last cell is still (KI, KJ), whose SEE and
  // NFF stay. In this order DC's sum, I outer and J inner as in gust_damage_total, takes each
  // cell's D as soon as it is stored: its chain of dependent additions, each rounded to double
  // through memory, then runs beside the cells' expl and logl instead of after them.
  double DG[kRegimesMax + 1];
  for (int j = 1; j <= s.KJ; ++j) DG[j] = weight_ratio(s, j);
  // The equivalent stresses first, each kept in MSE (what the cell stores there): a square root
  // and its products are a long chain before a cell's first libm call, and here they do not wait
  // for the cells before them.
  for (int i = 1; i <= s.KI; ++i) {
    for (int j = 1; j <= s.KJ; ++j) s.MSE[i][j] = equivalent_stress(s, i, j, DG[j]);
  }
  s.DC = 0;
  for (int i = 1; i <= s.KI; ++i) {
    for (int j = 1; j <= s.KJ; ++j) {
      damage_from_stress(s, i, j, s.MSE[i][j], how);
      s.DC = X(s.DC) + X(s.D[i][j]);
    }
  }
}

void gust_damage_classes(CalcState& s, int j, const CalcOptions& how) {
  gust_cycle_counts(s, j);
  gust_damage_cells(s, j, how);
}

void gust_damage_total(CalcState& s) {
  s.DC = 0;
  for (int i = 1; i <= s.KI; ++i) {
    for (int j = 1; j <= s.KJ; ++j) s.DC = X(s.DC) + X(s.D[i][j]);
  }
}

}  // namespace gustlife::fatigue
