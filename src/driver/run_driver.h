// The run driver: one run of the program from the report file's opening to the final Enter.
#pragma once

#include <string>

#include "common/calc_state.h"
#include "output/answer_reader.h"
#include "output/console.h"

namespace driver {

// One whole run, with the answers read into a record in its start state, the calculation done by
// the library and the report written to the file `report`.
// Returns the exit code: 0 for a completed run, the run-time error code after a run-time error
// (its report already written to `con`), or kDomainErrorCode for answers outside the domain of
// the calculation.
int run(CalcState& s, io::AnswerReader& in, io::ConsoleOut& con,
        const std::string& report = "kavrel.out");

}  // namespace driver
