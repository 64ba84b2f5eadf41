// The classic report read back: every line as its items (literal text, numbers in their write
// forms, free text), expanded from the one description the writer writes it from
// (output/report/report_lines.h), so that a report on disk can be split into the quantities it
// prints.
//
//   layout(11, 14)[62] -> "      Tres=" TRES fixed 6:0 " полетов" "        Sn1=" SN1 fixed 5:1 ...
//   read_line(layout(11, 14)[62], "      Tres= 17285 полетов ...") -> TRES "17285", SN1 "80.0", ..
//
// The numbers are read by their forms, not by the blanks around them, so that numbers that have
// run together (a damage table's "7708.82079.91690.1" of 6:1 cells) still come apart. Texts are
// CP866.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gustlife::course {

struct Item {
  enum class Kind { kText, kFixed, kSci, kInt, kRest };
  Kind kind = Kind::kText;
  std::string text;    // kText: the literal, blanks included
  int width = 0;       // kFixed, kSci, kInt: the field width
  int decimals = 0;    // kFixed
  std::string symbol;  // the quantity: "TRES", "H[3]", "D[12,4]*1e8"; kRest: "NAME"
};

using LineLayout = std::vector<Item>;

// The report's 81 + KJ + rows lines for KJ regimes and `rows` classes in the damage window, their
// texts in the report's language (lang::report_language(), which a check puts in place for the
// report it reads).
std::vector<LineLayout> layout(int KJ, int rows);

struct Value {
  std::string symbol;
  std::string text;   // as printed, without the blanks that align it
  double number = 0;  // its value (NaN for "н/о", or "n/d" in an English report)
};

// The quantities of `line` read by `l`, or nothing when the line does not follow it.
std::optional<std::vector<Value>> read_line(const LineLayout& l, const std::string& line);

// The number of regimes and of window rows of a report's lines, or nothing when they do not have
// the shape of a report (a report cut short, or not a report).
std::optional<std::pair<int, int>> shape(const std::vector<std::string>& lines);

// The half unit of the last printed digit of a value: "17285" -> 0.5, "1.2346E-005" -> 5e-10.
double half_unit(const std::string& text);

}  // namespace gustlife::course
