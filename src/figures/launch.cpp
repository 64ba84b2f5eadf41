// Starting gustlife-figures: not built yet.
#include "figures/launch.h"

#include <unistd.h>

#include <string_view>

namespace figures {

int draw(const std::vector<Flight>&, const Request&) {
  constexpr std::string_view kText = "gustlife: figures are not available in this build\n";
  (void)::write(2, kText.data(), kText.size());
  return 1;
}

}  // namespace figures
