// The subcommands batch, sweep and solve: the tables opened, the flights computed, the lines on
// standard error, the exit code.
#include "batch/commands.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "driver/failure_texts.h"
#include "gustlife/flights.h"
#include "output/encoding/code_page.h"
#include "output/encoding/cp866.h"
#include "output/errors/run_error.h"
#include "output/forms/text_forms.h"
#include "output/forms/text_line.h"
#include "output/language/language.h"
#include "output/system/reasons.h"

namespace gustlife::batch {
namespace {

void say(io::Diagnostics* d, std::string_view cp866_line) {
  if (d) d->line(cp866_line);
}

// "gustlife: файл таблицы \"t.csv\": нет прав доступа.". The lines are CP866 until they are
// written; a UTF-8 name comes back as given when its characters have CP866 codes ("?" for others).
std::string file_line(std::string_view what, const std::string& path, std::string_view how, int err,
                      io::FileRefusal why = io::FileRefusal::kNone) {
  return text::Line()
      .text("gustlife: ")
      .text(what)
      .text(" \"")
      .text(cp866::from_utf8(path))
      .text("\": ")
      .text(how)
      .text(io::file_reason(why, err))
      .text(".")
      .str();
}

// From here on a signal that ends the run removes the tables and reports not yet in place and
// says so; a CSV table on standard output, which stays as far as it got, ends with a line that
// says it is unfinished (the tables are UTF-8).
void say_interruption(const Common& c) {
  constexpr std::string_view kBefore = "gustlife: прервано сигналом "_866;
  constexpr std::string_view kAfterFiles =
      ": незаконченные таблицы и отчеты не записаны, прежние файлы остались как были.\n"_866;
  constexpr std::string_view kAfterOutput =
      ": таблица на стандартном выводе не закончена, незаконченные файлы не записаны, прежние "
      "остались как были.\n"_866;
  constexpr std::string_view kUnfinished = " - таблица не закончена\n"_866;
  const std::string_view before = lang::tr866(kBefore);
  const std::string_view unfinished = lang::tr866(kUnfinished);
  const std::string_view after = lang::tr866(c.csv.empty() ? kAfterOutput : kAfterFiles);
  const bool utf8 = c.diagnostics && c.diagnostics->utf8();
  // At a terminal the line starts on a line of its own, after a progress line or the ^C.
  const std::string start = ::isatty(2) == 1 ? "\n" : "";
  io::remove_temporaries_on_signals(start + (utf8 ? cp866::to_utf8(before) : std::string(before)),
                                    utf8 ? cp866::to_utf8(after) : std::string(after));
  if (c.csv.empty())
    io::mark_standard_output_on_signals(cp866::to_utf8(before), cp866::to_utf8(unfinished));
}

// A table on standard output that is complete, or failed with a line of its own, is left as it is.
void table_ended() {
  io::mark_standard_output_on_signals({}, {});
}

// Opens the tables' files; 0, or the exit code of the failure (said). A table that is also one of
// the answer files `inputs` is refused: it would replace the file it reads.
int open_tables(const Common& c, Output& csv, Output& json,
                const std::vector<std::string>& inputs) {
  say_interruption(c);
  for (auto [output, path] : {std::pair{&csv, &c.csv}, std::pair{&json, &c.json}}) {
    if (path->empty()) continue;
    for (const std::string& input : inputs) {
      if (io::same_file(*path, input)) {
        say(c.diagnostics, text::Line()
                               .text(lang::tr866("gustlife: файл таблицы \""_866))
                               .text(cp866::from_utf8(*path))
                               .text(lang::tr866("\" - это файл ответов \""_866))
                               .text(cp866::from_utf8(input))
                               .text(lang::tr866("\"; таблица не записана."_866))
                               .str());
        return kSameFileCode;
      }
    }
    if (const int err = output->open(*path)) {
      say(c.diagnostics,
          file_line(lang::tr866("файл таблицы"_866), *path, "", err, output->refusal()));
      return run_error::io_code(err, run_error::IoOp::kCreate);
    }
  }
  return 0;
}

// The exit code after the flights: a table that could not be written, or some flight not
// computed, or 0.
int ending(const Common& c, const Output& csv, const Output& json, const Tally& o, std::size_t rows,
           bool other_failure) {
  for (const Output* out : {&csv, &json}) {
    const int err = out->failed_errno();
    if (err == 0) continue;
    if (out->path().empty())
      say(c.diagnostics, text::Line()
                             .text(lang::tr866("gustlife: вывод таблицы не удался: "_866))
                             .text(io::system_reason(err))
                             .text(".")
                             .str());
    else
      say(c.diagnostics, file_line(lang::tr866("файл таблицы"_866), out->path(),
                                   lang::tr866("запись не удалась: "_866), err));
    return run_error::io_code(err, run_error::IoOp::kWrite);
  }
  if (o.not_computed != 0)
    say(c.diagnostics, text::Line()
                           .text(lang::tr866("gustlife: не рассчитано полетов: "_866))
                           .integer(static_cast<long>(o.not_computed), 0)
                           .text(lang::tr866(" из "_866))
                           .integer(static_cast<long>(rows), 0)
                           .text(lang::tr866(" (причины в столбце status)."_866))
                           .str());
  return o.not_computed != 0 || o.reports_failed != 0 || other_failure ? kNotAllComputedCode : 0;
}

Tables tables_of(const Common& c, Output& csv, Output& json) {
  Tables t;
  t.csv = &csv;
  t.json = c.json.empty() ? nullptr : &json;
  t.json_tables = c.json_tables;
  t.reports_utf8 = c.utf8;
  t.diagnostics = c.diagnostics;
  t.progress = true;
  return t;
}

// The file of a sweep or a solve, or the line and the exit code of `gustlife -i FILE`.
// The warning about a file read as CP866 that looks like UTF-8, in the classic run's words.
std::string utf8_warning(const std::string& file) {
  return driver::answers_utf8_line(cp866::from_utf8(file));
}

bool read_one(const std::string& file, bool utf8, io::Diagnostics* d, gustlife::AnswerReading& r) {
  r = gustlife::read_answer_file(file, utf8);
  if (r.looks_utf8) say(d, utf8_warning(file));
  if (!r.read)
    say(d, text::Line().text("gustlife: ").text(cp866::from_utf8(r.cause)).text(".").str());
  return r.read;
}

std::string shortest(double v) {
  if (std::isnan(v)) return "nan";
  std::string s;
  put_shortest(s, v);
  return s;
}

}  // namespace

int run_batch(const BatchSettings& s) {
  const Common& c = s.common;
  Output csv, json;
  if (const int code = open_tables(c, csv, json, s.files)) return code;
  Tables t = tables_of(c, csv, json);
  if (!s.reports_dir.empty()) {
    io::FileRefusal why = io::FileRefusal::kNone;
    if (const int err = io::make_folders(s.reports_dir, &why)) {
      say(c.diagnostics, file_line(lang::tr866("папка отчетов"_866), s.reports_dir, "", err, why));
      return run_error::io_code(err, run_error::IoOp::kCreate);
    }
    t.reports_dir = s.reports_dir;
  }
  t.keep_answers = static_cast<bool>(s.figures);
  const auto input = [&](std::size_t i) {
    gustlife::AnswerReading r = gustlife::read_answer_file(s.files[i], c.utf8);
    const bool looks_utf8 = r.looks_utf8;
    FlightInput in = input_of(s.files[i], std::move(r));
    if (looks_utf8) in.warning = utf8_warning(s.files[i]);
    return in;
  };
  const Tally o = run_flights(s.files.size(), input, flight_names(s.files), t, c.jobs);
  table_ended();
  const bool figures_failed = !o.stopped && s.figures && s.figures(o.computed) != 0;
  return ending(c, csv, json, o, s.files.size(), figures_failed);
}

std::string approximate_size(double bytes) {
  static constexpr const char* kUnits[] = {"байт", "кБ", "МБ", "ГБ", "ТБ"};
  std::size_t unit = 0;
  while (unit + 1 < std::size(kUnits) && bytes >= 1000) {
    bytes /= 1000;
    ++unit;
  }
  std::string out;
  text::put_fixed(out, bytes, 0, bytes < 10 && unit > 0 ? 1 : 0);
  if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
  return out + " " + kUnits[unit];
}

constexpr long kEstimateRows = 64;  // rows computed and written for a sweep's size estimate
constexpr double kGoldenRatio = 1.6180339887498949;

std::uint64_t json_size_estimate(const gustlife::Answers& base, const std::string& file,
                                 const std::vector<SweepRange>& ranges, JsonTables tables) {
  const long rows = grid_size(ranges);
  const long samples = std::min(rows, kEstimateRows);
  std::uint64_t sampled = 0;
  for (long k = 0; k < samples; ++k) {
    // The first row, the last and, between them, rows at the fractional parts of k times the
    // golden ratio: spread over the grid and never in step with its inner range, whose values'
    // digits (HC=1 against HC=1.1414141414141414) would bias rows taken at even steps.
    const long i =
        rows <= kEstimateRows ? k
        : k == 0              ? 0
        : k == 1              ? rows - 1
                 : static_cast<long>(std::fmod(k * kGoldenRatio, 1.0) * static_cast<double>(rows));
    SweepPoint p = grid_point(base, file, ranges, i);
    Flight f;
    f.label = std::move(p.label);
    f.result = gustlife::calculate(p.answers);
    std::string row;
    append_json_flight(row, f, "", tables);
    sampled += row.size() + 2;  // and the ",\n" between rows
  }
  const double per_row = static_cast<double>(sampled) / static_cast<double>(samples);
  return static_cast<std::uint64_t>(per_row * static_cast<double>(rows)) + json_begin().size() +
         json_end().size();
}

namespace {

// The sizes of the sweep's document with fewer tables than `tables`, for the refusal, CP866:
//   " С --json-tables summary он займет около 2.6 ГБ, с --json-tables none около 1.2 ГБ."
std::string smaller_tables(const gustlife::Answers& base, const SweepSettings& s,
                           JsonTables tables) {
  text::Line l;
  bool first = true;
  for (const auto& [smaller, name] :
       {std::pair{JsonTables::kSummary, "summary"}, std::pair{JsonTables::kNone, "none"}}) {
    if (smaller >= tables) continue;
    l.text(first ? lang::tr866(" С --json-tables "_866) : lang::tr866(", с --json-tables "_866))
        .text(name)
        .text(first ? lang::tr866(" он займет около "_866) : lang::tr866(" около "_866))
        .text(cp866::from_utf8(approximate_size(
            static_cast<double>(json_size_estimate(base, s.file, s.ranges, smaller)))));
    first = false;
  }
  return first ? std::string() : l.str() + ".";
}

}  // namespace

int run_sweep(const SweepSettings& s) {
  const Common& c = s.common;
  gustlife::AnswerReading r;
  if (!read_one(s.file, c.utf8, c.diagnostics, r)) return r.code;
  if (!c.json.empty() && !s.force) {
    const std::uint64_t size = json_size_estimate(r.answers, s.file, s.ranges, c.json_tables);
    if (size > s.json_size_max) {
      const long rows = grid_size(s.ranges);
      say(c.diagnostics,
          text::Line()
              .text(lang::tr866("gustlife: документ JSON \""_866))
              .text(cp866::from_utf8(c.json))
              .text(lang::tr866("\" займет около "_866))
              .text(cp866::from_utf8(approximate_size(static_cast<double>(size))))
              .text(" ("_866)
              .integer(rows, 0)
              .text(lang::tr866(" строк по "_866))
              .text(cp866::from_utf8(
                  approximate_size(static_cast<double>(size) / static_cast<double>(rows))))
              .text(lang::tr866("), больше "_866))
              .text(cp866::from_utf8(approximate_size(static_cast<double>(s.json_size_max))))
              .text(lang::tr866("; он не записан."_866))
              .text(smaller_tables(r.answers, s, c.json_tables))
              .text(lang::tr866(" Чтобы записать его, добавьте --force."_866))
              .str());
      return kJsonTooLargeCode;
    }
  }
  Output csv, json;
  if (const int code = open_tables(c, csv, json, {s.file})) return code;
  const auto rows = static_cast<std::size_t>(grid_size(s.ranges));
  const auto input = [&](std::size_t i) {
    SweepPoint p = grid_point(r.answers, s.file, s.ranges, static_cast<long>(i));
    FlightInput in;
    in.label = std::move(p.label);
    in.answers = std::move(p.answers);
    return in;
  };
  const Tally o = run_flights(rows, input, {}, tables_of(c, csv, json), c.jobs);
  table_ended();
  return ending(c, csv, json, o, rows, false);
}

std::string engineering(double v) {
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  std::string sci;
  text::put_scientific(sci, v, 13);  // six significant digits: " 9.21078E+001"
  const std::size_t e_at = sci.find('E');
  if (e_at == std::string::npos) return sci.substr(sci.find_first_not_of(' '));
  const int exponent = std::stoi(sci.substr(e_at + 1));
  if (exponent < -3 || exponent > 5) {
    // The mantissa without its trailing zeros: "1E+300", not "1.00000E+300".
    std::string mantissa = sci.substr(0, e_at);
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    if (mantissa.back() == '.') mantissa.pop_back();
    return (mantissa + sci.substr(e_at)).substr(sci.find_first_not_of(' '));
  }
  std::string fixed;
  text::put_fixed(fixed, v, 0, 5 - exponent);
  if (fixed.find('.') != std::string::npos) {
    fixed.erase(fixed.find_last_not_of('0') + 1);
    if (fixed.back() == '.') fixed.pop_back();
  }
  return fixed;
}

namespace {

constexpr double kLeastStress = 0.001;  // MPa: 1 kPa, far below any loaded skin
constexpr double kLongestLife = 1e12;   // flights: far beyond any airframe

// The upper end of the ultimate tensile strength of the materials 1..5 (MPa, handbook ranges of
// sheet, extrusions and heat-treated parts): a stress at load factor 1 above it breaks the element
// in its first flight.
constexpr double kStrengthMax[kMaterialLast + 1] = {0, 440, 460, 530, 1600, 1180};

// The warning lines about a solution that no element could have, CP866.
std::vector<std::string> absurd(const StressSolution& x, const gustlife::Answers& a,
                                double flights) {
  std::vector<std::string> lines;
  const auto warn = [&lines](const text::Line& l) {
    lines.push_back(
        text::Line().text(lang::tr866("gustlife: предупреждение: "_866)).text(l.str()).str());
  };
  if (flights > kLongestLife || x.found.TRES > kLongestLife)
    warn(
        text::Line().text(lang::tr866("ресурс больше 10^12 полетов: такого срока службы не бывает, "
                                      "результат лишен физического смысла."_866)));
  if (x.found.SN1 < kLeastStress)
    warn(text::Line()
             .text(lang::tr866("напряжение SN1 = "_866))
             .text(engineering(x.found.SN1))
             .text(lang::tr866(" МПа меньше 1 кПа: результат лишен физического смысла."_866)));
  const double strength = is_material(a.PRM) ? kStrengthMax[a.PRM] : 0;
  if (strength > 0 && x.found.SN1 > strength)
    warn(text::Line()
             .text(lang::tr866("напряжение SN1 = "_866))
             .text(engineering(x.found.SN1))
             .text(lang::tr866(" МПа больше предела прочности материала (не выше "_866))
             .text(engineering(strength))
             .text(lang::tr866(" МПа): элемент разрушится в первом же полете."_866)));
  return lines;
}

// Writes `bytes` to the file `path`: 0, or the exit code of the failure (said).
int write_solution(const std::string& path, const std::string& bytes, io::Diagnostics* d) {
  Output file;
  int err = file.open(path);
  if (err == 0) {
    file.put(bytes);
    file.finish();
    err = file.failed_errno();
  }
  if (err == 0) return 0;
  say(d, file_line(lang::tr866("файл решения"_866), path, "", err));
  return run_error::io_code(err, run_error::IoOp::kWrite);
}

}  // namespace

int run_solve(const SolveSettings& s) {
  using Outcome = StressSolution::Outcome;
  gustlife::AnswerReading r;
  if (!read_one(s.file, s.utf8, s.diagnostics, r)) return r.code;
  const StressSolution x = solve_stress(r.answers, s.flights);
  const std::string flights = shortest(s.flights);
  text::Line l;
  l.text("gustlife: ");
  switch (x.outcome) {
    case Outcome::kFound: {
      // Shortest round-trip digits or engineering form.
      const auto form = [&s](double v) { return s.precise ? shortest(v) : engineering(v); };
      text::Line o;
      o.text(lang::tr866("Требуемый ресурс: "_866))
          .text(form(s.flights))
          .text(lang::tr866(" полетов\n"_866));
      o.text("SN1 = ").text(form(x.found.SN1));
      o.text(lang::tr866(" МПа (напряжение при единичной перегрузке)\n"_866));
      o.text("TRES = ")
          .text(form(x.found.TRES))
          .text(lang::tr866(" полетов (ресурс при этом напряжении)\n"_866));
      o.text("SDIR = ")
          .text(form(x.found.SDIR))
          .text(lang::tr866(" МПа (директивное напряжение)\n"_866));
      if (s.precise)
        o.text(lang::tr866("следующее число double: SN1 = "_866))
            .text(shortest(x.above.SN1))
            .text(lang::tr866(" МПа, при нем TRES = "_866))
            .text(shortest(x.above.TRES))
            .text(lang::tr866(" полетов, меньше требуемого\n"_866));
      const std::string& out = o.str();
      if (!s.csv.empty()) {
        if (const int code =
                write_solution(s.csv, solution_csv(s.file, s.flights, x), s.diagnostics))
          return code;
      }
      if (!s.json.empty()) {
        if (const int code =
                write_solution(s.json, solution_json(s.file, s.flights, x), s.diagnostics))
          return code;
      }
      if (const int err = io::write_all(1, s.texts_utf8 ? cp866::to_utf8(out) : out)) {
        say(s.diagnostics, text::Line()
                               .text(lang::tr866("gustlife: вывод на консоль не удался: "_866))
                               .text(io::system_reason(err))
                               .text(".")
                               .str());
        return run_error::io_code(err, run_error::IoOp::kWrite);
      }
      for (const std::string& w : absurd(x, r.answers, s.flights)) say(s.diagnostics, w);
      return 0;
    }
    case Outcome::kRefused:
      for (const gustlife::Refusal& why : x.refusals)
        say(s.diagnostics, cp866::from_utf8(why.message));
      say(s.diagnostics, l.text(lang::tr866("расчет не выполнен, ответы вне области расчета: "_866))
                             .integer(static_cast<long>(x.refusals.size()), 0)
                             .text(".")
                             .str());
      return static_cast<int>(ErrorCode::kOutsideDomain);
    case Outcome::kNotPositive:
      l.text(lang::tr866("ресурс должен быть положительным конечным числом полетов, а не "_866))
          .text(flights);
      break;
    case Outcome::kNoLevel:
      l.text(lang::tr866(
          "уровень цикла ЗВЗ не найден (перегрузка больше 3.5), ресурс не определен ни при "
          "каком напряжении"_866));
      break;
    case Outcome::kTooLong:
      l.text(lang::tr866("ресурс "_866))
          .text(flights)
          .text(lang::tr866(" полетов недостижим: наибольший конечный ресурс "_866));
      l.text(shortest(x.reach)).text(lang::tr866(" полетов"_866));
      break;
    case Outcome::kTooShort:
      l.text(lang::tr866("ресурс "_866))
          .text(flights)
          .text(lang::tr866(" полетов недостижим: наименьший ненулевой ресурс "_866));
      l.text(shortest(x.reach)).text(lang::tr866(" полетов"_866));
      break;
  }
  say(s.diagnostics, l.text(".").str());
  return kNotAllComputedCode;
}

}  // namespace gustlife::batch
