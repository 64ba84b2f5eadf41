// Placeholder until the stage lands.
#include "flight/atmosphere.h"
void SET_ATMOSPHERE(CalcState&) {}
void PLOT(CalcState&) {}
