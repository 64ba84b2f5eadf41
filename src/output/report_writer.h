// The report writer.
#pragma once

#include "common/calc_state.h"

// Writes the whole report of the run into the open report file OUT: thirteen sections from the
// user's name to the authorship block, 81 + KJ + (IPK - IPN + 1) lines.
void OUT2(CalcState& s);
