// A sweep: one answer file computed for a range of values of one or two of its answers.
//
// --vary NAME=FROM:TO:STEPS varies the answer NAME (a symbol such as SN1, HC, VC, TKR, NNAD or
// PRM, in any case, or the question number 4..17) over STEPS equal intervals from FROM to TO:
// STEPS + 1 values with both ends, FROM + k (TO - FROM) / STEPS for k = 0..STEPS, evaluated as
// (FROM (STEPS - k) + TO k) / STEPS in extended precision so that both ends are exact. Two ranges
// give their grid, the first range outermost.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gustlife/gustlife.h"

namespace gustlife::batch {

inline constexpr long kSweepRowsMax = 1000000;  // rows of a sweep, both ranges together

struct Range {
  int question = 0;  // 4..17
  double from = 0, to = 0;
  long steps = 0;  // 1..kSweepRowsMax
};

// Reads "NAME=FROM:TO:STEPS" into `range`; returns "" or why it cannot (UTF-8).
//   parse_range("SN1=60:120:6", r)  -> "", r = {17, 60, 120, 6}
//   parse_range("17=60:120:6", r)   -> the same
//   parse_range("PRM=1:5:4", r)     -> "", the materials 1..5; "PRM=1:2:4" is refused (1.25...)
//   parse_range("NAME=a:b:1", r)    -> "ответ 1 (фамилия) - текст, его нельзя менять по шагам"
std::string parse_range(std::string_view text, Range& range);

// Value k (0..STEPS) of a range: value_at({17, 60, 120, 6}, 1) -> 70.
double value_at(const Range& range, long k);

// The symbol of the answer to question 4..17: "SN1" for 17.
std::string_view symbol_of(int question);

// Sets the answer to `question` (4..17) to `value`.
void set_answer(gustlife::Answers& answers, int question, double value);

// The rows of the grid of `ranges`: the product of their STEPS + 1 (1 for no range), or
// kSweepRowsMax + 1 when that is exceeded.
long grid_size(const std::vector<Range>& ranges);

// Row i of the grid of `ranges` over `base`, the first range outermost, and its label: "FILE"
// and "NAME=value" for each range, each value in its shortest form: "a.txt SN1=80 HC=10".
struct Point {
  gustlife::Answers answers;
  std::string label;
};
Point grid_point(const gustlife::Answers& base, const std::string& file,
                 const std::vector<Range>& ranges, long i);

}  // namespace gustlife::batch
