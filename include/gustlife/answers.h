// gustlife: the vocabulary of the library's face: the answers of a flight, what reading them
// gave, and the results of a calculation. Plain values, no function; the calculation's own code
// names its answers by these types, and gustlife/gustlife.h declares what is done with them.
//
// The header needs C++17 and includes nothing but the standard library.
//
// ABI. The types are plain values whose members are read by name (r.TRES), so their layout is
// part of the binary interface: a member added to Result changes it. The policy (for these types
// and those of gustlife/flights.h):
//  - the inline namespace (v1) names the layout of every type here. A release that changes one
//    (a member added, removed, reordered or retyped, an enumerator's value changed) renames it
//    (v2), so that a program compiled against the old header fails to link with the new library
//    instead of reading its fields at the wrong places. A release that changes no layout keeps
//    it, and may add functions and new types. The library's tests hold the sizes of the v1
//    layout and fail when a layout changes under the same name.
//  - the CMake package answers find_package(gustlife 1.1) only with a 1.1.x (SameMinorVersion),
//    because a minor release may change a layout; a shared build's soname is
//    libgustlife.so.MAJOR.MINOR for the same reason. A patch release changes no layout.
//  - the library is installed as a static archive unless BUILD_SHARED_LIBS is set: a program is
//    then linked with the version it was compiled against, and the namespace guards the shared
//    build and a mix of archives.
// Opaque types with accessors would keep the layout out of the interface, at the cost of every
// user's r.TRES; the tables of a flight are few and stable enough for a bump when they change.
#pragma once

#include <limits>
#include <string>
#include <vector>

namespace gustlife {
inline namespace v1 {

// What every result of a flight holds until it is calculated, and what a result the calculation
// cannot define holds: a quiet NaN, which no comparison takes for a number.
inline constexpr double kNotANumber = std::numeric_limits<double>::quiet_NaN();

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

// Why answers could not be read: the failing question's answer was missing or malformed, or the
// input itself failed.
enum class AnswerProblem {
  kNone,
  kEndOfInput,  // the input ended before a number
  kTooLong,     // a token longer than 255 bytes
  kComma,       // a decimal comma
  kTrailing,    // a number followed by other characters, such as a unit
  kNotNumber,   // any other malformed real
  kNotInteger,  // a malformed integer
  kOutOfRange,  // an integer outside -32768..32767
  kReadFailed,  // the input could not be read
  kOverLimit,   // the answers were not found within the bytes allowed
};

// What parse_answers() found: the seventeen answers, or the first question whose answer failed
// and how.
struct ParsedAnswers {
  bool ok = false;   // the seventeen answers were read
  Answers answers;   // ...and here they are (the texts UTF-8)
  int question = 0;  // otherwise the question that failed, 1..17
  AnswerProblem problem = AnswerProblem::kNone;
  std::string token;  // ...and its token as read (for a malformed number)

  [[nodiscard]] explicit operator bool() const noexcept { return ok; }
};

// What parse_answer() found: the answer to one question, read from the start of its text, or how
// it failed.
struct ParsedAnswer {
  bool ok = false;   // the answer was read
  std::string text;  // ...a text's (questions 1..3), UTF-8
  double real = 0;   // ...a real's (4..15, 17)
  int integer = 0;   // ...the material code's (16)
  // Characters follow the answer before the input's end (the text's end or a byte 26); the
  // dialogue drops them with the rest of the line.
  bool rest = false;
  AnswerProblem problem = AnswerProblem::kNone;  // otherwise why not
  std::string token;  // a number's token as read (CP866 bytes); "" when the input ended first

  [[nodiscard]] explicit operator bool() const noexcept { return ok; }
};

// The codes with which a run ends: the program's exit code, AnswerReading::code and a batch row's
// "error N". error_message() gives the words of each.
enum class ErrorCode : int {
  kDone = 0,               // the calculation was done
  kIncomplete = 1,         // done, but the figures or the page were not written; a batch with
                           // a failed row
  kFileNotFound = 2,       // the answers file does not exist
  kPathNotFound = 3,       // a folder of the path does not exist, or the name is too long
  kTooManyFiles = 4,       // too many open files
  kAccessDenied = 5,       // no access, a folder, a busy file
  kInvalidHandle = 6,      // a closed stream
  kUsage = 64,             // a command line that cannot be understood
  kOutsideDomain = 65,     // answers outside the calculation's domain
  kReadFailed = 100,       // the input could not be read
  kWriteFailed = 101,      // a write failed, the disk is full
  kMalformedAnswer = 106,  // an answer that is not a number, or missing: the input ended early
  kPipeClosed = 109,       // the reading end of a pipe was closed
  kWriteProtected = 150,   // a read-only medium
  kNotReady = 152,         // a device that is not ready
  kOtherIo = 199,          // another failure of a file or the console
  kOutOfRange = 201,       // a material code outside -32768..32767
  kOutOfMemory = 203,      // memory ran out
};

// Every code, in ascending order.
inline constexpr ErrorCode kErrorCodes[] = {
    ErrorCode::kDone,          ErrorCode::kIncomplete,     ErrorCode::kFileNotFound,
    ErrorCode::kPathNotFound,  ErrorCode::kTooManyFiles,   ErrorCode::kAccessDenied,
    ErrorCode::kInvalidHandle, ErrorCode::kUsage,          ErrorCode::kOutsideDomain,
    ErrorCode::kReadFailed,    ErrorCode::kWriteFailed,    ErrorCode::kMalformedAnswer,
    ErrorCode::kPipeClosed,    ErrorCode::kWriteProtected, ErrorCode::kNotReady,
    ErrorCode::kOtherIo,       ErrorCode::kOutOfRange,     ErrorCode::kOutOfMemory,
};

// What reading answers gave: the seventeen answers, or the run-time error with which the console
// program ends on the same bytes.
struct AnswerReading {
  bool read = false;  // the seventeen answers were read
  Answers answers;    // ...and here they are
  int code = 0;       // otherwise the run-time error code (an ErrorCode): 2, 3, 5, 106, 201...
  std::string cause;  // ...and its cause in Russian, UTF-8
  // Read as CP866, the texts' bytes (answers 1-3) are valid UTF-8 with some beyond ASCII: the
  // answers were most likely written in UTF-8 and want utf8 = true. Always false for utf8.
  bool looks_utf8 = false;

  [[nodiscard]] explicit operator bool() const noexcept { return read; }
};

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

// The code page of the texts the library writes.
enum class Encoding { kCp866, kUtf8 };

}  // namespace v1
}  // namespace gustlife
