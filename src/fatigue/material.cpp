// Placeholder until the stage lands.
#include "fatigue/material.h"
void SELECT_MATERIAL(CalcState&) {}
void DOL(CalcState&) {}
