// The subcommands: none yet.
#include "cli/subcommands.h"

namespace cli {

std::vector<Subcommand> add_subcommands(CLI::App&) {
  return {};
}

}  // namespace cli
