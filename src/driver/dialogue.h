// The input dialogue: seventeen questions, one answer line each.
#pragma once

#include <string_view>

#include "common/calc_state.h"
#include "driver/answer_texts.h"
#include "gustlife/gustlife.h"
#include "output/answers/answer_reader.h"
#include "output/system/console.h"

namespace gustlife::driver {

// How the dialogue treats its answers besides storing them.
struct Asking {
  int* asking = nullptr;  // holds the number of the question being asked, for a failure's line
  // A warning for an answer read with a character replaced by "?" and for a text cut to its
  // size; with `again`, also the line that names a malformed answer.
  io::Diagnostics* warnings = nullptr;
  // A malformed answer (a comma, a unit, letters, a material code that is no integer or lies
  // outside -32768..32767, a number longer than 255 bytes) is named on `warnings` and its
  // question asked again, instead of ending the run. The end of the input and a failed read
  // still end it.
  bool again = false;
  bool echo = false;  // each answer shown after its prompt and CR LF, as a terminal echoes it
};

// Asks the questions in order and fills NAME, DATE, TPS, SKR, CYA, GO0, GOK, HC, VC, TNAB, TKR,
// TCN, NNAD, NYEXP, KEF, PRM and SN1. No defaults, no range check; a malformed answer is a
// run-time error unless `how.again`.
void ask_questions(CalcState& s, io::AnswerReader& in, io::ConsoleOut& con, const Asking& how);
inline void ask_questions(CalcState& s, io::AnswerReader& in, io::ConsoleOut& con,
                          int* asking = nullptr, io::Diagnostics* warnings = nullptr) {
  ask_questions(s, in, con, Asking{asking, warnings});
}

// Asks question k (1..17) alone, as ask_questions asks it, and stores its answer.
void ask_question(int k, CalcState& s, io::AnswerReader& in, io::ConsoleOut& con,
                  const Asking& how);

// The answers that ask_questions stored, as the library takes them: the CP866 texts become UTF-8,
// which gustlife::calculate turns back into the same bytes.
gustlife::Answers answers_of(const CalcState& s);

}  // namespace gustlife::driver
