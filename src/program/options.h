// The command line of the program: the options of the classic run, the help, the version, and
// the short usage message of a command line that cannot be understood.
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <string_view>

namespace gustlife::cli {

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
};

// Adds the options of the classic run to `app`, bound to `options`.
void add_options(CLI::App& app, Options& options);

// A check that refuses an empty value with `why`; `kind` ("FILE", "DIR") names the value in the
// library's own messages.
CLI::Validator not_empty(const char* why, const char* kind = "");

// True when the texts of the command line itself (help, usage) should be UTF-8: --utf8 is among
// the arguments, or the locale of the environment (LC_ALL, LC_CTYPE, LANG) names UTF-8.
bool texts_in_utf8(int argc, const char* const* argv);

// The help text, in UTF-8.
std::string_view help_text();

// The short usage message for a command line that failed to parse, in UTF-8.
std::string usage_message(const CLI::ParseError& e);

}  // namespace gustlife::cli
