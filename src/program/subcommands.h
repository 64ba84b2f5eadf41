// The subcommands of the program beside the classic run (batch, sweep, solve).
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "program/options.h"

namespace gustlife::program {

struct Subcommand {
  CLI::App* app;             // its part of the command line
  std::string_view name;     // "batch"
  std::string_view usage;    // its usage line
  std::function<int()> run;  // runs it to its end; returns the exit code
};

// A command line the subcommand `name` cannot run, on standard error: the reason (UTF-8), the
// lines `meant` (what it most likely meant, each ended by LF), its usage and where its help is;
// returns the exit code 64.
//   gustlife solve: неизвестный параметр --lfe
//   Может быть, --life вместо --lfe?
//   Использование: gustlife solve ФАЙЛ --life ПОЛЕТОВ [--precise] [-u]
//   Справка: gustlife solve --help
int usage_error(std::string_view name, const std::string& why, std::string_view usage, bool utf8,
                std::string_view meant = "");

// The names of the subcommands that the command line parses (batch, sweep, solve, variants,
// check), in the order of the help.
std::span<const std::string_view> subcommand_names();

// Adds to the program's command line the subcommands whose names are words of `argv`.
std::vector<Subcommand> add_subcommands(CLI::App& app, int argc, const char* const* argv);

// Reads a command line that has arguments into `options` and does what it asks for: the help,
// the version, a subcommand's run, the usage message of a line that cannot be understood.
// Returns that exit code, or -1 when the classic run is to go on with `options`.
int run_command_line(int argc, char** argv, Options& options);

}  // namespace gustlife::program
