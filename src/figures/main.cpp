// gustlife-figures: the figures and the page of calculated flights, for gustlife --figures and
// --html. gustlife starts it and writes the request (request/request.h) on its standard input; it
// answers with its exit code and, when it fails, one line on standard output that says why.
//
//   echo '{"figures":"out","html":null,"utf8":true,"flights":[...]}' | gustlife-figures
//
// For the web server it writes no file: `gustlife-figures --stdout page` draws the one flight of
// the request as the page, its figures as SVG text that the browser lays out (half the size of
// cairo's letters drawn as outlines), `--stdout profile.png` or `profile.svg` one figure's file,
// the bytes that --figures writes, and writes it on standard output as a line "NAME SIZE" and
// SIZE bytes:
//
//   page.html 1234567\n<the page>
//
// It is a program of its own so that gustlife never loads the plotting library, whose drivers are
// loaded at run time: a run that draws nothing loads nothing more.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "figures/charts.h"
#include "figures/fonts.h"
#include "figures/page.h"
#include "figures/plot.h"
#include "output/encoding/code_page.h"
#include "output/language/language.h"
#include "output/system/console.h"
#include "output/system/out_file.h"
#include "output/system/reasons.h"
#include "request/request.h"

#if defined(__SANITIZE_ADDRESS__)
// The font and driver libraries that PLplot loads keep their caches for the life of the process.
extern "C" const char* __lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return "leak:libfontconfig\nleak:libltdl\nleak:libpango\nleak:libcairo\nleak:libglib\n"
         "leak:libgobject\nleak:libharfbuzz\nleak:libpixman\nleak:libfreetype\n";
}
// Without the table of suppressions used at exit, standard error holds the program's lines only.
extern "C" const char* __lsan_default_options() {  // NOLINT(bugprone-reserved-identifier)
  return "print_suppressions=0";
}
#endif

namespace gustlife::figures {

using request::decode_request;
using request::Flight;
using request::Request;

namespace {

constexpr int kUsageCode = 64;

// Without the figures' own fonts (figures/fonts.h), the line that says they were drawn in the
// machine's, on standard error in the encoding of the run (UTF-8 for the server, which gives none).
void warn_of_fonts(bool own_fonts, bool utf8) {
  if (own_fonts) return;
  io::put_text(2,
               "gustlife-figures: шрифта DejaVu Sans нет (пакет fonts-dejavu-core): рисунки "
               "нарисованы шрифтами системы и могут отличаться от рисунков на других машинах\n",
               utf8);
}

struct Failure {
  std::string why;  // UTF-8
};

// Writes the whole file under the output rules (output/system/out_file.h): a reader never sees
// half a figure, and a device, a FIFO or another user's link is never replaced.
void store(const std::filesystem::path& path, const std::string& bytes) {
  io::FileRefusal why = io::FileRefusal::kNone;
  if (const int err = io::write_whole_file(path.string(), bytes, &why))
    throw Failure{"файл " + path.string() + ": " + cp866::to_utf8(io::file_reason(why, err))};
}

// The files of a figure that --figures writes, and the device that draws each; the server's
// downloads are drawn by the same table, so they are the same bytes.
struct FigureFile {
  const char* extension;
  const char* device;
};
constexpr FigureFile kSvgFile = {".svg", "svgcairo"};
constexpr FigureFile kPngFile = {".png", "pngcairo"};
// The server's page takes its figures as PLplot's own SVG text, whose letters the browser lays
// out: half the size of cairo's, which draws them as outlines.
constexpr const char* kPageSvgDevice = "svg";

std::string drawn(const char* device, const Chart& chart, const gustlife::Result& r) {
  std::string error;
  std::string bytes = render(
      device, title(chart), [&] { chart.draw(r); }, &error);
  if (bytes.empty()) throw Failure{std::string("рисунок ") + chart.name + ": " + error};
  return bytes;
}

void make_folder(const std::filesystem::path& dir) {
  io::FileRefusal why = io::FileRefusal::kNone;
  if (const int err = io::make_folders(dir.string(), &why))
    throw Failure{"папка " + dir.string() + ": " + cp866::to_utf8(io::file_reason(why, err))};
}

// The PNG files of a flight drawn by a child process while this one draws the SVG files: PLplot
// draws one figure at a time in a process, and the two devices share nothing but the answers.
// The child only draws; it sends each chart's PNG (or why it could not be drawn) through a pipe,
// in the charts' order, and this process stores each after the SVG of its chart, as it would
// have drawn it: the same files, written in the same order, the same first failure.
class PngChild {
 public:
  // Starts the child; false when no process or pipe could be made (the PNGs are then drawn here).
  bool start(const gustlife::Result& r) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    // Room for a whole figure, so that the child rarely waits for this process to read.
    (void)::fcntl(fds[1], F_SETPIPE_SZ, 1 << 20);
    pid_ = ::fork();
    if (pid_ < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return false;
    }
    if (pid_ == 0) {
      ::close(fds[0]);
      ::_exit(child(fds[1], r));
    }
    ::close(fds[1]);
    fd_ = fds[0];
    return true;
  }

  // The PNG of the next chart; throws what drawing it threw.
  std::string next() {
    char kind = 0;
    std::uint64_t size = 0;
    if (!read_exactly(&kind, 1) || !read_exactly(&size, sizeof size)) throw lost();
    std::string bytes(size, '\0');
    if (!read_exactly(bytes.data(), size)) throw lost();
    if (kind == kFailed) throw Failure{bytes};
    if (kind == kInternal) throw std::runtime_error(bytes);
    return bytes;
  }

  PngChild() = default;
  PngChild(const PngChild&) = delete;
  PngChild& operator=(const PngChild&) = delete;
  // A child whose figures are no longer wanted is ended; every child is waited for.
  ~PngChild() {
    if (fd_ >= 0) ::close(fd_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      int status = 0;
      while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
    }
  }

 private:
  static constexpr char kDrawn = 0, kFailed = 1, kInternal = 2;

  static int child(int fd, const gustlife::Result& r) {
    for (const Chart& chart : charts()) {
      char kind = kDrawn;
      std::string bytes;
      try {
        bytes = drawn(kPngFile.device, chart, r);
      } catch (const Failure& f) {
        kind = kFailed;
        bytes = f.why;
      } catch (const std::exception& e) {
        kind = kInternal;
        bytes = e.what();
      }
      const std::uint64_t size = bytes.size();
      if (io::write_all(fd, std::string_view(&kind, 1)) != 0 ||
          io::write_all(fd, std::string_view(reinterpret_cast<const char*>(&size), sizeof size)) !=
              0 ||
          io::write_all(fd, bytes) != 0)
        return 1;
      if (kind != kDrawn) return 1;
    }
    return 0;
  }

  bool read_exactly(void* to, std::size_t size) {
    auto* p = static_cast<char*>(to);
    while (size > 0) {
      const ssize_t got = ::read(fd_, p, size);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      p += got;
      size -= static_cast<std::size_t>(got);
    }
    return true;
  }

  static std::runtime_error lost() {
    return std::runtime_error("процесс, рисовавший PNG, завершился раньше времени");
  }

  pid_t pid_ = -1;
  int fd_ = -1;
};

void draw_flight(const Flight& flight, const Request& request) {
  const gustlife::Result r = gustlife::calculate(flight.answers);
  if (!r.computed()) throw Failure{r.refusals.front().message};
  std::vector<std::string> svgs;
  std::filesystem::path dir;
  if (!request.figures_dir.empty()) {
    dir = request.figures_dir;
    if (!flight.name.empty()) dir /= flight.name;
    make_folder(dir);
  }
  std::optional<PngChild> pngs;
  if (!dir.empty()) {
    pngs.emplace();
    if (!pngs->start(r)) pngs.reset();
  }
  for (const Chart& chart : charts()) {
    std::string svg = drawn(kSvgFile.device, chart, r);
    if (!dir.empty()) {
      store(dir / (std::string(chart.name) + kSvgFile.extension), svg);
      store(dir / (std::string(chart.name) + kPngFile.extension),
            pngs ? pngs->next() : drawn(kPngFile.device, chart, r));
    }
    svgs.push_back(std::move(svg));
  }
  if (!request.html_file.empty()) store(request.html_file, page(r, svgs));
}

// One file of the stream on standard output.
void put_entry(const std::string& name, const std::string& bytes) {
  const std::string head = name + " " + std::to_string(bytes.size()) + "\n";
  if (io::write_all(1, head) != 0 || io::write_all(1, bytes) != 0)
    throw Failure{"стандартный вывод: " + cp866::to_utf8(io::system_reason(errno))};
}

// The --stdout mode: `what` is "page" or a figure's file, "profile.png" or "profile.svg".
int stream(const std::string& what, bool own_fonts) {
  const std::string text((std::istreambuf_iterator<char>(std::cin)),
                         std::istreambuf_iterator<char>());
  std::vector<Flight> flights;
  Request request;
  std::string error;
  if (!decode_request(text, &flights, &request, &error)) throw Failure{error};
  lang::set_current(lang::parse(request.lang).value_or(lang::Language::kRussian));
  warn_of_fonts(own_fonts, true);
  if (flights.size() != 1)
    throw Failure{"в поток пишется один полет, а их " + std::to_string(flights.size())};
  const gustlife::Result r = gustlife::calculate(flights.front().answers);
  if (!r.computed()) throw Failure{"полет: " + r.refusals.front().message};
  if (what == "page") {
    std::vector<std::string> svgs;
    for (const Chart& chart : charts()) svgs.push_back(drawn(kPageSvgDevice, chart, r));
    put_entry("page.html", page(r, svgs));
    return 0;
  }
  for (const Chart& chart : charts()) {
    for (const FigureFile& f : {kSvgFile, kPngFile}) {
      if (what == std::string(chart.name) + f.extension) {
        put_entry(what, drawn(f.device, chart, r));
        return 0;
      }
    }
  }
  throw Failure{"нет такого рисунка: " + what};
}

// Draws every flight; one whose figures fail is named on a line of its own and the others are
// still drawn. 0 when all were drawn.
int run(bool own_fonts) {
  const std::string text((std::istreambuf_iterator<char>(std::cin)),
                         std::istreambuf_iterator<char>());
  std::vector<Flight> flights;
  Request request;
  std::string error;
  if (!decode_request(text, &flights, &request, &error)) throw Failure{error};
  lang::set_current(lang::parse(request.lang).value_or(lang::Language::kRussian));
  warn_of_fonts(own_fonts, request.utf8);
  if (!request.html_file.empty() && flights.size() != 1)
    throw Failure{"страница пишется для одного полета, а их " + std::to_string(flights.size())};
  int failed = 0;
  for (const Flight& f : flights) {
    try {
      draw_flight(f, request);
    } catch (const Failure& why) {
      std::cout << (f.name.empty() ? "" : "полет " + f.name + ": ") << why.why << "\n";
      ++failed;
    }
  }
  std::cout.flush();
  return failed == 0 ? 0 : 1;
}

}  // namespace
}  // namespace gustlife::figures

int main(int argc, char** argv) {
  // The same answers give the same figures on every machine, whatever fonts it has or its users
  // chose; without DejaVu Sans they are drawn in the machine's fonts, and the run says so.
  const bool own_fonts = gustlife::figures::use_own_fonts();
  if (argc == 3 && std::string(argv[1]) == "--stdout") {
    try {
      return gustlife::figures::stream(argv[2], own_fonts);
    } catch (const gustlife::figures::Failure& f) {
      std::cout << f.why << "\n";
    } catch (const std::exception& e) {
      std::cout << "внутренняя ошибка: " << e.what() << "\n";
    }
    return 1;
  }
  if (argc > 1) {
    // The program takes no arguments; the refusal in the language of a --lang among them.
    for (int k = 1; k < argc; ++k) {
      const std::string_view a = argv[k];
      const std::string_view named = a.starts_with("--lang=")        ? a.substr(7)
                                     : a == "--lang" && k + 1 < argc ? std::string_view(argv[k + 1])
                                                                     : std::string_view();
      if (const auto l = gustlife::lang::parse(named)) gustlife::lang::set_current(*l);
    }
    std::cerr << gustlife::lang::said(
        "gustlife-figures: запрос (JSON) читается со стандартного ввода; его "
        "пишет gustlife --figures ПАПКА / --html ФАЙЛ\n");
    return gustlife::figures::kUsageCode;
  }
  // Ctrl+C or a SIGTERM while a figure is written leaves no temporary behind.
  gustlife::io::remove_temporaries_on_signals();
  try {
    return gustlife::figures::run(own_fonts);
  } catch (const gustlife::figures::Failure& f) {
    std::cout << f.why << "\n";
  } catch (const std::exception& e) {
    std::cout << "внутренняя ошибка: " << e.what() << "\n";
  }
  return 1;
}
