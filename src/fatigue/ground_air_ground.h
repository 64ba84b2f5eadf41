// Ground-air-ground cycle, damage per flight, service life and design stress.
#pragma once

#include "common/calc_state.h"

// NYZVZ from the gust exceedance of all regimes, the cycle's stresses and damage DZVZ, DPOL, TRES,
// SDIR, SEKV; then D scaled by 1e8 for the report.
void GROUND_AIR_GROUND(CalcState& s);
