// Wall time of whole runs of programs, for bench/whole_run.sh.
//
//   run_timer [--exit CODE] RUNS WARMUP INPUT DIR PROGRAM...
//
// Starts the programs in turn (one run of each, then again), RUNS times each, every run in DIR
// with INPUT as its standard input and DIR/console.out as its standard output, and prints one
// line per run: the program's index (0 for the first) and the run's wall time in nanoseconds,
// from before the process is started to after it has been waited for. The first WARMUP runs of
// each program are done but not printed. Ends with 1 as soon as a run does not exit with CODE
// (default 0: a run that ends with a run-time error is timed with --exit 106, say).
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long now_ns() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

// One run of `program`; its wall time in nanoseconds, or -1 if it could not be started or did
// not exit with `code`.
long long timed_run(const char* program, const posix_spawn_file_actions_t& fa, int code) {
  char* argv[] = {const_cast<char*>(program), nullptr};
  pid_t pid;
  long long start = now_ns();
  if (posix_spawn(&pid, program, &fa, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  long long end = now_ns();
  return WIFEXITED(status) && WEXITSTATUS(status) == code ? end - start : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int code = 0;
  if (argc > 2 && std::string(argv[1]) == "--exit") {
    code = std::atoi(argv[2]);
    argv[2] = argv[0];
    argv += 2;
    argc -= 2;
  }
  if (argc < 6) {
    std::fprintf(stderr, "usage: %s [--exit CODE] RUNS WARMUP INPUT DIR PROGRAM...\n", argv[0]);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const int warmup = std::atoi(argv[2]);
  const char* input = argv[3];
  const std::string dir = argv[4];
  const std::string console = dir + "/console.out";
  std::vector<const char*> programs(argv + 5, argv + argc);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, input, O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());

  // Times are kept and printed at the end, so that printing does not fall between the runs.
  std::vector<std::pair<int, long long>> times;
  times.reserve(static_cast<std::size_t>(runs) * programs.size());
  for (int r = 0; r < warmup + runs; ++r) {
    for (std::size_t p = 0; p < programs.size(); ++p) {
      long long t = timed_run(programs[p], fa, code);
      if (t < 0) {
        std::fprintf(stderr, "run_timer: %s failed\n", programs[p]);
        return 1;
      }
      if (r >= warmup) times.emplace_back(static_cast<int>(p), t);
    }
  }
  posix_spawn_file_actions_destroy(&fa);
  for (const auto& [p, t] : times) std::printf("%d %lld\n", p, t);
  return 0;
}
