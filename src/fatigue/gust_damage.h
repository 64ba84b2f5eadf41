// Gust damage matrix: the 50 load-factor classes of every regime.
#pragma once

#include "common/calc_state.h"

namespace gustlife::fatigue {

// The cycle counts of regime j, entered with the regime's FO, KD, CN, DNY and NYT as the regime's
// gust response leaves them: MW[I], MNY[I][j] and DN[I][j] for I = 1..KI; NYT advances.
void gust_cycle_counts(CalcState& s, int j);

// The work fields of one cell, as gust_damage_cells evaluates them: the weight ratio of regime j,
// DG = G[j] / (1000 * GO0), and the stresses of the cycle of class centre NYT (MPa):
// S2 = (1 + NYT) * SN1 * DG, S3 = (1 - NYT) * SN1 * DG, SE = sqrt((S2 - S3) * S2), or 0.01 when
// S2 < 0 (a cycle in compression). Example: SN1 80, DG 0.96, NYT 0.14 give S2 87.552,
// S3 66.048, SE 43.3903.
struct CellStress {
  double S2 = 0, S3 = 0, SE = 0;
};
double weight_ratio(const CalcState& s, int j);
CellStress cell_stress(const CalcState& s, double NYT, double DG);

// The damage of the cells of regime j from their counts: the equivalent stress MSE[I][j], the
// cycles to failure MNF[I][j] and D[I][j] for I = 1..KI; SEE and NFF are left as the last cell's.
// `how` says how each cell's cycles to failure are found.
void gust_damage_cells(CalcState& s, int j, const CalcOptions& how = {});

// Both of them for regime j: MW[I], MNY[I][j], the equivalent stress MSE[I][j] of each class's
// stress cycle and its cycles to failure MNF[I][j], DN[I][j] and D[I][j] for I = 1..KI.
void gust_damage_classes(CalcState& s, int j, const CalcOptions& how = {});

// The cells of every regime (as gust_damage_cells for j = 1..KJ) and their total DC (as
// gust_damage_total), bit for bit the same; SEE and NFF are left as the last cell's, (KI, KJ).
void gust_damage(CalcState& s, const CalcOptions& how = {});

// DC = sum of D[I][J], I outer and J inner.
void gust_damage_total(CalcState& s);

}  // namespace gustlife::fatigue
