// The program's command line in one translation unit. CLI11 defines its checks (ExistingFile,
// NonNegativeNumber and the others) as constants in its header, so that every file that includes
// it builds its own copies at start, before main, in every run, the classic one too, which reads
// no command line at all. Its parts are therefore compiled here together, each still a file of
// its own to read (options.inc, subcommands.inc, and the reasons of a failed parse that the web
// front end compiles on their own), and no other file of the program includes the library: the
// headers name its types only.
#include <CLI/CLI.hpp>

#include "cli/parse_error.cpp"  // NOLINT(bugprone-suspicious-include)
#include "program/options.inc"
#include "program/subcommands.inc"
#include "program/suggestions.inc"
