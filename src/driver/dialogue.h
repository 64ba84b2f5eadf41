// The input dialogue: seventeen questions, one answer line each.
#pragma once

#include <string_view>

#include "common/calc_state.h"
#include "gustlife/gustlife.h"
#include "output/answers/answer_reader.h"
#include "output/system/console.h"

namespace gustlife::driver {

// Asks the questions in order and fills NAME, DATE, TPS, SKR, CYA, GO0, GOK, HC, VC, TNAB, TKR,
// TCN, NNAD, NYEXP, KEF, PRM and SN1. No defaults, no range check, no re-asking. `asking` (if
// given) holds the number of the question being asked, for the diagnostic of a failure; an answer
// read with a character replaced by "?" gets a warning in `warnings` (if given).
void ask_questions(CalcState& s, io::AnswerReader& in, io::ConsoleOut& con, int* asking = nullptr,
                   io::Diagnostics* warnings = nullptr);

// The answers that ask_questions stored, as the library takes them: the CP866 texts become UTF-8,
// which gustlife::calculate turns back into the same bytes.
gustlife::Answers answers_of(const CalcState& s);

// What question k (1..17) asks about, in CP866: "площадь крыла" for 4.
std::string_view question_subject(int k);

}  // namespace gustlife::driver
