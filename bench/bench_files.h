// Answer files of the example flights, read whole into memory at benchmark setup.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace bench_support {

// The bytes of examples/<name>; empty if the file cannot be read.
inline std::string example_answers(const std::string& name) {
  std::ifstream f(std::string(GUSTLIFE_EXAMPLES) + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace bench_support
