// Regime gust response: density, speeds, weight, band statistics, alleviation and increment scale.
#pragma once

#include "common/calc_state.h"

// Passes 1 and 2 over the regimes j = 1..KJ: R[j] by PLOT, V[j], VI[j] and G[j].
void REGIME_SPEEDS(CalcState& s);

// Pass 3, one regime: band statistics FO and C, class width DNY and first class centre NYT, the
// alleviation parameter LAM and factor KD, the increment scale CN, and the copies FOJ[j], CNJ[j].
// The driver calls it for j = 1..KJ, each followed by that regime's gust damage classes.
void REGIME_GUST(CalcState& s, int j);
