// Fuzz target: any bytes as the console input of one whole run, in memory, with the report file
// written to a private path of its own. Every input must end in a completed run (0), a malformed
// answer (106, 201) or answers outside the calculation's domain (65), with no sanitizer finding
// on the way.
//
// The working folder is left as it is, so that libFuzzer's relative corpus paths and -jobs logs
// stay where they were given; the report goes to a private temporary folder that is removed when
// the process exits.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "driver/domain_check.h"
#include "driver/run_driver.h"

using namespace gustlife;  // NOLINT(google-build-using-namespace)

namespace {

std::string& private_folder() {
  static std::string folder;
  return folder;
}

void remove_private_folder() {
  const std::string& folder = private_folder();
  if (folder.empty()) return;
  ::unlink((folder + "/kavrel.out").c_str());
  ::rmdir(folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char dir[] = "/tmp/gustlife-fuzz-XXXXXX";
  if (!::mkdtemp(dir)) std::abort();
  private_folder() = dir;
  std::atexit(remove_private_folder);
  return 0;
}

// Each input is run twice: as CP866 bytes, and as UTF-8 decoded into CP866 characters.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool utf8 : {false, true}) {
    io::AnswerReader in(std::string_view(reinterpret_cast<const char*>(data), size), utf8);
    std::string console, errors;
    io::ConsoleOut con(&console, utf8);
    io::Diagnostics diagnostics(&errors, utf8);
    driver::RunSettings settings;
    settings.report = private_folder() + "/kavrel.out";
    settings.utf8 = utf8;
    settings.diagnostics = &diagnostics;
    const int code = driver::run(in, con, settings);
    if (code != 0 && code != 106 && code != 201 && code != driver::kDomainErrorCode) {
      std::fprintf(stderr, "unexpected exit code %d\n", code);
      std::abort();
    }
  }
  return 0;
}
