// The check of the answers against the domain of the calculation.
#pragma once

#include "common/calc_state.h"
#include "output/console.h"

// Exit code of a run whose answers lie outside the domain of the calculation.
constexpr int DOMAIN_ERROR_CODE = 65;

// True when every answer lies in the domain of the calculation. Otherwise writes one message per
// broken rule to the console and returns false.
bool DOMAIN_CHECK(const CalcState& s, ConsoleOut& con);
