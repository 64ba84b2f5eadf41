// A program of someone else's that links the gustlife library and names its own things as the
// library's internals are named: io::write_all, text::put_integer, report::write, driver::run,
// driver::calculate, flight::air_density, cp866::to_utf8, run_error::raise and a global
// CalcState. The library keeps all of its own names inside namespace gustlife, so these link
// beside it without a clash, and each is called so that the linker has to resolve it.
//
// Run with the path of the expected report of examples/band_split_10km.txt and, optionally, the
// path of that answers file; exits 0 when the library's report of those answers (as written here,
// or as parse_answers reads them from the file) is that report's bytes, the classic run's of the
// same file, and every name of this program is its own.
#include <gustlife/flights.h>
#include <gustlife/gustlife.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

struct CalcState {
  int flights = 0;
};
CalcState state;  // a global record of this program's own

namespace io {
int write_all(int fd, std::string_view bytes) {
  return static_cast<int>(::write(fd, bytes.data(), bytes.size()));
}
}  // namespace io

namespace text {
void put_integer(std::string& out, long v, int w) {
  std::string digits = std::to_string(v);
  if (static_cast<int>(digits.size()) < w)
    out.append(static_cast<std::size_t>(w) - digits.size(), '.');
  out += digits;
}
}  // namespace text

namespace report {
void write(const CalcState& s, std::string& out) {
  text::put_integer(out, s.flights, 8);
}
}  // namespace report

namespace driver {
int run() {
  return state.flights > 0 ? 0 : 1;
}
void calculate(CalcState& s) {
  s.flights += 1;
}
}  // namespace driver

namespace flight {
void air_density(CalcState& s) {
  s.flights *= 1;
}
}  // namespace flight

namespace cp866 {
std::string to_utf8(std::string_view bytes) {
  return std::string(bytes);
}
}  // namespace cp866

namespace run_error {
[[noreturn]] void raise(int code, unsigned site) {
  std::fprintf(stderr, "raised %d at %u\n", code, site);
  std::_Exit(3);
}
}  // namespace run_error

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) run_error::raise(64, 0);
  gustlife::Answers a;
  a.NAME = "Ivanov";
  a.DATE = "22.12.2026";
  a.TPS = "Tu-154";
  a.SKR = 200, a.CYA = 5, a.GO0 = 100, a.GOK = 70, a.HC = 10, a.VC = 800;
  a.TNAB = 0.5, a.TKR = 3, a.TCN = 0.5, a.NNAD = 4, a.NYEXP = 2.5, a.KEF = 3;
  a.PRM = 2, a.SN1 = 80;
  if (argc == 3) {
    std::ifstream in(argv[2], std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const gustlife::ParsedAnswers parsed = gustlife::parse_answers(bytes.str());
    if (!parsed) {
      std::fprintf(stderr, "%s: answer %d not read\n", argv[2], parsed.question);
      return 1;
    }
    a = parsed.answers;
  }
  const gustlife::Result r = gustlife::calculate(a);

  driver::calculate(state);
  flight::air_density(state);
  std::string line = cp866::to_utf8("flights of this program: ");
  report::write(state, line);
  line += "\n";
  if (io::write_all(1, line) != static_cast<int>(line.size())) return 1;

  std::ifstream f(argv[1], std::ios::binary);
  std::ostringstream want;
  want << f.rdbuf();
  if (!r.computed() || gustlife::classic_report(r) != want.str()) {
    std::fprintf(stderr, "the library's report differs from %s\n", argv[1]);
    return 1;
  }
  // The face of many flights: a row from the calculation that reuses its stages, on two threads.
  std::string rows[2];
  gustlife::Recalculation calcs[2];
  gustlife::ordered_for(
      2, 2, 2,
      [&](std::size_t i, int w) {
        gustlife::Flight f;
        f.label = "a.txt";
        f.result = calcs[static_cast<std::size_t>(w)].calculate(a, false);
        gustlife::append_csv_row(rows[i], f);
      },
      [](std::size_t) { return true; });
  gustlife::Recalculation again;
  if (rows[0] != rows[1] || rows[0].find(",ok,") == std::string::npos ||
      !again.calculate(a, false).computed() || again.classic_report() != want.str()) {
    std::fprintf(stderr, "the face of many flights differs from the library's calculation\n");
    return 1;
  }
  return driver::run();
}
