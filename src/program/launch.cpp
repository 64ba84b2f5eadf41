// Starting gustlife-figures: the program beside the running one gets the request as JSON on its
// standard input and answers with nothing, or with one line saying why it failed, on its standard
// output. Nothing here loads the plotting library.
#include "program/launch.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "output/encoding/code_page.h"
#include "output/language/language.h"
#include "output/system/console.h"
#include "output/system/posix.h"
#include "output/system/reasons.h"
#include "request/request.h"

extern char** environ;

namespace gustlife::program {

using request::encode_request;
using request::Flight;
using request::Request;

namespace {

constexpr std::string_view kProgram = "gustlife-figures";
constexpr std::string_view kPrefix = "gustlife: рисунки и страница не записаны: ";

std::string reason(int err) {
  return cp866::to_utf8(io::system_reason(err));
}

// The failure line on standard error, in the encoding of the run; always 1.
int fail(std::string_view why, bool utf8) {
  std::string line = lang::said(kPrefix) + std::string(why);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  line += '\n';
  io::put_text(2, line, utf8);
  return 1;
}

// Closes both ends of a pipe that are still open.
struct Pipe {
  int fd[2] = {-1, -1};
  ~Pipe() { close_both(); }
  void close_end(int k) {
    if (fd[k] >= 0) ::close(fd[k]);
    fd[k] = -1;
  }
  void close_both() {
    close_end(0);
    close_end(1);
  }
};

}  // namespace

std::string written_line(const std::vector<Flight>& flights, const Request& request) {
  std::string l = "gustlife: ";
  if (!request.figures_dir.empty()) {
    l += lang::said(
             "рисунки (profile, exceedance, damage, sn-curve, gag-search; SVG и PNG) записаны в "
             "папку ") +
         request.figures_dir;
    if (!flights.empty() && !flights.front().name.empty())
      l += lang::said(", по подпапке на полет");
  }
  if (!request.html_file.empty())
    l += (request.figures_dir.empty() ? "" : "; ") +
         std::string(lang::said("страница записана в файл ")) + request.html_file;
  return l + ".\n";
}

namespace {

// One running gustlife-figures and what it said.
struct Child {
  pid_t pid = -1;
  Pipe in, out;
  std::string answer;
};

// Starts the program on the pipes of `c`; 0 or the error number of the start.
int start(const std::string& program, Child& c) {
  if (::pipe2(c.in.fd, O_CLOEXEC) != 0 || ::pipe2(c.out.fd, O_CLOEXEC) != 0) return errno;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, c.in.fd[0], 0);
  posix_spawn_file_actions_adddup2(&actions, c.out.fd[1], 1);
  // This program ignores SIGPIPE for its own error codes; the child starts with the default.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  std::string name(kProgram);
  char* argv[] = {name.data(), nullptr};
  const int spawned = posix_spawn(&c.pid, program.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  c.in.close_end(0);
  c.out.close_end(1);
  if (spawned != 0) c.pid = -1;
  return spawned;
}

// Waits for the child; 0 when it drew everything, otherwise its lines said (or why it ended).
int finish(Child& c, bool utf8) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(c.out.fd[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    c.answer.append(buffer, static_cast<std::size_t>(n));
  }
  c.out.close_end(0);
  int status = 0;
  while (::waitpid(c.pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
  bool said = false;
  for (std::size_t at = 0; at < c.answer.size();) {
    const std::size_t end = std::min(c.answer.find('\n', at), c.answer.size());
    if (end > at) {
      fail(c.answer.substr(at, end - at), utf8);
      said = true;
    }
    at = end + 1;
  }
  if (said) return 1;
  if (WIFSIGNALED(status))
    return fail(lang::said("программа ") + std::string(kProgram) +
                    lang::said(" прервана сигналом ") + std::to_string(WTERMSIG(status)) + ".",
                utf8);
  return fail(lang::said("программа ") + std::string(kProgram) +
                  lang::said(" завершилась с кодом ") + std::to_string(WEXITSTATUS(status)) + ".",
              utf8);
}

}  // namespace

int serve_word(int argc, char** argv) {
  int k = 1;
  while (k < argc) {
    const std::string_view a = argv[k];
    if (a == "--lang" && k + 1 < argc)
      k += 2;
    else if (a.rfind("--lang=", 0) == 0)
      ++k;
    else
      break;
  }
  return k < argc && std::string_view(argv[k]) == "serve" ? k : 0;
}

int exec_beside(const char* name, int argc, char** argv, int word) {
  const std::string folder = io::own_folder();
  if (folder.empty()) {
    io::put_text(
        2, lang::said("gustlife: не удалось узнать папку программы gustlife (/proc/self/exe).\n"),
        true);
    return 1;
  }
  const std::string program = folder + name;
  std::vector<char*> args;
  std::string shown = name;
  args.push_back(shown.data());
  for (int k = 1; k < argc; ++k)
    if (k != word) args.push_back(argv[k]);
  args.push_back(nullptr);
  ::execv(program.c_str(), args.data());
  io::put_text(2,
               lang::said("gustlife: программа ") + program + lang::said(" не запущена: ") +
                   reason(errno) + ".\n",
               true);
  return 1;
}

int draw(const std::vector<Flight>& flights, const Request& request) {
  const std::string folder = io::own_folder();
  // Without its own path, the program would have to guess where its helper is; the current
  // folder is no place to look (a program planted there would run).
  if (folder.empty())
    return fail(lang::said("не удалось узнать папку программы gustlife (/proc/self/exe): ") +
                    reason(errno) + ".",
                request.utf8);
  const std::string program = folder + std::string(kProgram);
  if (::access(program.c_str(), X_OK) != 0)
    return fail(lang::said("не найдена программа ") + program + " (" + reason(errno) + ").",
                request.utf8);

  // The flights in `parts` shares, each drawn by a program of its own: PLplot draws on one
  // thread, so a batch is drawn by several processes.
  const std::size_t parts = std::max<std::size_t>(
      1, std::min(flights.size(), static_cast<std::size_t>(std::max(request.jobs, 1))));
  // The page and the figures in the language of the run's texts.
  Request shown = request;
  shown.lang = std::string(lang::code(lang::current()));
  std::vector<std::string> requests;
  try {
    for (std::size_t k = 0; k < parts; ++k) {
      const std::size_t from = flights.size() * k / parts, to = flights.size() * (k + 1) / parts;
      requests.push_back(
          encode_request(std::vector<Flight>(flights.begin() + static_cast<std::ptrdiff_t>(from),
                                             flights.begin() + static_cast<std::ptrdiff_t>(to)),
                         shown));
    }
  } catch (const std::invalid_argument&) {
    return fail(lang::said("имя папки, файла или полета не в кодировке UTF-8."), request.utf8);
  }
  std::vector<Child> children(parts);
  int code = 0;
  for (std::size_t k = 0; k < parts; ++k) {
    Child& c = children[k];
    if (const int err = start(program, c)) {
      code = fail(
          lang::said("программа ") + program + lang::said(" не запущена: ") + reason(err) + ".",
          request.utf8);
      continue;
    }
    // The child reads the whole request before it writes anything, so this order cannot block.
    (void)io::write_all(c.in.fd[1], requests[k]);  // a child that failed early says why
    c.in.close_end(1);
  }
  for (Child& c : children) {
    if (c.pid > 0 && finish(c, request.utf8) != 0) code = 1;
  }
  if (code == 0) io::put_text(2, written_line(flights, request), request.utf8);
  return code;
}

}  // namespace gustlife::program
