// The table of many flights: one row per flight, as CSV and as JSON.
//
// A row holds the flight's label (its answer file), the three texts, the fourteen numeric answers,
// the status, the results and the flags of the undefined results. Numbers are written in the
// shortest form that reads back as the same double (std::to_chars): 80, 0.5, 4.889931143290312e-06,
// inf. An undefined result (NaN) is an empty CSV field and a JSON null; the JSON infinities are
// the strings "Infinity" and "-Infinity", which JSON has no numbers for.
//
// The status is "ok", "refused: " and the broken rules, or "error CODE: " and the cause:
//   ok
//   refused: Ответ на вопрос 4 (площадь крыла) должен быть больше 0.
//   error 106: ответ на вопрос 6 (максимальный (взлетный) вес) "1,5": нужна десятичная точка, ...
#pragma once

#include <string>
#include <string_view>

#include "gustlife/gustlife.h"

namespace gustlife::batch {

struct Flight {
  std::string label;        // the answer file; for a sweep the file and the values it varies
  int code = 0;             // nonzero: the answers could not be read, with this run-time error
  std::string cause;        // ...and why, UTF-8
  gustlife::Result result;  // code 0: the calculation, computed or refused with its broken rules
  std::string warning;      // a line for standard error about the file, CP866; "" for none
};

inline bool computed(const Flight& f) {
  return f.code == 0 && f.result.computed();
}

// Appends v in the shortest form that reads back as the same double: "80", "0.5", "1e-06",
// "inf", "-inf"; nothing for NaN.
void put_shortest(std::string& out, double v);

// The status column: "ok", "refused: ...", "error 106: ...".
std::string status_text(const Flight& f);

// The header row, LF-ended:
//   file,NAME,DATE,TPS,SKR [m2],CYA [1/rad],...,SN1 [MPa],status,KJ,DC [1/flight],...
std::string csv_header();

// The flight's CSV row, LF-ended. Fields with a comma, a quote or a line end are quoted (RFC
// 4180); the answers of a file that could not be read and the results of a flight that was not
// computed are empty.
void append_csv_row(std::string& out, const Flight& f);

// The start of the JSON document: the program, its version and the units of the columns, up to
// the opening of the list of flights. Flights follow, separated by ",\n", then json_end().
std::string json_begin();
std::string json_end();

// The tables of a computed flight that its JSON object holds (--json-tables): none, the summary
// (the regimes), or all (the regimes, the classes, the matrices DN and D, the curve).
enum class JsonTables { kNone, kSummary, kAll };

// Reads "none", "summary" or "all"; false for anything else.
bool parse_json_tables(std::string_view text, JsonTables& tables);

// The flight's JSON object, written as it goes (no document is built): the row (file, status,
// refusals or error, answers, results) and, for a computed flight, its tables as `tables` says:
// the regimes, the load-factor classes, the cycle-count and damage matrices DN and D by class and
// regime, the exceedance curve with the number of points kept by the cut, KIJ. `report` names the
// flight's report file, if one was written. The result needs its tables unless `tables` is kNone.
void append_json_flight(std::string& out, const Flight& f, const std::string& report,
                        JsonTables tables = JsonTables::kAll);

}  // namespace gustlife::batch
