// Placeholder until the stage lands.
#include "flight/flight_profile.h"
void FLIGHT_PROFILE(CalcState&) {}
