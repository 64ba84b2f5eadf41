// Placeholder until the stage lands.
#include "fatigue/gust_damage.h"
void GUST_DAMAGE_CLASSES(CalcState&, int) {}
void GUST_DAMAGE_TOTAL(CalcState&) {}
