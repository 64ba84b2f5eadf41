// The run driver: the order of one run, from the report file to the final Enter, and the line on
// standard error that names the cause of every ending that is not a normal completion.
#include "driver/run_driver.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "driver/calculation.h"
#include "driver/console_texts.h"
#include "driver/dialogue.h"
#include "driver/domain_check.h"
#include "driver/failure_texts.h"
#include "output/encoding/code_page.h"
#include "output/encoding/cp866.h"
#include "output/errors/code_sites.h"
#include "output/errors/run_error.h"
#include "output/language/language.h"
#include "output/report/report_writer.h"
#include "output/system/descriptor.h"
#include "output/system/reasons.h"
#include "output/system/report_io.h"

namespace gustlife::driver {
namespace {

// Where the run was when it ended, for its diagnostic line.
enum class Phase { kAnswersFile, kReportFile, kConsole, kDialogue, kReport, kWait };

class Ending {
 public:
  Ending(const RunSettings& settings, const io::AnswerReader& in, const io::ConsoleOut& con,
         const io::ReportFile& out)
      : settings_(settings), in_(&in), con_(con), out_(out) {}
  void reading(const io::AnswerReader& in) { in_ = &in; }
  Phase phase = Phase::kAnswersFile;
  int question = 0;
  int answers_errno = 0;

  // The line for a run-time error.
  void failed(const run_error::RunError& e) const {
    if (con_.failed_errno() != 0)
      say(console_failed_line(con_.failed_errno()));
    else if (phase == Phase::kAnswersFile)
      say(answers_file_line(shown_name(settings_.answers), answers_errno));
    else if (phase == Phase::kReportFile || phase == Phase::kReport)
      say(report_file_line(shown_name(settings_.report), phase == Phase::kReport,
                           io::file_reason(out_.refusal(), out_.failed_errno())));
    else if (in_->failure() == io::ReadFailure::kReadFailed || phase == Phase::kDialogue)
      say(answers_line(*in_, question));
    else
      say(error_line(e.code));
  }
  void say(std::string_view line) const {
    if (settings_.diagnostics) settings_.diagnostics->line(line);
  }
  // Once, after the dialogue: the answers' texts, read as CP866, look like UTF-8.
  void looks_utf8(const CalcState& s) const {
    if (!in_->utf8() && cp866::texts_look_like_utf8({s.NAME, s.DATE, s.TPS}))
      say(answers_utf8_line(settings_.answers.empty() ? "" : shown_name(settings_.answers)));
  }
  void report_written(bool enter_awaited) const {
    say(report_written_line(shown_name(settings_.report), enter_awaited));
    if (settings_.tell_code_page) say(report_code_page_line(shown_name(settings_.report)));
  }

 private:
  // A file name as the line's CP866 holds it. When the lines go out in UTF-8, the name was typed
  // in UTF-8 too: the name is converted, so that it comes back as typed (a character
  // with no CP866 code as "?"); otherwise its bytes go out as they are.
  std::string shown_name(const std::string& name) const {
    return settings_.diagnostics && settings_.diagnostics->utf8() ? cp866::from_utf8(name) : name;
  }

  const RunSettings& settings_;
  const io::AnswerReader* in_;
  const io::ConsoleOut& con_;
  const io::ReportFile& out_;
};

// The questions sorted, each once.
std::vector<int> in_order(std::vector<int> questions) {
  std::sort(questions.begin(), questions.end());
  questions.erase(std::unique(questions.begin(), questions.end()), questions.end());
  return questions;
}

// At a terminal: the broken rules (none for answers that are hardly meant), and the offer to answer
// their questions again. True when the reply is yes (an empty line, or anything but "н"/"n"); the
// end of the input is no.
bool offered_again(const std::vector<int>& questions, const std::vector<BrokenRule>& broken,
                   io::AnswerReader& in, io::ConsoleOut& con) {
  run_error::Frame f(site::kRunCheck);
  show_broken_rules(broken, con);
  offer_again(questions, con);
  if (in.at_end()) {
    con.line("");
    return false;
  }
  const std::string reply = in.read_text(16);
  in.skip_line();
  const char first = reply.empty() ? '\0' : reply[0];
  return first != "н"_866[0] && first != "Н"_866[0] && first != 'n' && first != 'N';
}

// The answers checked against the domain of the calculation, and at a terminal (how.again) the
// questions of broken rules and of answers hardly meant offered again, until nothing is left to
// offer or the offer is declined. False after the refusal of answers outside the domain (its
// lines shown and said); true when the calculation may go on.
bool accepted(CalcState& s, io::AnswerReader& in, io::ConsoleOut& con, const Asking& how,
              Ending& ending) {
  const auto ask_again = [&](const std::vector<int>& questions) {
    ending.phase = Phase::kDialogue;
    {
      run_error::Frame f(site::kRunDialogue);
      for (int k : questions) ask_question(k, s, in, con, how);
    }
    ending.phase = Phase::kConsole;
  };
  for (;;) {
    const std::vector<BrokenRule> broken = broken_rules(s);
    if (!broken.empty()) {
      std::vector<int> questions;
      questions.reserve(broken.size());
      for (const BrokenRule& b : broken) questions.push_back(b.question);
      questions = in_order(std::move(questions));
      if (how.again && offered_again(questions, broken, in, con)) {
        ask_again(questions);
        continue;
      }
      run_error::Frame f(site::kRunCheck);
      if (how.again)
        show_not_done(con);
      else
        show_refusal(broken, con);
      ending.say(refused_line(broken.size()));
      return false;
    }
    // At a terminal an answer that is hardly meant is offered again as well; declined, the
    // calculation goes on with it. Elsewhere its warning comes after the calculation, as always.
    if (!how.again) return true;
    const std::vector<Implausible> odd = implausible_answers(s);
    if (odd.empty()) return true;
    std::vector<int> questions;
    for (const Implausible& w : odd) {
      ending.say(w.text);
      questions.insert(questions.end(), w.questions.begin(), w.questions.end());
    }
    questions = in_order(std::move(questions));
    if (!offered_again(questions, {}, in, con)) return true;
    ask_again(questions);
  }
}

// The record of a run with static_record, in static storage initialised at compile time: the
// run touches only the pages that it writes, where a record made at run time would be zeroed
// whole first (each page touched first costs a few microseconds). Clang 14 cannot initialise the
// record's strings at compile time; there the record is made when the run first asks for it.
CalcState& static_record() {
#if defined(__clang__)
  static CalcState record;
#else
  static constinit CalcState record;
#endif
  return record;
}

}  // namespace

std::size_t out_of_memory_report(char (&text)[run_error::kReportTextMax]) noexcept {
  run_error::RunError e;
  e.code = kOutOfMemoryCode;
  e.where[e.depth++] = site::kOutOfMemory;
  return run_error::format_report(e, text);
}

int run(io::AnswerReader& console_in, io::ConsoleOut& con, const RunSettings& settings) {
  io::ReportFile out(settings.utf8);
  // Declared before the reader of the file, so that the reader goes first.
  io::Descriptor answers_fd;
  std::optional<io::AnswerReader> file_in;
  io::AnswerReader* in = &console_in;
  Ending ending(settings, console_in, con, out);
  try {
    run_error::Frame whole(site::kRun);
    if (!settings.answers.empty()) {
      run_error::Frame f(site::kRunAnswers);
      answers_fd = io::Descriptor(open_answers_file(settings.answers));
      if (!answers_fd) {
        ending.answers_errno = errno;
        run_error::raise(answers_file_code(errno), site::kFileOpen);
      }
      in = &file_in.emplace(answers_fd.get(), settings.utf8);
      if (settings.detect_encoding) in->detect_encoding();
      in->limit(kAnswersLimit);
      ending.reading(*in);
    }
    ending.phase = Phase::kReportFile;
    {
      run_error::Frame f(site::kRunCreate);
      out.open(settings.report);
    }
    ending.phase = Phase::kConsole;
    std::unique_ptr<CalcState> fresh;
    CalcState* s = settings.static_record ? &static_record() : nullptr;
    if (!s) s = (fresh = std::make_unique<CalcState>()).get();
    {
      run_error::Frame f(site::kRunBanner);
      show_banner(con);
    }
    ending.phase = Phase::kDialogue;
    Asking how;
    how.asking = &ending.question;
    how.warnings = settings.diagnostics;
    how.again = settings.again && in == &console_in;
    how.echo = settings.echo && in != &console_in;
    {
      run_error::Frame f(site::kRunDialogue);
      ask_questions(*s, *in, con, how);
    }
    ending.looks_utf8(*s);
    ending.phase = Phase::kConsole;
    // The record is checked and calculated where the dialogue filled it, as the library does its
    // own record (a new one with the answers in it): the same rules and the same stages on the
    // same bits.
    if (!accepted(*s, *in, con, how, ending)) {
      out.abandon();
      return kDomainErrorCode;
    }
    calculate(*s);
    if (!how.again)
      for (const Implausible& w : implausible_answers(*s)) ending.say(w.text);
    {
      run_error::Frame f(site::kRunSummary);
      show_summary(*s, con);
    }
    ending.phase = Phase::kReport;
    {
      run_error::Frame f(site::kRunReport);
      out.begin();
      const lang::Scope in_language(lang::report_language());
      report::write(*s, out);
    }
    {
      run_error::Frame f(site::kRunClose);
      out.close();
    }
    if (settings.after_report) settings.after_report(answers_of(*s));
    if (settings.tell_report) ending.report_written(in == &console_in);
    ending.phase = Phase::kWait;
    {
      run_error::Frame f(site::kRunWait);
      in->skip_line();
    }
    return 0;
  } catch (const run_error::RunError& e) {
    // The file is not closed in order: what its buffer still holds is lost, and a report begun is
    // emptied.
    out.abandon();
    char text[run_error::kReportTextMax];
    con.last_words(std::string_view(text, run_error::format_report(e, text)));
    ending.failed(e);
    return e.code;
  } catch (const std::bad_alloc&) {
    out.abandon();
    char text[run_error::kReportTextMax];
    con.last_words(std::string_view(text, out_of_memory_report(text)));
    ending.say(kOutOfMemoryLine);
    return kOutOfMemoryCode;
  }
}

}  // namespace gustlife::driver
