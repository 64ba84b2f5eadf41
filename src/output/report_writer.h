// The report writer.
#pragma once

#include "common/calc_state.h"
#include "output/line_sink.h"

namespace report {

// OUT2: writes the whole report of a calculated record into `out`: thirteen sections from the
// user's name to the authorship block, 81 + KJ + (IPK - IPN + 1) lines. The record is only read:
// the damage table shows D scaled by 1e8 and the regime damages MDC scaled by 1e7, each product
// rounded to double as it is printed.
void write(const CalcState& s, io::LineSink& out);

}  // namespace report
