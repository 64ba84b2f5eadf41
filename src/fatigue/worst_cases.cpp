// Placeholder until the stage lands.
#include "fatigue/worst_cases.h"
void WORST_CASES(CalcState&) {}
