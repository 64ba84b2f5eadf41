// Many flights: each worker reads, computes and formats its flight and writes its report; the
// calling thread writes the formatted rows in order.
#include "batch/flights.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <utility>

#include "batch/output.h"
#include "batch/progress.h"
#include "output/encoding/code_page.h"
#include "output/encoding/cp866.h"
#include "output/forms/text_line.h"
#include "output/language/language.h"
#include "output/system/reasons.h"

namespace gustlife::batch {
namespace {

// Everything a flight leaves for the writer; its Result is dropped in the worker.
struct Slot {
  std::string csv, json;
  std::string report_failure;  // CP866 line, "" when the report was written or not asked for
  std::string warning;         // CP866 line about the flight's file, "" for none
  bool computed = false;
  gustlife::Answers answers;
};

// Writes a flight's report to `path`: the path, or "" and the line that says why in *failure.
std::string stored_report(const std::string& path, std::string_view bytes, std::string* failure) {
  io::FileRefusal why = io::FileRefusal::kNone;
  if (const int err = io::write_whole_file(path, bytes, &why)) {
    *failure = text::Line()
                   .text(lang::tr866("gustlife: файл отчета \""_866))
                   .text(cp866::from_utf8(path))
                   .text("\": ")
                   .text(io::file_reason(why, err))
                   .text(".")
                   .str();
    return {};
  }
  return path;
}

// The workers' side: each flight read, calculated in the worker's own record, its report written
// and its rows formed into its slot of the ring.
class Workers {
 public:
  Workers(const std::function<FlightInput(std::size_t)>& input,
          const std::vector<std::string>& names, const Tables& tables, int threads)
      : input_(input),
        names_(names),
        tables_(tables),
        records_(static_cast<std::size_t>(threads)) {}

  void work(std::size_t i, int w, Slot& s) {
    Recalculation& calc = record_of(w);
    // A flight's tables are formed only for the JSON document, which alone shows them.
    Flight f =
        calculated(input_(i), calc, tables_.json && tables_.json_tables != JsonTables::kNone);
    s.warning = std::move(f.warning);
    s.computed = computed(f);
    const std::string report = s.computed ? report_written(i, calc, s) : std::string();
    if (tables_.csv) append_csv_row(s.csv, f);
    if (tables_.json) append_json_flight(s.json, f, report, tables_.json_tables);
    if (s.computed && tables_.keep_answers) s.answers = std::move(f.result.answers);
  }

 private:
  // The record of worker w, made when it starts its first flight.
  Recalculation& record_of(int w) {
    std::unique_ptr<Recalculation>& r = records_[static_cast<std::size_t>(w)];
    if (!r) r = std::make_unique<Recalculation>();
    return *r;
  }

  // The report of the flight just calculated, when reports are asked for: the file's path, or ""
  // with the line saying why in the slot.
  std::string report_written(std::size_t i, const Recalculation& calc, Slot& s) const {
    if (tables_.reports_dir.empty()) return {};
    const auto encoding =
        tables_.reports_utf8 ? gustlife::Encoding::kUtf8 : gustlife::Encoding::kCp866;
    return stored_report(tables_.reports_dir + "/" + names_[i] + ".kavrel.out",
                         calc.classic_report(encoding), &s.report_failure);
  }

  const std::function<FlightInput(std::size_t)>& input_;
  const std::vector<std::string>& names_;
  const Tables& tables_;
  std::vector<std::unique_ptr<Recalculation>> records_;
};

// The calling side: the tables begun, each slot taken in order (its lines on standard error, the
// progress line, its rows), the tables ended whole or not at all.
class Writer {
 public:
  Writer(std::size_t n, const std::vector<std::string>& names, const Tables& tables)
      : names_(names), tables_(tables) {
    if (tables.progress) progress_.emplace(n, 2, tables.diagnostics && tables.diagnostics->utf8());
  }

  // The CSV header and the start of the JSON document; false when a write failed.
  bool begin() {
    bool ok = true;
    if (tables_.csv) ok = tables_.csv->put(csv_header());
    if (tables_.json && ok) ok = tables_.json->put(json_begin());
    return ok;
  }

  // Flight i's slot: false when a write of a table failed.
  bool take(std::size_t i, const Slot& s) {
    if (!s.computed) ++tally_.not_computed;
    if (!s.warning.empty()) say(s.warning);
    if (!s.report_failure.empty()) {
      ++tally_.reports_failed;
      say(s.report_failure);
    }
    if (progress_) progress_->update(i + 1);
    if (s.computed && tables_.keep_answers) tally_.computed.push_back({names_[i], s.answers});
    bool written = true;
    if (tables_.csv) written = tables_.csv->put(s.csv);
    if (tables_.json && written) {
      if (i > 0) written = tables_.json->put(",\n");
      written = written && tables_.json->put(s.json);
    }
    return written;
  }

  // The end of the JSON document and the tables put in place; `ok` false (or a write failing
  // here) leaves none of them.
  Tally end(bool ok) {
    if (progress_) progress_->clear();
    if (tables_.json && ok) ok = tables_.json->put(json_end());
    // A table is whole or not there: one that failed takes the other with it unless that one is
    // already in place.
    if (tables_.csv && ok) ok = tables_.csv->finish();
    if (tables_.json && ok) ok = tables_.json->finish();
    if (!ok) {
      if (tables_.csv) tables_.csv->abandon();
      if (tables_.json) tables_.json->abandon();
    }
    tally_.stopped = !ok;
    return std::move(tally_);
  }

 private:
  // A line on standard error goes on a line of its own, the progress line drawn again after it.
  void say(const std::string& line) {
    if (!tables_.diagnostics) return;
    if (progress_) progress_->clear();
    tables_.diagnostics->line(line);
  }

  const std::vector<std::string>& names_;
  const Tables& tables_;
  std::optional<Progress> progress_;
  Tally tally_;
};

}  // namespace

Tally run_flights(std::size_t n, const std::function<FlightInput(std::size_t)>& input,
                  const std::vector<std::string>& names, const Tables& tables, int jobs) {
  const int threads = threads_for(jobs);
  // Enough slots that no worker waits for a slow row, few enough that the JSON of a batch of
  // thousands of flights is never all in memory.
  const std::size_t ahead = 4 * static_cast<std::size_t>(threads) + 16;
  std::vector<Slot> ring(ahead);
  Workers workers(input, names, tables, threads);
  Writer writer(n, names, tables);
  bool ok = writer.begin();
  if (ok)
    ok = ordered_for(
        n, threads, ahead, [&](std::size_t i, int w) { workers.work(i, w, ring[i % ahead]); },
        [&](std::size_t i) { return writer.take(i, std::exchange(ring[i % ahead], Slot())); });
  return writer.end(ok);
}

std::vector<std::string> flight_names(const std::vector<std::string>& files) {
  std::vector<std::string> names;
  std::set<std::string> taken;
  for (const std::string& file : files) {
    std::string base = std::filesystem::path(file).stem().string();
    // A name that is no file's name ("..", the stem of "...txt") would leave the folder.
    if (base.empty() || base == "." || base == "..") base = "answers";
    std::string name = base;
    for (int k = 2; taken.count(name) != 0; ++k) name = base + "-" + std::to_string(k);
    taken.insert(name);
    names.push_back(name);
  }
  return names;
}

}  // namespace gustlife::batch
