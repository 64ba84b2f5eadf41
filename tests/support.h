// Shared helpers of the tests: files and folders, runs of the built program, the example answer
// files, and the comparison of a value with a figure quoted to a number of digits.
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
#include <vector>

extern char** environ;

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
  std::vector<std::string> env;       // the environment; empty: the test's own
  std::vector<std::string> wrapper;   // a command that runs the program: {"strace", ...}
};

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
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_words = o.env;
  std::vector<char*> envp;
  for (std::string& w : env_words) envp.push_back(w.data());
  envp.push_back(nullptr);
  pid_t pid;
  ProgramRun r;
  if (posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(),
                   o.env.empty() ? environ : envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }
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

// Options that run the program through `sh -c`, after the shell commands `prefix` (such as
// "ulimit -f 4").
inline RunOptions through_shell(const std::string& prefix) {
  RunOptions o;
  o.wrapper = {"/bin/sh", "-c", prefix + "; exec \"$0\" \"$@\""};
  return o;
}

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

// The answers of examples/<name>.txt.
inline std::string example_answers(const std::string& name) {
  return read_file(kExamples + name + ".txt");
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
