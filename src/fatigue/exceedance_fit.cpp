// Placeholder until the stage lands.
#include "fatigue/exceedance_fit.h"
void EXCEEDANCE_FIT(CalcState&) {}
