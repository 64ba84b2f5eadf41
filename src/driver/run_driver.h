// The run driver: one run of the program from the report file's creation to the final Enter.
#pragma once

#include "common/calc_state.h"
#include "output/answer_reader.h"
#include "output/console.h"

// The calculation stages in their fixed order, on the answers of the dialogue: material,
// flight profile, regime gust response with the gust damage of each regime, the total gust damage,
// the worst cases, the exceedance fit, the ground-air-ground cycle and the life.
void CALCULATE(CalcState& s);

// One whole run on a record in its start state. Returns the exit code: 0 for a completed run, the
// run-time error code after a run-time error (its report already written to `con`), or
// DOMAIN_ERROR_CODE for answers outside the domain of the calculation.
int RUN(CalcState& s, AnswerReader& in, ConsoleOut& con);
