// gustlife: fatigue service life of a lower wing panel element from a typical flight's gusts.
//
// Without arguments, one start is one calculation: the dialogue on the console, the summary on
// the console, the report in "kavrel.out" in the current directory, all in CP866. The options
// (gustlife --help) change the encoding, the files and add figures; the subcommands compute many
// flights at once.
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "driver/run_driver.h"
#include "output/errors/run_error.h"
#include "output/language/language.h"
#include "output/system/console.h"
#include "program/launch.h"
#include "program/options.h"
#include "program/subcommands.h"

namespace gustlife {
namespace {

// The C++ runtime sets aside at start a reserve from which it throws std::bad_alloc once malloc
// fails (72,704 bytes with GCC 12). Where memory is too short even for that reserve, it starts
// without one, and the first allocation that fails then aborts the program instead of ending the
// run with 203: a limit on the data segment (ulimit -d) can fall just there. Before every other
// initialiser (priority 101), under such a limit only, a block as large as the reserve and the
// few allocations of the other initialisers is asked for once: without it memory has run out at
// the start, told as such (203) without allocating; with it, it is given back at once, where the
// reserve then finds it. An unlimited start pays one system call (the limit's read).
constexpr std::size_t kStartReserve = std::size_t{96} * 1024;

__attribute__((constructor(101))) void memory_for_the_start() {
  rlimit data{};
  if (::getrlimit(RLIMIT_DATA, &data) != 0 || data.rlim_cur == RLIM_INFINITY) return;
  void* block = std::malloc(kStartReserve);  // NOLINT(cppcoreguidelines-no-malloc)
  if (block != nullptr) {
    std::free(block);  // NOLINT(cppcoreguidelines-no-malloc)
    return;
  }
  char text[run_error::kReportTextMax];
  (void)!::write(1, text, driver::out_of_memory_report(text));
  ::_exit(driver::kOutOfMemoryCode);
}

int run_program(int argc, char** argv) {
  // A closed pipe on standard output, and a file-size limit on the report, must end the run with
  // their error codes (109, 101), not by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);

  const bool stdin_terminal = ::isatty(0) == 1;
  const bool stdout_terminal = ::isatty(1) == 1;
  // The language of every text, before the first one: --lang, or the environment where someone
  // types at a terminal; a piped or redirected run without --lang is Russian, as it always was.
  // The report changes its language only by --lang.
  const bool at_terminal = stdin_terminal && stdout_terminal;
  if (argc > 1 || at_terminal) {
    const std::optional<lang::Language> given = lang::named_in_arguments(argc, argv);
    if (given) lang::set_report_language(*given);
    lang::set_current(given ? *given : at_terminal ? lang::from_environment() : lang::Language{});
  }

  program::Options options;
  // The classic start, with no arguments, has nothing to parse: it does not build the command
  // line's parser at all, which would cost it a few per cent of its run.
  // The web front end is a program of its own (it serves many flights and draws them), started in
  // this process's place so that it gets the signals a service manager sends.
  if (const int serve = program::serve_word(argc, argv))
    return program::exec_beside("gustlife-serve", argc, argv, serve);
  if (argc > 1) {
    const int code = program::run_command_line(argc, argv, options);
    if (code >= 0) return code;
  }

  const program::Encodings enc = program::encodings_of(options, stdin_terminal, stdout_terminal);
  io::AnswerReader in(0, enc.typed);
  // An English run was not told the answers' encoding by anything but -u or --encoding: a file
  // saved by the course tools is CP866, one saved by an editor UTF-8 or CP1251. The classic run,
  // and every Russian one, reads them as CP866, as it always did.
  const bool detect = lang::report_language() != lang::Language::kRussian && !enc.files;
  if (detect && !stdin_terminal && options.encoding.empty()) in.detect_encoding();
  io::ConsoleOut con(1, enc.console);
  io::Diagnostics diagnostics(2, enc.lines);
  driver::RunSettings settings;
  settings.report = options.report;
  settings.answers = options.answers;
  // The report in English is written in UTF-8: it is no longer the classic one.
  settings.utf8 = enc.files || lang::report_language() != lang::Language::kRussian;
  settings.detect_encoding = detect;
  settings.again = stdin_terminal && !options.strict;
  settings.echo = stdout_terminal;
  // Only where someone watches the dialogue: the console and its lines of standard error on a
  // terminal. Runs whose standard error goes to a file or a pipe keep their lines as they were.
  settings.tell_report = stdin_terminal && stdout_terminal && ::isatty(2) == 1;
  // A CP866 report shows as garbage on a terminal of another code page; one that says it works in
  // CP866 (its locale, or --encoding cp866) reads it as it is.
  settings.tell_code_page =
      !enc.files && options.encoding != "cp866" && !program::locale_names_cp866();
  settings.diagnostics = &diagnostics;
  // The dialogue's record, in which the run also calculates, in static storage initialised at
  // compile time: the run touches only the pages that it writes.
  settings.static_record = true;
  int drawn = 0;
  if (!options.figures_dir.empty() || !options.html_file.empty()) {
    settings.after_report = [&](const gustlife::Answers& a) {
      drawn = program::draw({{"", a}}, {options.figures_dir, options.html_file, enc.lines});
    };
  }
  const int code = driver::run(in, con, settings);
  return code == 0 && drawn != 0 ? drawn : code;
}

}  // namespace
}  // namespace gustlife

int main(int argc, char** argv) {
  using namespace gustlife;
  try {
    return run_program(argc, argv);
  } catch (const std::bad_alloc&) {
    // Memory ran out outside a run (a run reports it itself): the same report, without allocating.
    char text[run_error::kReportTextMax];
    (void)!::write(1, text, driver::out_of_memory_report(text));
    return driver::kOutOfMemoryCode;
  } catch (...) {
    constexpr char kText[] = "gustlife: internal error\n";
    (void)!::write(2, kText, sizeof kText - 1);
    return 199;
  }
}
