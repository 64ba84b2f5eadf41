// The input dialogue: seventeen questions, one answer line each.
#pragma once

#include "common/calc_state.h"
#include "output/answer_reader.h"
#include "output/console.h"

// Asks the questions in order and fills NAME, DATE, TPS, SKR, CYA, GO0, GOK, HC, VC, TNAB, TKR,
// TCN, NNAD, NYEXP, KEF, PRM and SN1. No defaults, no range check, no re-asking.
void DIALOGUE(CalcState& s, AnswerReader& in, ConsoleOut& con);
