// Many flights computed on all cores and written in their own order: the CSV table, the JSON
// document and the classic report of each flight.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "batch/output.h"
#include "gustlife/flights.h"
#include "output/system/console.h"

namespace gustlife::batch {

struct Tables {
  Output* csv = nullptr;                      // the CSV table, header first; none when null
  Output* json = nullptr;                     // the JSON document; none when null
  JsonTables json_tables = JsonTables::kAll;  // the tables of each computed flight in the JSON
  // Each computed flight's report as DIR/NAME.kavrel.out, NAME from `names`; none when "".
  std::string reports_dir;
  bool reports_utf8 = false;               // the reports in UTF-8 instead of CP866
  io::Diagnostics* diagnostics = nullptr;  // a line for each report that could not be written
  bool keep_answers = false;               // keep the answers of the computed flights
  bool progress = false;  // the progress line on standard error when it is a terminal
};

struct Named {
  std::string name;
  gustlife::Answers answers;
};

struct Tally {
  std::size_t not_computed = 0;    // rows refused or failed
  std::size_t reports_failed = 0;  // reports that could not be written
  bool stopped = false;            // a write of a table failed and the run stopped there
  std::vector<Named> computed;     // with keep_answers: the computed flights, in order
};

// Calculates the flight of input(i) for every i in [0, n) on `jobs` threads (0: one per core) and
// writes the rows in the order of i, whatever order they were computed in. Each thread calculates
// in a record of its own and forms again only what the answers that changed since its last
// flight reach (gustlife::Recalculation), so a sweep's rows share what their varied answers do
// not reach. A flight's tables are formed only for the JSON document.
Tally run_flights(std::size_t n, const std::function<FlightInput(std::size_t)>& input,
                  const std::vector<std::string>& names, const Tables& tables, int jobs);

// The names of the flights of `files` for their reports and figures: each file's base name without
// its extension; a name that an earlier file took gets "-2", "-3", ... (the first free one).
//   flight_names({"a/x.txt", "b/x.txt", "x-2", "y"})  -> {"x", "x-2", "x-2-2", "y"}
std::vector<std::string> flight_names(const std::vector<std::string>& files);

}  // namespace gustlife::batch
