// The check of reports handed in: a report recomputed from its variant's answers, or from the
// input data it prints itself, and compared line by line with the classic report.
//
//   check_report(report, &answers)  -> kMatches "совпадает", or kDiffers with each line that
//                                      differs, the expected and the found line and, for a
//                                      number, the relative difference
//   check_report(report, nullptr)   -> kFollows when the results follow from the printed inputs
//                                      (the material, which the report does not print, is
//                                      found), kFollowsRounded when they do to the digits the
//                                      printed inputs' rounding allows, kDoesNotFollow otherwise
//
// A report in CP866 or UTF-8, with CR LF or LF line ends, is read alike. Bytes that are no report
// (kNotReport) or a report cut short (kCut) get their verdict; no input makes it fail. The name
// and date lines are the student's own: a difference there is shown, not counted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gustlife/gustlife.h"
#include "output/system/console.h"

namespace gustlife::course {

struct Verdict {
  enum class Kind {
    kMatches,
    kDiffers,
    kFollows,
    kFollowsRounded,
    kDoesNotFollow,
    kNotReport,
    kCut,
    kNoAnswers,  // the variant's answers could not be read or calculated
  };
  Kind kind = Kind::kNotReport;
  std::string name;     // the report's name line, UTF-8
  std::string first;    // the first quantity that differs: "TRES", "строка 62"; "" if none
  std::string details;  // UTF-8 lines, each beginning with two blanks, LF-ended
  bool ok() const {
    return kind == Kind::kMatches || kind == Kind::kFollows || kind == Kind::kFollowsRounded;
  }
};

// The verdict's word for the table: "совпадает", "не совпадает", ...
std::string verdict_word(const Verdict& v);

Verdict check_report(std::string_view report, const gustlife::Answers* answers);

struct CheckCase {
  std::string report;   // the report's file
  std::string answers;  // the variant's answer file; "" for the report's own data
  std::string variant;  // how the table names the variant: "variant-07"; "" for none
};

struct CheckSettings {
  std::vector<CheckCase> cases;
  std::string csv;          // the class table's file; "" for none
  bool utf8 = false;        // answer files in UTF-8
  bool texts_utf8 = false;  // the verdicts in UTF-8 instead of CP866
  io::Diagnostics* diagnostics = nullptr;
};

// The case of `report` among the variants of `dir`: DIR/variant-NN.txt for the report whose file
// name holds "variant-NN" (or whose name line holds "Вариант NN"); answers "" when none does.
CheckCase case_in(const std::string& dir, const std::string& report);

// Writes the verdict of each case on standard output, and the table. Exit code 0 when every
// report matches, 1 otherwise, or that of a table that could not be written.
int run_check(const CheckSettings& settings);

}  // namespace gustlife::course
