// Placeholder until the stage lands.
#include "flight/gust_response.h"
void REGIME_SPEEDS(CalcState&) {}
void REGIME_GUST(CalcState&, int) {}
