// gustlife-figures: the figures and the page of calculated flights, for gustlife --figures and
// --html. gustlife starts it and writes the request (request/request.h) on its standard input; it
// answers with its exit code and, when it fails, one line on standard output that says why.
//
//   echo '{"figures":"out","html":null,"utf8":true,"flights":[...]}' | gustlife-figures
//
// It is a program of its own so that gustlife never loads the plotting library, whose drivers are
// loaded at run time: a run that draws nothing loads nothing more.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "figures/charts.h"
#include "figures/page.h"
#include "figures/plot.h"
#include "output/encoding/code_page.h"
#include "output/system/console.h"
#include "output/system/reasons.h"
#include "request/request.h"

#if defined(__SANITIZE_ADDRESS__)
// The font and driver libraries that PLplot loads keep their caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libfontconfig\nleak:libltdl\nleak:libpango\nleak:libcairo\nleak:libglib\n"
         "leak:libgobject\nleak:libharfbuzz\nleak:libpixman\nleak:libfreetype\n";
}
#endif

namespace gustlife::figures {
namespace {

constexpr int kUsageCode = 64;

struct Failure {
  std::string why;  // UTF-8
};

std::string reason(int err) {
  return cp866::to_utf8(io::system_reason(err));
}

// Writes the whole file under a temporary name beside it and renames it into place, so that a
// reader never sees half a figure.
void store(const std::filesystem::path& path, const std::string& bytes) {
  const std::filesystem::path temporary = path.string() + ".part";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw Failure{"файл " + path.string() + ": " + reason(errno)};
  if (const int err = io::write_all(fd, bytes)) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw Failure{"файл " + path.string() + ": " + reason(err)};
  }
  if (::close(fd) != 0 || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(temporary.c_str());
    throw Failure{"файл " + path.string() + ": " + reason(err)};
  }
}

std::string drawn(const char* device, const Chart& chart, const gustlife::Result& r) {
  std::string error;
  std::string bytes = render(
      device, chart.title, [&] { chart.draw(r); }, &error);
  if (bytes.empty()) throw Failure{std::string("рисунок ") + chart.name + ": " + error};
  return bytes;
}

void make_folder(const std::filesystem::path& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec || !std::filesystem::is_directory(dir))
    throw Failure{"папка " + dir.string() + ": " +
                  (ec ? reason(ec.value()) : std::string("это не папка"))};
}

void draw_flight(const Flight& flight, const Request& request) {
  const gustlife::Result r = gustlife::calculate(flight.answers);
  if (!r.computed()) throw Failure{"полет " + flight.name + ": " + r.refusals.front().message};
  std::vector<std::string> svgs;
  std::filesystem::path dir;
  if (!request.figures_dir.empty()) {
    dir = request.figures_dir;
    if (!flight.name.empty()) dir /= flight.name;
    make_folder(dir);
  }
  for (const Chart& chart : charts()) {
    std::string svg = drawn("svgcairo", chart, r);
    if (!dir.empty()) {
      store(dir / (std::string(chart.name) + ".svg"), svg);
      store(dir / (std::string(chart.name) + ".png"), drawn("pngcairo", chart, r));
    }
    svgs.push_back(std::move(svg));
  }
  if (!request.html_file.empty()) store(request.html_file, page(r, svgs));
}

int run() {
  const std::string text((std::istreambuf_iterator<char>(std::cin)),
                         std::istreambuf_iterator<char>());
  std::vector<Flight> flights;
  Request request;
  std::string error;
  if (!decode_request(text, &flights, &request, &error)) throw Failure{error};
  if (!request.html_file.empty() && flights.size() != 1)
    throw Failure{"страница пишется для одного полета, а их " + std::to_string(flights.size())};
  for (const Flight& f : flights) draw_flight(f, request);
  return 0;
}

}  // namespace
}  // namespace gustlife::figures

int main(int argc, char**) {
  if (argc > 1) {
    std::cerr << "gustlife-figures: запрос (JSON) читается со стандартного ввода; его пишет "
                 "gustlife --figures ПАПКА / --html ФАЙЛ\n";
    return gustlife::figures::kUsageCode;
  }
  try {
    return gustlife::figures::run();
  } catch (const gustlife::figures::Failure& f) {
    std::cout << f.why << "\n";
  } catch (const std::exception& e) {
    std::cout << "внутренняя ошибка: " << e.what() << "\n";
  }
  return 1;
}
