// Runs the built program in a fresh folder with the given console input and collects what it
// wrote: the console bytes, the exit code and the report file.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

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
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct ProgramRun {
  int exit_code = -1;
  std::string console;
  std::optional<std::string> report;  // the bytes of kavrel.out, if it exists as a file
};

// Where the program's standard output goes: a capture file, a given path (e.g. /dev/full),
// nowhere (closed), or a pipe whose reading end is already closed.
enum class Stdout { CAPTURE, PATH, CLOSED, BROKEN_PIPE };

// Runs the program in `dir` with `input` as its standard input.
inline ProgramRun run_program(const std::filesystem::path& dir, const std::string& input,
                              Stdout out = Stdout::CAPTURE, const char* stdout_path = nullptr) {
  const auto in_path = dir / ".input";
  const auto out_path = dir / ".console";
  write_file(in_path, input);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, in_path.c_str(), O_RDONLY, 0);
  int pipe_fds[2] = {-1, -1};
  if (out == Stdout::CAPTURE || out == Stdout::PATH) {
    posix_spawn_file_actions_addopen(&fa, 1, out == Stdout::PATH ? stdout_path : out_path.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
  } else if (out == Stdout::CLOSED) {
    posix_spawn_file_actions_addclose(&fa, 1);
  } else if (::pipe(pipe_fds) == 0) {
    ::close(pipe_fds[0]);
    posix_spawn_file_actions_adddup2(&fa, pipe_fds[1], 1);
  }
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  char* argv[] = {const_cast<char*>(GUSTLIFE_EXE), nullptr};
  pid_t pid;
  ProgramRun r;
  if (posix_spawn(&pid, GUSTLIFE_EXE, &fa, nullptr, argv, environ) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&fa);
  if (pipe_fds[1] >= 0) ::close(pipe_fds[1]);
  if (out == Stdout::CAPTURE) r.console = read_file(out_path);
  std::error_code ignored;
  std::filesystem::remove(in_path, ignored);
  std::filesystem::remove(out_path, ignored);
  const auto report = dir / "kavrel.out";
  if (std::filesystem::is_regular_file(report)) r.report = read_file(report);
  return r;
}

// Splits text at CR LF; returns false through `ok` if any line end is not CR LF.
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

// The example answer files.
inline const std::string EXAMPLES = std::string(GUSTLIFE_TEST_DATA) + "/../../examples/";

// The answer lines with answer k (1-based) replaced by `answer`.
inline std::string replace_answer(const std::string& answers, int k, const std::string& answer) {
  std::string out;
  std::size_t start = 0;
  for (int line = 1; start < answers.size(); ++line) {
    std::size_t end = answers.find('\n', start);
    out += (line == k ? answer : answers.substr(start, end - start)) + '\n';
    start = end + 1;
  }
  return out;
}

}  // namespace testing_support
