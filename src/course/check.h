// The check of reports handed in: a report recomputed from its variant's answers, or from the
// input data it prints itself, and given one verdict of a fixed kind.
//
//   check_report(report, &answers)  -> match "совпадает"; typo "опечатка в ответе 17" (SN1:
//                                      in the variant 94, in the report 49) when the printed
//                                      inputs are not the variant's and the results follow from
//                                      them; results-edited "изменен отчет" (TRES: expected 17285,
//                                      found 17286); foreign "чужой вариант" when the report is
//                                      another variant's of the class; truncated, not-a-report
//   check_report(report, nullptr)   -> follows "следует из своих данных" when the results follow
//                                      from the printed inputs within what their rounding allows
//                                      (that tolerance stated), results-edited otherwise
//
// A report in CP866, UTF-8 (with or without a byte order mark) or CP1251, with CR LF or LF line
// ends, is read alike, and so is one whose trailing blanks or trailing empty lines an editor has
// dropped or added: an editor's change alone is never a mismatch. The name and date lines are the
// student's own: a difference there is shown, not counted. No bytes make it fail.
#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "gustlife/gustlife.h"
#include "output/system/console.h"

namespace gustlife::course {

struct Verdict {
  enum class Kind {
    kMatch,
    kFollows,
    kTypo,
    kResultsEdited,
    kForeign,
    kNoVariant,
    kNotReport,
    kTruncated,
  };
  Kind kind = Kind::kNotReport;
  std::string name;      // the report's name line, UTF-8
  std::string what;      // the answer or quantity: "17 SN1", "TRES", "variant-04"; "" if none
  std::string expected;  // its value in the variant (or as it follows), UTF-8
  std::string found;     // its value in the report
  std::string reason;  // the rest of the verdict's line: "это папка", "строк 29 из 110"
  std::string details;  // UTF-8 lines, each beginning with two blanks, LF-ended
  bool ok() const { return kind == Kind::kMatch || kind == Kind::kFollows; }
};

// The code of a verdict's kind, which no language changes ("match", "typo", ...), and its words
// ("совпадает", "опечатка в ответе", ...): one table holds both.
std::string_view verdict_code(Verdict::Kind kind);
std::string_view verdict_word(Verdict::Kind kind);

// A variant of the class a report may be another's of: how the table names it and whose it is.
struct ClassVariant {
  std::string label;    // "variant-04"
  std::string student;  // "Сидоров П. А."; "" when no roster names one
  gustlife::Answers answers;
};

Verdict check_report(std::string_view report, const gustlife::Answers* answers,
                     const std::vector<ClassVariant>* others = nullptr, std::string_view own = {});

// A hand-in read as a reader that trusts nothing about it: opened without waiting (a FIFO or a
// device is never waited for), only a regular file of at most kHandInMax bytes, a link in a
// sticky folder that others may write to followed only under the rule the report's writer keeps.
inline constexpr std::size_t kHandInMax = std::size_t{1} << 20;
struct HandIn {
  bool read = false;
  std::string bytes;
  std::string why;  // UTF-8, when not read: "это папка", "больше 1 МиБ ..."
  std::time_t modified = 0;
};
HandIn read_hand_in(const std::string& path);

// The text of a report in CP866 whatever it was saved in: UTF-8 (a byte order mark dropped),
// CP1251 or CP866, as the report's title is found in it.
std::string report_text(std::string_view bytes);

struct CheckCase {
  std::string report;   // the report's file
  std::string answers;  // the variant's answer file; "" for the report's own data or --variants
};

struct CheckSettings {
  std::vector<CheckCase> cases;
  std::string variants_dir;  // --variants: each report tied to a variant of this folder
  std::string csv;           // the class table's file; "" for none
  bool utf8 = false;         // answer files in UTF-8
  bool texts_utf8 = false;   // the verdicts in UTF-8 instead of CP866
  bool verbose = false;      // each verdict's details
  io::Diagnostics* diagnostics = nullptr;
};

// Writes one line per report on standard output (its details with `verbose`), then the class's
// summary, and the class table (UTF-8 with a byte order mark). Exit code 0 when every report that
// counts matches (or follows from its data), 1 otherwise, or that of a table that could not be
// written. A report that cannot be read is a verdict; it never stops the others.
int run_check(const CheckSettings& settings);

}  // namespace gustlife::course
