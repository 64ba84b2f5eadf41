// Ground-air-ground cycle, damage per flight, service life and design stress.
#pragma once

#include "common/calc_state.h"

namespace gustlife::fatigue {

// The cycle's ground stress as a share of SN1 (the stress is -0.5 * SN1), and the factor 1.5 of
// the directive design stress SDIR = 1.5 * SN1 * NYEXP.
inline constexpr long double kGroundStressShare = 0.5L;
inline constexpr long double kDesignFactor = 1.5L;

// NYZVZ from the gust exceedance of all regimes, the cycle's stresses SMAXZVZ, SMINZVZ and damage
// DZVZ, the damage per flight DPOL, the life TRES, the design stress SDIR and the equivalent
// stress SEKV. Example (FOJ 0.51 and 0.01373, L 60 and 1000, CNJ 0.06 and 0.08, SN1 80,
// material 2, KEF 3, NNAD 4, NYEXP 2.5, DC 2.37475e-6): NYZVZ 1.2815, DPOL 9.24572e-6,
// TRES 27039.5, SEKV 18.7586.
void ground_air_ground(CalcState& s, const CalcOptions& how = {});

// Its two parts. The level: NYZVZ and ZVZUNDEF from the regimes' FOJ, CNJ and L alone (NYZVZ NaN
// and ZVZUNDEF set when no level is found), whatever the stress and the material.
void gag_level(CalcState& s, const CalcOptions& how = {});
// The rest, from that level, the stress, the material's curve, DC, NNAD and NYEXP.
void gag_life(CalcState& s, const CalcOptions& how = {});

}  // namespace gustlife::fatigue
