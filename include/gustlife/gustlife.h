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
// The header needs C++17 and includes nothing but the standard library and its companions:
// gustlife/answers.h (the types: Answers, Result, ...), gustlife/version.h (GUSTLIFE_VERSION_MAJOR,
// _MINOR, _PATCH) and gustlife/export.h.
#pragma once

#include <string>
#include <string_view>

#include "gustlife/answers.h"
#include "gustlife/export.h"
#include "gustlife/questions.h"
#include "gustlife/version.h"

namespace gustlife {
inline namespace v1 {

// The version of the library, "MAJOR.MINOR.PATCH": the GUSTLIFE_VERSION_* macros of the header
// the program was compiled with, as the library that runs it has them.
[[nodiscard]] GUSTLIFE_EXPORT std::string_view version() noexcept;

// The words of an error code, Russian, UTF-8: "ответ не является числом или ответы кончились" for
// ErrorCode::kMalformedAnswer (106); "" for a number that is no code.
[[nodiscard]] GUSTLIFE_EXPORT std::string_view error_message(ErrorCode code) noexcept;

// The answers in `bytes` by the rules of the dialogue (CP866 bytes, or UTF-8 when `utf8`), with no
// console and no exception but std::bad_alloc: the answers, or the first question whose answer
// is missing or malformed and the kind of failure.
//   parse_answers("Ivanov\n22.12.2026\nTu-154\n200\n5\n...\n2\n80\n").answers.SN1   -> 80
//   parse_answers("Ivanov\n22.12.2026\nTu-154\n1,5\n")
//       -> ok false, question 4, problem AnswerProblem::kComma, token "1,5"
//   parse_answers("Ivanov\n22.12.2026\nTu-154\n200\n")
//       -> ok false, question 5, problem AnswerProblem::kEndOfInput
// read_answers() is the same reading with the run-time error code and its cause in words.
[[nodiscard]] GUSTLIFE_EXPORT ParsedAnswers parse_answers(std::string_view bytes,
                                                          bool utf8 = false);

// The answer to question 1..17 read from the start of `text` as the dialogue reads it (CP866
// bytes, or UTF-8 when `utf8`), with no console and no exception but std::bad_alloc: a text up to
// its size, a real or the material code as the first token after blanks and line ends; `rest`
// tells whether anything follows it. The refusal of the run is code 201 for kOutOfRange, else 106.
//   parse_answer(4, "  2.5E2")  -> ok true, real 250, token "2.5E2", rest false
//   parse_answer(16, "$10 м")   -> ok true, integer 16, rest true
//   parse_answer(6, "1,5")      -> ok false, problem AnswerProblem::kComma, token "1,5"
//   parse_answer(4, " ")        -> ok true, real 0, token "" (blanks, then the end)
//   parse_answer(4, "")         -> ok false, problem AnswerProblem::kEndOfInput
//   parse_answer(1, "Иванов Иван Иванович Петров", true).text  -> "Иванов Иван Иванович"
// A question outside 1..17 reads nothing: ok false, problem kNone.
[[nodiscard]] GUSTLIFE_EXPORT ParsedAnswer parse_answer(int question, std::string_view text,
                                                        bool utf8 = false);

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

// The language of the texts the library writes (the refusals, the causes of answers that could
// not be read, error_message(), the table's status, the sweep's words): "ru" (the start) or "en".
// A language given by name is the classic report's too, as the program's --lang makes it; "" takes
// the one the environment names (LANGUAGE, LC_ALL, LC_MESSAGES, LANG, read as text) for the texts
// and leaves the report's. Set it before the threads that write texts start.
//   set_language("en")  -> true: the refusals and the report in English from now on
//   set_language("")    -> true: "en" with LANG=en_US.UTF-8, "ru" with LANG=C
//   set_language("de")  -> false: nothing changed
//   language()          -> "en"
GUSTLIFE_EXPORT bool set_language(std::string_view code);
[[nodiscard]] GUSTLIFE_EXPORT std::string_view language() noexcept;

// What question 1..17 asks about, in the language of the texts (UTF-8); "" for another number:
//   question_subject(4)  -> "площадь крыла"; after set_language("en") -> "wing area"
[[nodiscard]] GUSTLIFE_EXPORT std::string_view question_subject(int question);

// A folder searched for the compiled translations (FOLDER/LANG/LC_MESSAGES/gustlife.mo) after the
// installed ones, for a library loaded by a program whose folder does not tell where they are.
// Call it before the first translated text.
//   add_catalog_folder("/opt/gustlife/share/locale")
GUSTLIFE_EXPORT void add_catalog_folder(const std::string& folder);

// Whether the character has a CP866 code, the report's code page: a text answer's character that
// has none is kept (and printed) as "?".
//   has_cp866(U'Ж') -> true;  has_cp866(U'€') -> false;  has_cp866(U'a') -> true
[[nodiscard]] GUSTLIFE_EXPORT bool has_cp866(char32_t c) noexcept;

struct Result;

// The calculation of one flight. Throws only std::bad_alloc.
[[nodiscard]] GUSTLIFE_EXPORT Result calculate(const Answers& answers);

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
