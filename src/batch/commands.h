// The subcommands batch, sweep and solve, from their settings to their exit code. The command
// line (cli/subcommands) fills the settings; these write the tables and the lines on standard
// error.
//
// Exit codes: 0 every flight computed (solve: the stress found); 1 some row refused or failed, a
// report or the figures not written (solve: no stress gives the life); for sweep and solve a FILE
// that cannot be read ends with the code of `gustlife -i FILE` (2, 3, 5, 106, 201...) and solve
// with 65 when answers other than the stress lie outside the domain; a table that cannot be
// written ends with the code of the failure (3, 4, 5, 101, 109, 150, 152, 199).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "batch/flights.h"
#include "output/system/console.h"

namespace gustlife::batch {

// Exit code of a batch or a sweep in which some flight was not computed, and of a solve without
// a solution.
constexpr int kNotAllComputedCode = 1;
// Exit code of a table that would be written over one of the answer files it reads (a usage
// error: `--csv ivanov.txt ivanov.txt`).
constexpr int kSameFileCode = 64;

struct Common {
  std::string csv;                            // the CSV table's file; "" for standard output
  std::string json;                           // the JSON document's file; "" for none
  JsonTables json_tables = JsonTables::kAll;  // the flights' tables in the JSON document
  int jobs = 0;                               // threads; 0 for one per core
  bool utf8 = false;                          // answer files read as UTF-8, reports in UTF-8
  io::Diagnostics* diagnostics = nullptr;     // the lines on standard error
};

struct BatchSettings {
  Common common;
  std::vector<std::string> files;
  std::string reports_dir;  // "" for none
  // Draws the figures of the computed flights (0 or 1); none when empty.
  std::function<int(const std::vector<Named>&)> figures;
};

int run_batch(const BatchSettings& settings);

// The largest JSON document a sweep writes without --force, in bytes: 1 GB. A grid of a million
// rows at some 60 kB a row would fill a disk before anyone looked at it.
constexpr std::uint64_t kJsonSizeMax = 1000000000;
// Exit code of a sweep whose JSON document would be larger than that, refused before it starts.
constexpr int kJsonTooLargeCode = 64;

struct SweepSettings {
  Common common;
  std::string file;
  std::vector<SweepRange> ranges;  // one or two
  bool force = false;              // write the JSON document whatever its size
  std::uint64_t json_size_max = kJsonSizeMax;
};

// A sweep refuses, before it computes a row, a JSON document estimated beyond json_size_max:
//   gustlife: документ JSON "big.json" займет около 55 ГБ (1000000 строк по 55 кБ), больше
//   1 ГБ; он не записан. Чтобы записать его, добавьте --force.
int run_sweep(const SweepSettings& settings);

// The size in bytes of the JSON document of the sweep of `ranges` over `base`: its frame and, for
// each row, the mean size of every row of a grid of up to 64, or of 64 rows spread over a larger
// one (the first and the last among them), computed and written as the sweep would write them,
// with the tables `tables` says.
// Rows differ only in the digits of their numbers and labels, so the estimate is within a few
// percent of the document.
std::uint64_t json_size_estimate(const gustlife::Answers& base, const std::string& file,
                                 const std::vector<SweepRange>& ranges,
                                 JsonTables tables = JsonTables::kAll);

// A size in bytes as a reader takes it in: two significant digits and a decimal unit,
// "720 байт", "55 кБ", "1.2 ГБ", "55 ГБ" (UTF-8).
std::string approximate_size(double bytes);

struct SolveSettings {
  std::string file;
  double flights = 0;
  bool utf8 = false;        // the answer file read as UTF-8
  bool texts_utf8 = false;  // the lines on standard output in UTF-8 instead of CP866
  bool precise = false;     // every digit, and the next double up with its life
  std::string csv, json;    // files for the solution with every digit; "" for none
  io::Diagnostics* diagnostics = nullptr;
};

// Prints the life asked for, the stress, its life and its design stress in engineering form, six
// significant digits:
//   Требуемый ресурс: 10000 полетов
//   SN1 = 92.1078 МПа (напряжение при единичной перегрузке)
//   TRES = 10000 полетов (ресурс при этом напряжении)
//   SDIR = 345.404 МПа (директивное напряжение)
// With `precise` the same in the shortest form that reads back as the same double, and the next
// double up with its life:
//   SN1 = 92.10776862959892 МПа ...
//   TRES = 10000.000000000004 полетов ...
//   следующее число double: SN1 = 92.10776862959894 МПа, при нем TRES = 9999.999999999996
//   полетов, меньше требуемого
// A result that no element could have (a stress below 1 kPa or above the upper end of the
// material's ultimate strength, a life beyond 10^12 flights) gets a warning line.
int run_solve(const SolveSettings& settings);

// v in six significant digits without trailing zeros: a plain decimal when it rounds to a value
// from 0.001 to 999999 ("92.1078", "10000", "0.00123457"), else the scientific form of the
// report ("9.07386E-073", "1E+300"); "0", "+Inf", "-Inf".
std::string engineering(double v);

}  // namespace gustlife::batch
