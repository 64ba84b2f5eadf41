// Standard atmosphere: the altitude bands of the turbulence statistics and the density table.
#pragma once

#include "common/calc_state.h"

// Sets the start-up constants: the band boundaries HF (3, 5, 7, 9, 12 km), the gusts per km MFO,
// the gust-speed scales MC of the five bands, and the sea-level density RO0 = 0.125.
void SET_ATMOSPHERE(CalcState& s);

// RO = air density at altitude HT (km), in kgf*s2/m4: linear interpolation between 18 table points
// (0..18 km, closed below, open above); at or above 18 km the top value 0.0122.
// Examples: 0 -> 0.125, 0.25 -> 0.12205, 8.5 -> 0.049, 15 -> 0.02005, 25 -> 0.0122.
void PLOT(CalcState& s);
