// Typical flight profile: the flight cut into climb, cruise and descent regimes.
#pragma once

#include "common/calc_state.h"

namespace gustlife::flight {

// From HC, VC, TNAB, TKR, TCN, GO0, GOK and the band boundaries HF, fills the regime table
// H, VO, GO, L, TAU for j = 1..KJ, sets KI = 50 and the distances LNAB, LGP, LCN, LCUM.
// At or below 3 km: 4 climb, 4 cruise, 4 descent regimes of equal time (KJ = 12); above: one
// climb and one descent regime per altitude band crossed and 3 cruise regimes (KJ = 5..13).
// Example: HC 10 km, VC 800 km/h, TNAB 0.5, TKR 3, TCN 0.5 h, GO0 100, GOK 70 t gives 4 climb,
// 3 cruise and 4 descent regimes and LCUM = 3033.15 km.
void build_profile(CalcState& s);

// The profile's working times, as build_profile evaluates them (hours):
// TTP = TKR + TNAB + TCN, the time of the flight;
double flight_time(const CalcState& s);
// the moment the climb reaches the altitude h (km): TNAB * (h / HC)^(1/A), with the climb's
// exponent A set (0.73): climb_time_to(s, 9) with TNAB 0.5, HC 10 gives 0.432801;
double climb_time_to(const CalcState& s, double h);
// DTCN, the time the descent takes from HC down to the top band boundary crossed HF[KNAB]:
// TCN * (1 - HF[KNAB] / HC)^(1/B), 0 with the cruise on that boundary (the band-split profile).
double descent_gap(const CalcState& s);

}  // namespace gustlife::flight
