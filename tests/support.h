// Shared helpers of the tests: files and folders, runs of the built program and of others, the
// example answer files, and the comparison of a value with a figure quoted to a number of digits.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace gustlife {

namespace testing_support {

inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

inline void write_file(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream f(p, std::ios::binary);
  f << bytes;
}

// A fresh empty folder, removed with everything in it at the end of its scope.
class TempDir {
 public:
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "gustlife-XXXXXX").string();
    path_ = ::mkdtemp(t.data());
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// ---------------------------------------------------------------------------------------------
// Runs of the built program.

struct ProgramRun {
  int exit_code = -1;  // 1000 + the signal when a signal ended it
  std::string console;
  std::string errors;                 // standard error
  std::optional<std::string> report;  // the bytes of kavrel.out, if it exists as a file
};

// Where the program's standard output goes: a capture file, a given path (e.g. /dev/full),
// nowhere (closed), or a pipe whose reading end is already closed.
enum class Stdout { kCapture, kPath, kClosed, kBrokenPipe };

struct RunOptions {
  std::vector<std::string> args;  // command-line arguments after the program's name
  Stdout out = Stdout::kCapture;
  const char* stdout_path = nullptr;  // for Stdout::kPath
  // The environment; empty: the test's own with a locale that names no UTF-8 (LANG=C, LC_ALL and
  // LC_CTYPE unset), so that the lines on standard error do not follow the locale of whoever
  // runs the tests.
  std::vector<std::string> env;
  std::vector<std::string> wrapper;  // a command that runs the program: {"strace", ...}
};

// Starts `words` (a program, looked up on PATH unless it is a path, then its arguments) with the
// file actions `fa` and the environment `envp`, and waits for it: its exit code, 1000 + the signal
// when a signal ended it, or -1 when it could not be started.
inline int spawn_and_wait(std::vector<std::string> words, const posix_spawn_file_actions_t& fa,
                          char* const* envp = environ) {
  std::vector<char*> argv;
  argv.reserve(words.size() + 1);
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), envp) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// The test's environment with LANG=C instead of its locale variables.
inline std::vector<std::string> classic_locale_environment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view v = *e;
    if (v.rfind("LANG=", 0) == 0 || v.rfind("LC_ALL=", 0) == 0 || v.rfind("LC_CTYPE=", 0) == 0)
      continue;
    env.emplace_back(v);
  }
  env.emplace_back("LANG=C");
  return env;
}

// The test's environment with its locale variables replaced by LC_ALL=C.UTF-8, for a test that
// reads the program's messages as UTF-8 text: the program writes them in the encoding the locale
// names, and the caller's may be none (LANG unset, as in a container, a chroot or cron), C, or
// another language's. Debian's C library has C.UTF-8 built in, so nothing needs generating.
inline std::vector<std::string> utf8_locale_environment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string_view v = *e;
    if (v.rfind("LANG=", 0) == 0 || v.rfind("LC_", 0) == 0 || v.rfind("LANGUAGE=", 0) == 0)
      continue;
    env.emplace_back(v);
  }
  env.emplace_back("LC_ALL=C.UTF-8");
  return env;
}

// A null-terminated array of pointers into `words`, for posix_spawn's environment.
inline std::vector<char*> pointers_to(std::vector<std::string>& words) {
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (std::string& w : words) pointers.push_back(w.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Runs the program in `dir` with `input` as its standard input.
inline ProgramRun run_program(const std::filesystem::path& dir, const std::string& input,
                              const RunOptions& o = {}) {
  const auto in_path = dir / ".input";
  const auto out_path = dir / ".console";
  const auto err_path = dir / ".errors";
  write_file(in_path, input);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, in_path.c_str(), O_RDONLY, 0);
  int pipe_fds[2] = {-1, -1};
  if (o.out == Stdout::kCapture || o.out == Stdout::kPath) {
    posix_spawn_file_actions_addopen(&fa, 1,
                                     o.out == Stdout::kPath ? o.stdout_path : out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  } else if (o.out == Stdout::kClosed) {
    posix_spawn_file_actions_addclose(&fa, 1);
  } else if (::pipe(pipe_fds) == 0) {
    ::close(pipe_fds[0]);
    posix_spawn_file_actions_adddup2(&fa, pipe_fds[1], 1);
  }
  posix_spawn_file_actions_addopen(&fa, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  std::vector<std::string> words = o.wrapper;
  words.push_back(GUSTLIFE_EXE);
  words.insert(words.end(), o.args.begin(), o.args.end());
  std::vector<std::string> env_words = o.env;
  if (env_words.empty()) env_words = classic_locale_environment();
  std::vector<char*> envp;
  envp.reserve(env_words.size() + 1);
  for (std::string& w : env_words) envp.push_back(w.data());
  envp.push_back(nullptr);
  ProgramRun r;
  r.exit_code = spawn_and_wait(words, fa, envp.data());
  posix_spawn_file_actions_destroy(&fa);
  if (pipe_fds[1] >= 0) ::close(pipe_fds[1]);
  if (o.out == Stdout::kCapture) r.console = read_file(out_path);
  r.errors = read_file(err_path);
  std::error_code ignored;
  std::filesystem::remove(in_path, ignored);
  std::filesystem::remove(out_path, ignored);
  std::filesystem::remove(err_path, ignored);
  const auto report = dir / "kavrel.out";
  if (std::filesystem::is_regular_file(report)) r.report = read_file(report);
  return r;
}

// Options with the command-line arguments `args` and nothing else.
inline RunOptions with_args(std::vector<std::string> args) {
  RunOptions o;
  o.args = std::move(args);
  return o;
}

// Options that run the program through `sh -c`, after the shell commands `prefix` (such as
// "ulimit -f 4").
inline RunOptions through_shell(const std::string& prefix) {
  RunOptions o;
  o.wrapper = {"/bin/sh", "-c", prefix + "; exec \"$0\" \"$@\""};
  return o;
}

// A run of the program in `dir` with its standard input from a pipe the test writes, its standard
// output to the file `console` and its standard error to /dev/null.
struct Child {
  pid_t pid = -1;
  int input = -1;  // the pipe's writing end
};

inline Child start(const std::filesystem::path& dir, const std::string& console,
                   bool nonblocking = false) {
  int in[2];
  EXPECT_EQ(::pipe(in), 0);
  if (nonblocking) ::fcntl(in[0], F_SETFL, ::fcntl(in[0], F_GETFL) | O_NONBLOCK);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, in[0], 0);
  posix_spawn_file_actions_addclose(&fa, in[1]);
  posix_spawn_file_actions_addopen(&fa, 1, console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  char* argv[] = {const_cast<char*>(GUSTLIFE_EXE), nullptr};
  Child c;
  EXPECT_EQ(posix_spawn(&c.pid, GUSTLIFE_EXE, &fa, nullptr, argv, environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  ::close(in[0]);
  c.input = in[1];
  return c;
}

// The child's exit code, or 1000 + the signal that ended it.
inline int wait_for(const Child& c) {
  int status = 0;
  ::waitpid(c.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// Writes `bytes` to the child's input and closes it.
inline void feed(Child& c, const std::string& bytes) {
  EXPECT_EQ(::write(c.input, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(c.input);
  c.input = -1;
}

// ---------------------------------------------------------------------------------------------
// Other programs.

// Runs `words` with no input. With `out`, its standard output goes to *out (through a file in
// `scratch`) and its standard error to /dev/null; without, its standard output goes to /dev/null
// and its standard error stays the test's, so that a failing check says why. Given a `scratch`
// folder, the command runs in it: the working folder of the tests is one folder for all that run
// at once, and a program run there would write its report where the others' runs write theirs.
// Returns as spawn_and_wait.
inline int run_command(const std::vector<std::string>& words, std::string* out = nullptr,
                       const std::filesystem::path& scratch = {}) {
  const auto out_path = scratch / ".command-out";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out ? out_path.c_str() : "/dev/null",
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out) posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  if (!scratch.empty()) posix_spawn_file_actions_addchdir_np(&fa, scratch.c_str());
  const int code = spawn_and_wait(words, fa);
  posix_spawn_file_actions_destroy(&fa);
  if (out) {
    *out = read_file(out_path);
    std::filesystem::remove(out_path);
  }
  return code;
}

// True in continuous integration (CI set, not empty and not "false"), where a tool a test needs
// must be there: the test fails rather than being skipped.
inline bool in_ci() {
  const char* ci = std::getenv("CI");
  return ci && *ci && std::strcmp(ci, "false") != 0;
}

// ---------------------------------------------------------------------------------------------
// Console and report texts.

// Splits text at CR LF; sets *ok to false if any line end is not CR LF.
inline std::vector<std::string> crlf_lines(const std::string& text, bool* ok) {
  std::vector<std::string> lines;
  *ok = true;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') {
      if (i == 0 || text[i - 1] != '\r') *ok = false;
      lines.push_back(text.substr(start, i - start - (i > start && text[i - 1] == '\r')));
      start = i + 1;
    } else if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
      *ok = false;
    }
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// True when the console shows the result summary.
inline bool shows_summary(const std::string& console) {
  return console.find("dc= ") != std::string::npos;
}

// ---------------------------------------------------------------------------------------------
// Answer files.

// The example answer files, and the expected outputs of the whole-run tests.
inline const std::string kExamples = std::string(GUSTLIFE_TEST_DATA) + "/../../examples/";
inline const std::string kData = std::string(GUSTLIFE_TEST_DATA) + "/";

// The names of the example flights.
inline const char* const kExampleNames[] = {"band_split_10km",       "low_altitude_2_5km",
                                            "cruise_12km",           "medium_6km_steel",
                                            "high_15km_titanium",    "light_aircraft_no_gag_level",
                                            "ultralight_top_classes"};

// The path of examples/<name>.txt.
inline std::string example_path(const std::string& name) {
  return kExamples + name + ".txt";
}

// The answers of examples/<name>.txt.
inline std::string example_answers(const std::string& name) {
  return read_file(example_path(name));
}

// The answer lines with answer k (1-based) replaced by `answer`.
inline std::string with_answer(const std::string& answers, int k, const std::string& answer) {
  std::string out;
  std::size_t start = 0;
  for (int line = 1; start < answers.size(); ++line) {
    std::size_t end = answers.find('\n', start);
    out += (line == k ? answer : answers.substr(start, end - start)) + '\n';
    start = end + 1;
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Figures quoted to a number of digits.

// `actual` agrees with a value quoted to a number of digits: within half a unit of its last digit
// ("2.87786e-8" allows 5e-14, "27039.5" allows 0.05, "145540" allows 0.5).
inline ::testing::AssertionResult digits(double actual, const char* quoted) {
  const char* e = std::strpbrk(quoted, "eE");
  const char* dot = std::strchr(quoted, '.');
  const int exponent = e ? std::atoi(e + 1) : 0;
  const long decimals = dot ? (e ? e : quoted + std::strlen(quoted)) - dot - 1 : 0;
  const long double value = std::strtold(quoted, nullptr);
  const long double tolerance = 0.5L * powl(10.0L, exponent - decimals);
  if (fabsl(static_cast<long double>(actual) - value) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << actual << " is not " << quoted;
}

}  // namespace testing_support

}  // namespace gustlife
