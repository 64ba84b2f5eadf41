// Gust damage matrix: the 50 load-factor classes of every regime.
#pragma once

#include "common/calc_state.h"

// Class loop of regime j, entered with the regime's FO, KD, CN, DNY and NYT as REGIME_GUST leaves
// them: W, MW[I], MNY[I][j], the cycle stresses, DN[I][j] and D[I][j] for I = 1..KI.
void GUST_DAMAGE_CLASSES(CalcState& s, int j);

// DC = sum of D[I][J], I outer and J inner.
void GUST_DAMAGE_TOTAL(CalcState& s);
