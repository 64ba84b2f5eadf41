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

#include "api/recalculation.h"
#include "batch/ordered_pool.h"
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

}  // namespace

int threads_for(int jobs) {
  if (jobs > 0) return jobs;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : static_cast<int>(cores);
}

Input input_of(std::string label, gustlife::AnswerReading r) {
  Input in;
  in.label = std::move(label);
  if (r.read) {
    in.answers = std::move(r.answers);
  } else {
    in.code = r.code;
    in.cause = std::move(r.cause);
  }
  return in;
}

Tally run_flights(std::size_t n, const std::function<Input(std::size_t)>& input,
                  const std::vector<std::string>& names, const Tables& tables, int jobs) {
  const int threads = threads_for(jobs);
  // Enough slots that no worker waits for a slow row, few enough that the JSON of a batch of
  // thousands of flights is never all in memory.
  const std::size_t ahead = 4 * static_cast<std::size_t>(threads) + 16;
  std::vector<Slot> ring(ahead);
  // The record of each worker, made when it starts its first flight.
  std::vector<std::unique_ptr<gustlife::Recalculation>> records(static_cast<std::size_t>(threads));
  const auto encoding =
      tables.reports_utf8 ? gustlife::Encoding::kUtf8 : gustlife::Encoding::kCp866;
  const bool with_tables = tables.json && tables.json_tables != JsonTables::kNone;

  auto work = [&](std::size_t i, int w) {
    Slot& s = ring[i % ahead];
    Input in = input(i);
    Flight f;
    f.label = std::move(in.label);
    f.code = in.code;
    f.cause = std::move(in.cause);
    s.warning = std::move(in.warning);
    std::string report;
    if (f.code == 0) {
      auto& record = records[static_cast<std::size_t>(w)];
      if (!record) record = std::make_unique<gustlife::Recalculation>();
      std::vector<gustlife::Refusal> refusals = record->calculate(in.answers);
      if (refusals.empty()) {
        f.result = gustlife::result_of(in.answers, record->record(), with_tables);
        if (!tables.reports_dir.empty())
          report =
              stored_report(tables.reports_dir + "/" + names[i] + ".kavrel.out",
                            gustlife::report_text(record->record(), encoding), &s.report_failure);
      } else {
        f.result.answers = std::move(in.answers);
        f.result.refusals = std::move(refusals);
      }
    }
    s.computed = computed(f);
    if (tables.csv) append_csv_row(s.csv, f);
    if (tables.json) append_json_flight(s.json, f, report, tables.json_tables);
    if (s.computed && tables.keep_answers) s.answers = f.result.answers;
  };

  Tally outcome;
  std::optional<Progress> progress;
  if (tables.progress) progress.emplace(n, 2, tables.diagnostics && tables.diagnostics->utf8());
  // A line on standard error goes on a line of its own, the progress line drawn again after it.
  const auto say = [&](const std::string& line) {
    if (!tables.diagnostics) return;
    if (progress) progress->clear();
    tables.diagnostics->line(line);
  };
  bool ok = true;
  if (tables.csv) ok = tables.csv->put(csv_header());
  if (tables.json && ok) ok = tables.json->put(json_begin());
  auto take = [&](std::size_t i) {
    Slot s = std::move(ring[i % ahead]);
    ring[i % ahead] = Slot();
    if (!s.computed) ++outcome.not_computed;
    if (!s.warning.empty()) say(s.warning);
    if (!s.report_failure.empty()) {
      ++outcome.reports_failed;
      say(s.report_failure);
    }
    if (progress) progress->update(i + 1);
    if (s.computed && tables.keep_answers) outcome.computed.push_back({names[i], s.answers});
    bool written = true;
    if (tables.csv) written = tables.csv->put(s.csv);
    if (tables.json && written) {
      if (i > 0) written = tables.json->put(",\n");
      written = written && tables.json->put(s.json);
    }
    return written;
  };
  if (ok) ok = ordered_for(n, threads, ahead, work, take);
  if (progress) progress->clear();
  if (tables.json && ok) ok = tables.json->put(json_end());
  // A table is whole or not there: one that failed takes the other with it unless that one is
  // already in place.
  if (tables.csv && ok) ok = tables.csv->finish();
  if (tables.json && ok) ok = tables.json->finish();
  if (!ok) {
    if (tables.csv) tables.csv->abandon();
    if (tables.json) tables.json->abandon();
  }
  outcome.stopped = !ok;
  return outcome;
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
