// Fuzz target: any bytes as the console input of one whole run, in memory, with the report file
// written into a private temporary folder. Every input must end in a completed run (0), a
// malformed answer (106, 201) or answers outside the calculation's domain (65), with no sanitizer
// finding on the way.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/domain_check.h"
#include "driver/run_driver.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/gustlife-fuzz-XXXXXX";
  if (!::mkdtemp(dir) || ::chdir(dir) != 0) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  io::AnswerReader in(std::string_view(reinterpret_cast<const char*>(data), size));
  std::string console;
  io::ConsoleOut con(&console);
  const int code = driver::run(in, con);
  if (code != 0 && code != 106 && code != 201 && code != driver::kDomainErrorCode) {
    std::fprintf(stderr, "unexpected exit code %d\n", code);
    std::abort();
  }
  return 0;
}
