// The command line of the program: the options of the classic run, the help, the version, and
// the short usage message of a command line that cannot be understood.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "output/language/language.h"

// CLI11 is included by src/program/command_line.cpp alone (see there); the declarations here
// name its types only.
namespace CLI {  // NOLINT(readability-identifier-naming): the library's own name
class App;
class ParseError;
class Validator;
}  // namespace CLI

namespace gustlife::program {

// Exit code of a command line that cannot be understood (as sysexits' EX_USAGE).
constexpr int kUsageErrorCode = 64;

struct Options {
  bool help = false;
  bool version = false;
  bool utf8 = false;                  // -u: console, report and diagnostics in UTF-8
  std::string report = "kavrel.out";  // -o: the report file
  std::string answers;                // -i: an answers file instead of the console input
  std::string figures_dir;            // --figures: the five figures of the flight
  std::string html_file;              // --html: the readable page of the flight
  std::string encoding;               // --encoding cp866|utf8 (--cp866): the console's; "" auto
  bool strict = false;                // --strict: a malformed typed answer ends the run
  std::string lang;                   // --lang ru|en: the language of the texts; "" chosen
};

// The encodings of one run, from its options, the locale and whether standard input and output
// are terminals.
//   console:  banner, prompts, summary: --encoding when given; else UTF-8 under --utf8, or when
//             standard output is a terminal and the locale names UTF-8; else CP866.
//   typed:    the console input read as UTF-8: as the console, except that the locale alone
//             counts only when standard input is a terminal too.
//   lines:    the lines on standard error: --encoding when given; else UTF-8 under --utf8 or a
//             UTF-8 locale, as the help.
//   files:    the answers file and the report: UTF-8 under --utf8 only.
struct Encodings {
  bool console = false, typed = false, lines = false, files = false;
};
Encodings encodings_of(const Options& o, bool stdin_terminal, bool stdout_terminal);

// True when the locale of the environment names UTF-8: the first of LC_ALL, LC_CTYPE, LANG that
// is set and not empty.
bool locale_names_utf8();
// True when that locale's code page is CP866 (ru_RU.CP866, ru_RU.IBM866).
bool locale_names_cp866();

// Adds the options of the classic run to `app`, bound to `options`.
void add_options(CLI::App& app, Options& options);

// The check of --lang's value: ru or en.
CLI::Validator language_check();

// A check that refuses an empty value with `why` (UTF-8, in the language of the texts); `kind`
// ("FILE", "DIR") names the value in the library's own messages.
CLI::Validator not_empty(const char* why, const char* kind = "");

// True when the texts of the command line itself (help, usage) should be UTF-8: --encoding names
// it, or --utf8 is among the arguments, or the locale names UTF-8; --cp866 and --encoding cp866
// make them CP866.
bool texts_in_utf8(int argc, const char* const* argv);

// The help text, in UTF-8.
std::string_view help_text();

// The short usage message for a command line that failed to parse, in UTF-8, with the lines
// `meant` (what it most likely meant, each ended by LF) after the reason.
std::string usage_message(const CLI::ParseError& e, std::string_view meant = "");

}  // namespace gustlife::program
