// The subcommands of the program beside the classic run (batch, sweep, solve).
#pragma once

#include <CLI/CLI.hpp>
#include <functional>
#include <vector>

namespace gustlife::cli {

struct Subcommand {
  CLI::App* app;             // its part of the command line
  std::function<int()> run;  // runs it to its end; returns the exit code
};

// Adds the subcommands to the program's command line.
std::vector<Subcommand> add_subcommands(CLI::App& app);

}  // namespace gustlife::cli
