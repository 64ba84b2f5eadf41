// gustlife: many flights at once, as a library: the rows of a table with their columns (CSV and
// JSON, as `gustlife batch` and `gustlife sweep` write them), the grid of a sweep, the stress for
// a required life, a calculation that reuses what the changed answers do not reach, and work on
// many threads taken in order.
//
// clang-format off
//
//   #include <gustlife/flights.h>
//
//   // A sweep of the stress over 60, 70, ..., 120 MPa as a CSV table:
//   gustlife::SweepRange r;
//   gustlife::parse_range("SN1=60:120:6", r);             // "" when it could be read
//   gustlife::Recalculation calc;                          // one per thread
//   std::string csv = gustlife::csv_header();
//   for (long i = 0; i < gustlife::grid_size({r}); ++i) {
//     const gustlife::SweepPoint p = gustlife::grid_point(base, "a.txt", {r}, i);
//     gustlife::Flight f{p.label};
//     f.result = calc.calculate(p.answers, false);          // the rows read no table
//     gustlife::append_csv_row(csv, f);
//   }
//
//   // The stress for a life of 10000 flights:
//   const gustlife::StressSolution s = gustlife::solve_stress(base, 10000);
//   if (s.outcome == gustlife::StressSolution::Outcome::kFound) std::cout << s.found.SN1 << "\n";
//
// clang-format on
//
// Everything here gives the same doubles and the same bytes as the program: a row of
// append_csv_row() is a row of `gustlife batch --csv`, Recalculation::calculate() is calculate()
// bit for bit. The functions never throw but for std::bad_alloc (and ordered_for(), which passes
// on what its callbacks throw). The types follow the ABI policy of gustlife/answers.h.
//
// The header needs C++17 and includes nothing but the standard library, gustlife/gustlife.h and
// gustlife/questions.h (the answers by symbol: answer_symbol(17) -> "SN1").
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gustlife/gustlife.h"
#include "gustlife/questions.h"

namespace gustlife {
inline namespace v1 {

// ---- The table of many flights ---------------------------------------------------------------
//
// A row holds the flight's label (its answer file), the three texts, the fourteen numeric
// answers, the status, the results and the flags of the undefined results. Numbers are written in
// the shortest form that reads back as the same double: 80, 0.5, 4.889931143290312e-06, inf. An
// undefined result (NaN) is an empty CSV field and a JSON null; the JSON infinities are the
// strings "Infinity" and "-Infinity", which JSON has no numbers for.

// A row of the table: a flight whose answers were read and calculated, or could not be read.
struct Flight {
  std::string label;    // the answer file; for a sweep the file and the values it varies
  int code = 0;         // nonzero: the answers could not be read, with this run-time error
  std::string cause;    // ...and why, UTF-8
  Result result;        // code 0: the calculation, computed or refused with its broken rules
  std::string warning;  // a line for standard error about the file, CP866; "" for none
};

// True when the flight's answers were read and calculated:
//   computed(Flight{"a.txt", 0, "", calculate(band_split_10km)})  -> true
//   computed(Flight{"b.txt", 106, "ответы кончились до вопроса 5 ..."})  -> false
[[nodiscard]] inline bool computed(const Flight& f) {
  return f.code == 0 && f.result.computed();
}

// A flight before it is calculated: its answers, or why they could not be read.
struct FlightInput {
  std::string label;    // as Flight::label
  int code = 0;         // nonzero: the answers could not be read, with this run-time error
  std::string cause;    // ...and why, UTF-8
  std::string warning;  // as Flight::warning
  Answers answers;      // code 0: the answers
};

// The flight `label` as an answer file was read:
//   input_of("a.txt", read_answer_file("a.txt")).answers.SN1   -> 80
//   input_of("m.txt", read_answer_file("missing.txt"))         -> code 2, cause "файл ответов ..."
[[nodiscard]] GUSTLIFE_EXPORT FlightInput input_of(std::string label, AnswerReading reading);

// A numeric result of the table, after the number of regimes KJ: its symbol, its unit (ASCII, ""
// for none) and where the value lives in a Result.
struct ResultColumn {
  std::string_view symbol;
  std::string_view unit;
  double Result::*field;
};

// The results of the table in the order of its columns (the CSV header names each as
// "SYMBOL [UNIT]"):
//   for (const ResultColumn& c : kResultColumns) std::cout << c.symbol << " " << r.*c.field;
//   -> DC 4.89e-06, DZVZ ..., TRES 17285.2, ...
inline constexpr ResultColumn kResultColumns[] = {
    {"DC", "1/flight", &Result::DC},      {"DZVZ", "1/flight", &Result::DZVZ},
    {"DPOL", "1/flight", &Result::DPOL},  {"TRES", "flights", &Result::TRES},
    {"SDIR", "MPa", &Result::SDIR},       {"SEKV", "10 MPa", &Result::SEKV},
    {"NYZVZ", "", &Result::NYZVZ},        {"SMAXZVZ", "MPa", &Result::SMAXZVZ},
    {"SMINZVZ", "MPa", &Result::SMINZVZ}, {"C1", "", &Result::C1},
    {"FO1", "1/flight", &Result::FO1},
};

// Appends v in the shortest form that reads back as the same double; nothing for NaN:
//   put_shortest(s, 80) -> "80"; put_shortest(s, 0.5) -> "0.5"; put_shortest(s, 1e-6) -> "1e-06"
//   put_shortest(s, HUGE_VAL) -> "inf"
GUSTLIFE_EXPORT void put_shortest(std::string& out, double v);

// The status column:
//   status_text(f)  -> "ok"
//                   -> "refused: Ответ на вопрос 4 (площадь крыла) должен быть больше 0."
//                   -> "error 106: ответ на вопрос 6 (максимальный (взлетный) вес) \"1,5\": ..."
[[nodiscard]] GUSTLIFE_EXPORT std::string status_text(const Flight& f);

// The header row, LF-ended:
//   csv_header()  -> "file,NAME,DATE,TPS,SKR [m2],CYA [1/rad],...,SN1 [MPa],status,KJ,
//                     DC [1/flight],...,FO1 [1/flight],gag_undefined,fit_undefined\n"
[[nodiscard]] GUSTLIFE_EXPORT std::string csv_header();

// Appends the flight's CSV row, LF-ended. Fields with a comma, a quote or a line end are quoted
// (RFC 4180); the answers of a file that could not be read and the results of a flight that was
// not computed are empty:
//   append_csv_row(s, {"a.txt", 0, "", calculate(band_split_10km)})
//       -> "a.txt,Ivanov,22.12.2026,Tu-154,200,5,...,ok,13,4.889931143290312e-06,...,0,0\n"
GUSTLIFE_EXPORT void append_csv_row(std::string& out, const Flight& f);

// The start of the JSON document: the program, its version and the units of the columns, up to
// the opening of the list of flights. Flights follow, separated by ",\n", then json_end():
//   json_begin()  -> "{\"program\":\"gustlife\",\"version\":\"1.1.0\",\"units\":{...},
//                     \"flights\":[\n"
//   json_end()    -> "\n]}\n"
[[nodiscard]] GUSTLIFE_EXPORT std::string json_begin();
[[nodiscard]] GUSTLIFE_EXPORT std::string json_end();

// The tables of a computed flight that its JSON object holds: none, the summary (the regimes), or
// all (the regimes, the classes, the matrices DN and D, the curve).
enum class JsonTables { kNone, kSummary, kAll };

// Reads "none", "summary" or "all"; false for anything else:
//   parse_json_tables("summary", t)  -> true, t = JsonTables::kSummary
[[nodiscard]] GUSTLIFE_EXPORT bool parse_json_tables(std::string_view text, JsonTables& tables);

// Appends the flight's JSON object: the row (file, status, refusals or error, answers, results)
// and, for a computed flight, its tables as `tables` says (the result must hold its tables unless
// `tables` is kNone). `report` names the flight's report file, if one was written:
//   append_json_flight(s, {"a.txt", 0, "", calculate(band_split_10km)}, "", JsonTables::kNone)
//       -> {"file":"a.txt","status":"ok","answers":{"NAME":"Ivanov",...},
//           "results":{"KJ":13,"DC":4.889931143290312e-06,...}}
GUSTLIFE_EXPORT void append_json_flight(std::string& out, const Flight& f,
                                        const std::string& report = "",
                                        JsonTables tables = JsonTables::kAll);

// ---- A calculation that reuses its stages ----------------------------------------------------

// Calculates one flight after another and forms again only what the answers that changed since
// the last flight reach, to the same bits as calculate(): the rows of a sweep over the stress
// share the profile, the gust counts, the exceedance law and the cycle's level. Not shared between
// threads: one per thread.
//   Recalculation calc;
//   calc.calculate(a);  a.SN1 = 90;  calc.calculate(a);   // the second forms the damage and life
//   calc.full_calculations()                              -> 1
class GUSTLIFE_EXPORT Recalculation {
 public:
  Recalculation();
  ~Recalculation();
  Recalculation(Recalculation&&) noexcept;
  Recalculation& operator=(Recalculation&&) noexcept;
  Recalculation(const Recalculation&) = delete;
  Recalculation& operator=(const Recalculation&) = delete;

  // The flight of `answers`, as calculate(answers) gives it; with `tables` false a computed
  // Result holds no table (regimes, classes, matrices, curve), which a table's row never reads:
  //   calc.calculate(a).TRES  == calculate(a).TRES          (bit for bit)
  //   calc.calculate(a, false).regimes.empty()               -> true
  [[nodiscard]] Result calculate(const Answers& answers, bool tables = true);

  // The classic report of the last flight calculated, as classic_report() gives it for its
  // Result; "" when that flight was refused or none was calculated yet:
  //   calc.calculate(a, false);  calc.classic_report() == classic_report(calculate(a))  -> true
  [[nodiscard]] std::string classic_report(Encoding encoding = Encoding::kCp866) const;

  // How many calls formed every stage (the others reused some).
  [[nodiscard]] long full_calculations() const noexcept;

 private:
  struct Record;
  std::unique_ptr<Record> record_;
};

// The flight of `input` calculated in `calc`: the row of the table (a flight that could not be
// read is not calculated):
//   calculated(input_of("a.txt", read_answer_file("a.txt")), calc, false).result.TRES -> 17285.2
[[nodiscard]] GUSTLIFE_EXPORT Flight calculated(FlightInput input, Recalculation& calc,
                                                bool tables = true);

// ---- A sweep: answers varied over ranges ------------------------------------------------------
//
// NAME=FROM:TO:STEPS varies the answer NAME (a symbol such as SN1, HC, VC, TKR, NNAD or PRM, in
// any case, or the question number 4..17) over STEPS equal intervals from FROM to TO: STEPS + 1
// values with both ends, FROM + k (TO - FROM) / STEPS for k = 0..STEPS, evaluated as
// (FROM (STEPS - k) + TO k) / STEPS in extended precision so that both ends are exact. Two ranges
// give their grid, the first range outermost.

inline constexpr long kSweepRowsMax = 1000000;  // rows of a sweep, all ranges together

struct SweepRange {
  int question = 0;  // 4..17
  double from = 0, to = 0;
  long steps = 0;  // 1..kSweepRowsMax
};

// Reads "NAME=FROM:TO:STEPS" into `range`; returns "" or why it cannot (UTF-8, in the language of
// the texts):
//   parse_range("SN1=60:120:6", r)  -> "", r = {17, 60, 120, 6}
//   parse_range("17=60:120:6", r)   -> the same
//   parse_range("PRM=1:5:4", r)     -> "", the materials 1..5; "PRM=1:2:4" is refused (1.25...)
//   parse_range("NAME=a:b:1", r)    -> "ответ NAME - текст, его нельзя менять по шагам"
[[nodiscard]] GUSTLIFE_EXPORT std::string parse_range(std::string_view text, SweepRange& range);

// Value k (0..STEPS) of a range:
//   value_at({17, 60, 120, 6}, 1)  -> 70
[[nodiscard]] GUSTLIFE_EXPORT double value_at(const SweepRange& range, long k);

// Sets the answer to `question` (4..17) to `value`:
//   set_answer(a, 8, 11)  -> a.HC == 11
GUSTLIFE_EXPORT void set_answer(Answers& answers, int question, double value);

// The rows of the grid of `ranges`: the product of their STEPS + 1 (1 for no range), or
// kSweepRowsMax + 1 when that is exceeded:
//   grid_size({{17, 60, 120, 6}, {8, 5, 11, 2}})  -> 21
[[nodiscard]] GUSTLIFE_EXPORT long grid_size(const std::vector<SweepRange>& ranges);

// Row i of the grid of `ranges` over `base`, the first range outermost, and its label: the file
// and "NAME=value" for each range, each value in its shortest form:
//   grid_point(base, "a.txt", {{17, 60, 120, 6}, {8, 5, 11, 2}}, 4).label
//       -> "a.txt SN1=70 HC=8"
struct SweepPoint {
  Answers answers;
  std::string label;
};
[[nodiscard]] GUSTLIFE_EXPORT SweepPoint grid_point(const Answers& base, const std::string& file,
                                                    const std::vector<SweepRange>& ranges, long i);

// ---- The stress for a required life ------------------------------------------------------------
//
// The stress at load factor 1 (answer 17, SN1) at which the life TRES of a flight equals a given
// number of flights. TRES = 1 / (DPOL NNAD) falls as SN1 grows. The search brackets the life from
// the answers' own stress (1 MPa when that is not positive), doubling or halving it, then bisects
// the bracket in the order of the doubles down to two adjacent doubles lo < hi with
// TRES(lo) >= FLIGHTS > TRES(hi), and gives lo: the largest stress whose life is still at least
// FLIGHTS. A life that the doubles reach only by overflow (infinite at lo) or underflow (0 at hi)
// has no stress.

// A stress and what it gives.
struct Stress {
  double SN1 = 0;   // stress at load factor 1, MPa
  double TRES = 0;  // life, flights
  double SDIR = 0;  // design stress, MPa
};

struct StressSolution {
  enum class Outcome {
    kFound,
    kNotPositive,  // FLIGHTS is not a positive finite number
    kRefused,      // answers other than SN1 lie outside the domain (refusals)
    kNoLevel,      // no ground-air-ground level: TRES is undefined at every stress
    kTooLong,      // longer than every finite life; reach: the longest finite life found
    kTooShort,     // shorter than every nonzero life; reach: the shortest nonzero life found
  };
  Outcome outcome = Outcome::kNotPositive;
  Stress found;  // kFound: lo, the largest stress that still lasts
  Stress above;  // kFound: hi, the next double, whose life is shorter
  double reach = 0;
  int calculations = 0;           // flights computed by the search
  std::vector<Refusal> refusals;  // kRefused
};

// Searches the stress SN1 of `answers` (its other answers unchanged) for a life of `flights`:
//   solve_stress(band_split_10km, 10000).found.SN1  -> 92.10776862959892 (80 gives 17285 flights)
[[nodiscard]] GUSTLIFE_EXPORT StressSolution solve_stress(const Answers& answers, double flights);

// The solution of the answer file `file` with every digit, as `gustlife solve --csv` and
// `--json` write it: a CSV table of one row, LF-ended, and a JSON object:
//   solution_csv("a.txt", 10000, s)
//       -> "file,life [flights],SN1 [MPa],TRES [flights],SDIR [MPa],next_SN1 [MPa],
//           next_TRES [flights]\na.txt,10000,92.10776862959892,...\n"
//   solution_json("a.txt", 10000, s)
//       -> "{\"file\":\"a.txt\",\"life\":10000,\"SN1\":92.10776862959892,...,
//           \"next\":{\"SN1\":...,\"TRES\":...}}\n"
[[nodiscard]] GUSTLIFE_EXPORT std::string solution_csv(const std::string& file, double flights,
                                                       const StressSolution& solution);
[[nodiscard]] GUSTLIFE_EXPORT std::string solution_json(const std::string& file, double flights,
                                                        const StressSolution& solution);

// ---- Many flights on many threads --------------------------------------------------------------

// The number of threads for `jobs`: jobs itself, or one per core for 0 (at least 1):
//   threads_for(4)  -> 4;  threads_for(0)  -> 15 on a machine of 15 cores
[[nodiscard]] GUSTLIFE_EXPORT int threads_for(int jobs);

// Calls work(i, w) for every i in [0, n) on `threads` threads (the calling thread among them, w
// the worker 0..threads - 1 that runs it, so that each worker may keep state of its own, such as
// a Recalculation), and take(i) for i = 0, 1, ... in turn, each after work(i) has returned: one
// take at a time, on whichever thread finished the item that was next in order. work(i) starts
// only when i < t + ahead, where t items have been taken, so that the caller can keep the items
// in a ring of `ahead` slots (slot i % ahead). take returns false to stop: no more work starts,
// and the call returns false once the work begun has ended. An exception from work or take ends
// the call the same way and is rethrown. With one thread, or when no thread can be started, the
// items run on the calling thread (worker 0), one work and one take at a time. The memory does
// not grow with n.
//   ordered_for(3, 8, 16, [&](size_t i, int) { out[i % 16] = f(i); },
//               [&](size_t i) { print(out[i % 16]); return true; });   // prints f(0), f(1), f(2)
GUSTLIFE_EXPORT bool ordered_for(std::size_t n, int threads, std::size_t ahead,
                                 const std::function<void(std::size_t, int)>& work,
                                 const std::function<bool(std::size_t)>& take);

}  // namespace v1
}  // namespace gustlife
