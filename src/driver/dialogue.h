// The input dialogue: seventeen questions, one answer line each.
#pragma once

#include "common/calc_state.h"
#include "output/answer_reader.h"
#include "output/console.h"

namespace driver {

// Asks the questions in order and fills NAME, DATE, TPS, SKR, CYA, GO0, GOK, HC, VC, TNAB, TKR,
// TCN, NNAD, NYEXP, KEF, PRM and SN1. No defaults, no range check, no re-asking.
void ask_questions(CalcState& s, io::AnswerReader& in, io::ConsoleOut& con);

}  // namespace driver
