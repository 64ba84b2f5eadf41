// Placeholder until the stage lands.
#include "fatigue/ground_air_ground.h"
void GROUND_AIR_GROUND(CalcState&) {}
