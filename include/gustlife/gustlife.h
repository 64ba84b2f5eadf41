// gustlife: the fatigue life of a lower wing panel element from a typical flight's gusts, as a
// library.
//
// clang-format off
//
//   #include <gustlife/gustlife.h>
//
//   gustlife::Answers a;              // the seventeen answers of the dialogue
//   a.SKR = 200; a.CYA = 5; ...       // (every field below)
//   const gustlife::Result r = gustlife::calculate(a);
//   if (!r.computed()) {
//     for (const gustlife::Refusal& why : r.refusals) std::cout << why.message << "\n";
//   } else {
//     std::cout << r.TRES << " flights\n";
//     std::cout << gustlife::classic_report(r, gustlife::Encoding::kUtf8);
//   }
//
//   // The answers of a file, read as the program reads them:
//   const gustlife::AnswerReading in = gustlife::read_answer_file("flight.txt");
//   if (!in) std::cerr << "error " << in.code << ": " << in.cause << "\n";
//   else std::cout << gustlife::calculate(in.answers).TRES << "\n";
//
// clang-format on
//
// calculate() is the calculation of the console program, bit for bit: the same doubles, the same
// report. It never throws for answers outside the calculation's domain: it returns the broken
// rules instead, and every result of a refused flight is NaN. Results that the calculation cannot
// define (no ground-air-ground level within the searched range, an exceedance law that cannot be
// fitted) are NaN too, with a flag saying which. A Result is a plain value that owns all it holds:
// copies are independent, and any number of calculations may run at once on different threads.
//
// The fields keep the upper-case symbols of the formulas, the same names as in the report and in
// the batch tables; each comment gives the unit and the meaning. Tables are 0-based here: regime
// j (1..KJ in the report) is regimes[j - 1], class i (1..50) is row i - 1 of a matrix.
//
// The header needs C++17 and includes nothing but the standard library and its two companions,
// gustlife/version.h (GUSTLIFE_VERSION_MAJOR, _MINOR, _PATCH) and gustlife/export.h.
#pragma once

#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "gustlife/export.h"
#include "gustlife/version.h"

namespace gustlife {
inline namespace v1 {

// What every result of a flight holds until it is calculated, and what a result the calculation
// cannot define holds: a quiet NaN, which no comparison takes for a number.
inline constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

// The version of the library, "MAJOR.MINOR.PATCH": the GUSTLIFE_VERSION_* macros of the header
// the program was compiled with, as the library that runs it has them.
[[nodiscard]] GUSTLIFE_EXPORT std::string_view version() noexcept;

// The seventeen answers of the dialogue, in its order. Texts are UTF-8; the calculation keeps
// their first 20, 10 and 10 characters, and a character with no CP866 code becomes "?".
struct Answers {
  std::string NAME;  // 1  surname
  std::string DATE;  // 2  date of the calculation, free text
  std::string TPS;   // 3  aircraft type
  double SKR = 0;    // 4  wing area, m2 (> 0)
  double CYA = 0;    // 5  lift-curve slope, 1/rad (> 0)
  double GO0 = 0;    // 6  take-off weight, t (> 0)
  double GOK = 0;    // 7  minimum weight in the typical flight, t (> 0)
  double HC = 0;     // 8  cruise altitude, km (>= 0)
  double VC = 0;     // 9  cruise speed, km/h (> 0)
  double TNAB = 0;   // 10 climb time, h (> 0)
  double TKR = 0;    // 11 cruise time, h (>= 0)
  double TCN = 0;    // 12 descent time, h (> 0)
  double NNAD = 0;   // 13 total reliability coefficient (> 0)
  double NYEXP = 0;  // 14 operational load factor
  double KEF = 0;    // 15 effective stress concentration factor (> 0)
  int PRM = 0;       // 16 material: 1 skin D16AT, 2 spar D16chT, 3 stringer D16T, 4 steel
                     //    30KhGSA, 5 titanium VT-20
  double SN1 = 0;    // 17 stress at load factor 1 and take-off weight, MPa (not 0)
};

// What reading answers gave: the seventeen answers, or the run-time error with which the console
// program ends on the same bytes.
struct AnswerReading {
  bool read = false;  // the seventeen answers were read
  Answers answers;    // ...and here they are
  int code = 0;       // otherwise the run-time error code: 2, 3, 5, 106, 201...
  std::string cause;  // ...and its cause in Russian, UTF-8
  // Read as CP866, the texts' bytes (answers 1-3) are valid UTF-8 with some beyond ASCII: the
  // answers were most likely written in UTF-8 and want utf8 = true. Always false for utf8.
  bool looks_utf8 = false;

  [[nodiscard]] explicit operator bool() const noexcept { return read; }
};

// The answers in `bytes`, one a line in the order of the dialogue, read by the rules of the
// console program (CP866 bytes, or UTF-8 when `utf8`):
//   read_answers("Ivanov\n22.12.2026\nTu-154\n200\n5\n...\n2\n80\n").answers.SN1   -> 80
//   read_answers("Ivanov\n22.12.2026\nTu-154\n.5\n...").answers.SKR                 -> 0.5
//   read_answers("Ivanov\n22.12.2026\nTu-154\n1,5\n")
//       -> read false, code 106, cause "ответ на вопрос 4 (площадь крыла) \"1,5\": нужна
//          десятичная точка, а не запятая (например 1.5)"
//   read_answers("Ivanov\n22.12.2026\nTu-154\n200\n")
//       -> read false, code 106, cause "ответы кончились до вопроса 5 (производная Су по углу
//          атаки)"
//   read_answers("...\n99999\n80\n") (material 99999) -> read false, code 201
// Only the first number of a line counts, empty lines before a number are skipped, byte 26 ends
// the input. Never throws but for std::bad_alloc.
[[nodiscard]] GUSTLIFE_EXPORT AnswerReading read_answers(std::string_view bytes, bool utf8 = false);

// The answers in the file `path` (at most 1 MiB of it is read), as `gustlife -i path` reads them:
//   read_answer_file("examples/band_split_10km.txt").answers.HC  -> 10
//   read_answer_file("missing.txt")
//       -> read false, code 2, cause "файл ответов \"missing.txt\": нет такого файла или папки"
//   read_answer_file("/tmp")  -> read false, cause "чтение ответов не удалось: это папка"
[[nodiscard]] GUSTLIFE_EXPORT AnswerReading read_answer_file(const std::string& path,
                                                             bool utf8 = false);

// An answer outside the calculation's domain.
struct Refusal {
  int question = 0;     // 4..17
  std::string message;  // UTF-8, e.g. "Ответ на вопрос 4 (площадь крыла) должен быть больше 0."
};

// One regime of the typical flight.
struct Regime {
  double H = 0;    // altitude, km
  double VO = 0;   // speed, km/h
  double GO = 0;   // weight, t
  double L = 0;    // distance, km
  double TAU = 0;  // time from take-off at the middle of the regime, h
  double R = 0;    // air density, kgf*s2/m4
  double VI = 0;   // equivalent airspeed, m/s
  double FOJ = 0;  // gusts per km of the regime's altitude band
  double CNJ = 0;  // load-factor increment of the band's characteristic gust
  double MDC = 0;  // gust damage per flight of the regime
};

// One point of the per-flight exceedance curve, in the order of the curve (ascending increment).
struct CurvePoint {
  double VNY = 0;     // load-factor increment
  double MDN = 0;     // gust cycles per flight of the point
  double MFN = 0;     // cumulative cycles per flight: this point and all after it
  bool kept = false;  // used by the fit (false for the points the cut dropped)
};

struct Result;

// The calculation of one flight. Throws only std::bad_alloc.
[[nodiscard]] GUSTLIFE_EXPORT Result calculate(const Answers& answers);

// A flight: its answers and, when it was calculated, every result. A Result that calculate() did
// not make (`gustlife::Result r;`) is not computed and holds NaN, as a refused flight does.
struct Result {
  std::vector<Refusal> refusals;  // in question order; empty when the flight was calculated
  // Whether the flight was calculated: false for refused answers, whose results are all NaN (so
  // that a refused flight never reads as a life of 0 flights) and whose tables are empty.
  [[nodiscard]] bool computed() const noexcept { return computed_; }

  Answers answers;  // as given
  // The texts as the calculation keeps them and the report prints them (UTF-8): the first 20, 10
  // and 10 characters of the answers, a character with no CP866 code as "?".
  std::string NAME, DATE, TPS;

  // Material S-N curve: N * S^M = CFL with S in units of 10 MPa; the element's knee SP.
  double M = kNotANumber, CFL = kNotANumber, SP = kNotANumber;

  // The typical flight.
  int KJ = 0;                                                       // number of regimes, 5..13
  std::vector<Regime> regimes;                                      // KJ regimes in flight order
  double LCUM = kNotANumber;                                        // flight distance, km
  double LNAB = kNotANumber, LGP = kNotANumber, LCN = kNotANumber;  // climb, cruise, descent, km

  // The gust spectrum: 50 load-factor classes by KJ regimes, [class][regime].
  std::vector<double> MNY;               // centre increment of each class, 0.02..1.98
  std::vector<double> MW;                // gust speed of each class in the last regime, m/s
  std::vector<std::vector<double>> DN;   // gust cycles per flight
  std::vector<std::vector<double>> SE;   // equivalent stress of the cycle, MPa
  std::vector<std::vector<double>> NFF;  // cycles to failure of the cycle
  std::vector<std::vector<double>> D;    // damage per flight (the report prints 1e8 times it)
  double DC = kNotANumber;               // gust damage per flight

  // The most damaging cell, class and regime; the report's window of classes IPN..IPK (1-based).
  double DP = kNotANumber, NYP = kNotANumber, WP = kNotANumber;
  int IP = 0, IPN = 0, IPK = 0;
  double DPR = kNotANumber, VP = kNotANumber, HP = kNotANumber, GP = kNotANumber;

  // The per-flight exceedance curve and its law N(dn) = FO1 * exp(-dn / C1).
  std::vector<CurvePoint> curve;               // 50 * KJ points
  int KIJ = 0;                                 // points kept by the cut
  double C1 = kNotANumber, FO1 = kNotANumber;  // NaN when the law is undefined
  bool fit_undefined = false;

  // The ground-air-ground cycle, the damage per flight and the life.
  double NYZVZ = kNotANumber;                           // load factor of the cycle
  double SMAXZVZ = kNotANumber, SMINZVZ = kNotANumber;  // its maximum and minimum stress, MPa
  double DZVZ = kNotANumber;                            // its damage per flight
  double DPOL = kNotANumber;                            // damage per flight, gusts and the cycle
  double TRES = kNotANumber;                            // service life, flights
  double SDIR = kNotANumber;                            // directive design stress, MPa
  double SEKV = kNotANumber;   // stress of the plain material curve for TRES cycles, 10 MPa
  bool gag_undefined = false;  // no level within the search: NYZVZ..TRES, SEKV are NaN

 private:
  bool computed_ = false;
  friend struct RecordResults;  // the library's own, which fills a Result from its calculation
};

// The expected number of gusts per flight, all regimes together, whose load-factor increment
// exceeds `level`: the count that the ground-air-ground search compares with 0.694. NaN for a
// flight that was not computed.
//   gusts_above(calculate(band_split_10km), 0.417)  -> at most 0.694 (the level found, NYZVZ - 1)
[[nodiscard]] GUSTLIFE_EXPORT double gusts_above(const Result& result, double level) noexcept;

// Cycles to failure of the flight's element for a cycle of equivalent stress `stress_mpa` (MPa):
// its material's curve with the concentration factor and the knee SP, as the calculation counts
// the damage of every cell (the result's SE and NFF), exponent 4 below the knee. NaN for a
// flight that was not computed.
//   cycles_to_failure(r, 87)  -> 513432.5 (material 2, KEF 3, so SP 8.757852)
[[nodiscard]] GUSTLIFE_EXPORT double cycles_to_failure(const Result& result,
                                                       double stress_mpa) noexcept;

enum class Encoding { kCp866, kUtf8 };

// The classic report ("kavrel.out") of a calculated flight, byte for byte as the program writes
// it, CR LF line ends; empty when the flight was not computed.
[[nodiscard]] GUSTLIFE_EXPORT std::string classic_report(const Result& result,
                                                         Encoding encoding = Encoding::kCp866);

// The ten-line console summary and the lines naming undefined results, as the program shows them;
// empty when the flight was not computed.
[[nodiscard]] GUSTLIFE_EXPORT std::string classic_summary(const Result& result,
                                                          Encoding encoding = Encoding::kCp866);

}  // namespace v1
}  // namespace gustlife
