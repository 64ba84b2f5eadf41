// The report writer.
#pragma once

#include "common/calc_state.h"
#include "gustlife/answers.h"
#include "output/system/line_sink.h"

namespace gustlife::report {

struct Item;  // an item of a line's description (report_lines.h)

// OUT2: writes the whole report of a calculated record into `out`: thirteen sections from the
// user's name to the authorship block, 81 + KJ + (IPK - IPN + 1) lines. The record is only read:
// the damage table shows D scaled by 1e8 and the regime damages MDC scaled by 1e7, each product
// rounded to double as it is printed.
void write(const CalcState& s, io::LineSink& out);
// The same report of a computed Result, read from it alone: byte for byte the report of the record
// it was made from.
void write(const gustlife::Result& r, io::LineSink& out);

// Writes the lines that the items [first, last) of a description (report_lines.h) describe, each
// starting with an item that starts a line.
void write_lines(const CalcState& s, io::LineSink& out, const Item* first, const Item* last);
void write_lines(const gustlife::Result& r, io::LineSink& out, const Item* first, const Item* last);

// The damages as the report's tables show them, each product rounded to double as it is printed:
// 1e8 times the damage per flight of a cell D[i][j], and 1e7 times that of a regime MDC[j].
double cell_damage_shown(double D);
double regime_damage_shown(double MDC);

}  // namespace gustlife::report
