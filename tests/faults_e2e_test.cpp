// Whole runs that meet faults: two runs in one folder, a file-size limit, a non-blocking input, a
// report that is a FIFO, links in a folder that others may write to, memory running out, and a
// matrix of injected system-call failures (strace) with the promised code and report for each.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <regex>
#include <thread>

#include "support.h"

namespace gustlife {

using namespace testing_support;

namespace {

const std::string kAnswers = example_answers("band_split_10km");
const std::string kComplete = read_file(kData + "band_split_10km.kavrel");
const std::string kEarlier = "earlier report\r\n";

bool have_strace() {
  return ::access("/usr/bin/strace", X_OK) == 0;
}

// Waits until the file holds `text` (the child got that far), for at most five seconds.
bool wait_for_text(const std::filesystem::path& file, const std::string& text) {
  for (int k = 0; k < 500; ++k) {
    if (read_file(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Two runs in one folder: the second finds the report held and ends before its banner with 5,
// touching nothing; the first writes one whole report.
TEST(Faults, SecondRunInTheSameFolderEndsWith5) {
  TempDir dir;
  Child first = start(dir.path(), (dir.path() / "first.console").string());
  ASSERT_TRUE(wait_for_text(dir.path() / "first.console", "(")) << "the first run did not start";
  write_file(dir.path() / "second.txt", example_answers("medium_6km_steel"));
  ProgramRun second = run_program(dir.path(), "", with_args({"--answers", "second.txt"}));
  EXPECT_EQ(second.exit_code, 5);
  EXPECT_EQ(second.console.rfind("Runtime error 5 at $", 0), 0u) << second.console;
  EXPECT_NE(second.errors.find("kavrel.out"), std::string::npos) << second.errors;
  feed(first, kAnswers);
  EXPECT_EQ(wait_for(first), 0);
  EXPECT_EQ(read_file(dir.path() / "kavrel.out"), kComplete);
}

// The new report is written over the earlier one and the file cut to it: of an earlier report
// longer than the new one nothing is left after it, of a shorter one nothing shows through.
TEST(Faults, EarlierReportOfAnyLengthIsReplacedWhole) {
  for (const std::string& earlier :
       {kComplete + kComplete, kComplete.substr(0, kComplete.size() - 1), kEarlier}) {
    SCOPED_TRACE(earlier.size());
    TempDir dir;
    write_file(dir.path() / "kavrel.out", earlier);
    ProgramRun r = run_program(dir.path(), kAnswers);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.report, kComplete);
  }
}

// A file-size limit below the report's size: no SIGXFSZ, code 101, and an empty file rather than
// the 4096 bytes that fit.
TEST(Faults, FileSizeLimitIs101AndNoHalfReport) {
  TempDir dir;
  ProgramRun r = run_program(dir.path(), kAnswers, through_shell("ulimit -f 4"));
  EXPECT_EQ(r.exit_code, 101);
  EXPECT_EQ(r.report, "");
  EXPECT_NE(r.errors.find("kavrel.out"), std::string::npos);
}

// A non-blocking standard input that has nothing yet is waited for, at the first answer and at
// the final Enter alike.
TEST(Faults, NonBlockingInputIsWaitedFor) {
  TempDir dir;
  Child c = start(dir.path(), (dir.path() / "console").string(), true);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(::write(c.input, kAnswers.data(), kAnswers.size()),
            static_cast<ssize_t>(kAnswers.size()));
  ASSERT_TRUE(wait_for_text(dir.path() / "console", "Nnad="));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  feed(c, "\n");
  EXPECT_EQ(wait_for(c), 0);
  EXPECT_EQ(read_file(dir.path() / "kavrel.out"), kComplete);
}

// A report that is a FIFO nobody reads is a device that is not ready, at once.
TEST(Faults, ReportFifoWithoutReaderIs152) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "kavrel.out").c_str(), 0644), 0);
  RunOptions o;
  o.wrapper = {"timeout", "10"};  // 124 if the open hangs
  ProgramRun r = run_program(dir.path(), kAnswers, o);
  EXPECT_EQ(r.exit_code, 152);
  EXPECT_EQ(r.console.rfind("Runtime error 152 at $", 0), 0u) << r.console;
}

// In a sticky folder that everybody may write to, a link that belongs neither to the folder's
// owner nor to the caller is refused (5) and its target untouched; one of the caller's own is
// followed, as everywhere else.
TEST(Faults, ForeignLinkInAStickyFolderIsNotFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to give a link to another user";
  TempDir dir;
  const auto shared = dir.path() / "shared";
  std::filesystem::create_directory(shared);
  ::chmod(shared.c_str(), 01777);
  const auto target = dir.path() / "target";
  write_file(target, "target\n");
  std::filesystem::create_symlink(target, shared / "kavrel.out");
  ASSERT_EQ(::lchown((shared / "kavrel.out").c_str(), 65534, 65534), 0);
  ProgramRun r = run_program(shared, kAnswers);
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_EQ(read_file(target), "target\n");
  EXPECT_NE(r.errors.find("kavrel.out"), std::string::npos);

  ASSERT_EQ(::lchown((shared / "kavrel.out").c_str(), 0, 0), 0);
  r = run_program(shared, kAnswers);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(read_file(target), kComplete);
}

// Memory that runs out ends the run with the run-time error 203, never with a signal, and keeps
// the earlier report. Where exactly memory runs out depends on the build, so a range of limits
// on the data segment is tried: every run must end in 203 or complete, and some must end in 203.
// With an option the command line's parser and its static objects take part as well.
TEST(Faults, MemoryRunningOutIs203) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own memory needs no limit on the data segment";
#endif
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"--cp866"}}) {
    SCOPED_TRACE(args.empty() ? "the classic start" : args[0]);
    // A run's heap fits in the first piece that malloc asks of the system, which it pads by
    // 128 KiB: a limit on the data segment would then stop the start or nothing. Without the pad
    // each growth of the heap is asked for, so some limits fall within the run.
    int out_of_memory = 0;
    for (int kib = 100; kib <= 1000; kib += 2) {
      SCOPED_TRACE(kib);
      TempDir dir;
      write_file(dir.path() / "kavrel.out", kEarlier);
      RunOptions o = through_shell("ulimit -d " + std::to_string(kib) +
                                   "; export GLIBC_TUNABLES=glibc.malloc.top_pad=0");
      o.args = args;
      ProgramRun r = run_program(dir.path(), kAnswers, o);
      // Too little even to start: the loader fails (127), or the kernel cannot map a static
      // program and ends it by SIGSEGV before its first instruction. Neither wrote anything. An
      // abort (SIGABRT) is a failure of the program's own start-up and is not skipped.
      if (r.console.empty() && (r.exit_code == 127 || r.exit_code == 1000 + SIGSEGV)) continue;
      ASSERT_TRUE(r.exit_code == 0 || r.exit_code == 203) << r.exit_code << r.console;
      if (r.exit_code == 203) {
        ++out_of_memory;
        EXPECT_NE(r.console.find("Runtime error 203 at $"), std::string::npos);
        // Before the report began, the earlier one is kept; a report begun is emptied, as on any
        // failure while writing it. Never a part of one.
        EXPECT_TRUE(r.report == kEarlier || r.report == std::string())
            << r.report.value_or("(none)");
      } else {
        EXPECT_EQ(r.report, kComplete);
      }
    }
    EXPECT_GT(out_of_memory, 0);
  }
}

// ---------------------------------------------------------------------------------------------
// The fault matrix: one system call of a run failed at a time, by strace.

enum class Report { kKept, kEmptied, kWhole };

struct Fault {
  std::string name;
  std::vector<std::string> strace;  // strace's options for the fault
  int code;
  Report report;
};

// The system calls of a fault-free run, in order: name, descriptor (or path for openat), result.
struct Call {
  std::string name;
  std::string arg;
  std::string result;
};

std::vector<Call> calls_of_a_run(const std::filesystem::path& dir) {
  const auto trace = dir / ".trace";
  RunOptions o;
  o.wrapper = {"strace", "-o", trace.string(), "-e", "trace=write,read,close,openat"};
  write_file(dir / "kavrel.out", kEarlier);
  run_program(dir, kAnswers, o);
  std::vector<Call> calls;
  std::istringstream lines(read_file(trace));
  const std::regex call(R"re(^(write|read|close|openat)\(([^,)]*)(, "([^"]*)")?.*= (-?\d+))re");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_search(line, m, call)) continue;
    calls.push_back({m[1], m[1] == "openat" ? m[4].str() : m[2].str(), m[5]});
  }
  return calls;
}

// The n-th (1-based) call of `name` among `calls` that satisfies `pick`.
template <class Pick>
int nth(const std::vector<Call>& calls, const std::string& name, Pick pick) {
  int n = 0;
  for (const Call& c : calls) {
    if (c.name != name) continue;
    ++n;
    if (pick(c)) return n;
  }
  return 0;
}

std::vector<Fault> fault_matrix(const std::vector<Call>& calls) {
  std::vector<Fault> faults;
  std::string report_fd;
  for (const Call& c : calls)
    if (c.name == "openat" && c.arg == "kavrel.out") report_fd = c.result;
  EXPECT_NE(report_fd, "") << "the calibration run did not open the report";
  int writes = 0;
  bool report_written = false;
  const std::pair<const char*, int> write_errors[] = {
      {"ENOSPC", 101}, {"EIO", 101}, {"EPIPE", 109}};
  for (const Call& c : calls) {
    if (c.name != "write") continue;
    ++writes;
    // The console and the report are the program's; any other write is a runtime's own (the
    // sanitizers write to descriptors of their own).
    if (c.arg != "1" && c.arg != report_fd) continue;
    const bool to_report = c.arg == report_fd;
    report_written = report_written || to_report;
    for (const auto& [err, code] : write_errors) {
      faults.push_back(
          {"write " + std::to_string(writes) + " (fd " + c.arg + ") " + err,
           {"-e", "trace=write", "-e",
            "inject=write:error=" + std::string(err) + ":when=" + std::to_string(writes)},
           code,
           // A failed report write empties the file; before it the earlier one stays.
           report_written ? Report::kEmptied : Report::kKept});
    }
  }
  EXPECT_TRUE(report_written) << "the calibration run did not write the report";
  const std::pair<const char*, int> open_errors[] = {
      {"ENOENT", 3},      {"ENOTDIR", 3}, {"ELOOP", 3},   {"ENAMETOOLONG", 3}, {"EMFILE", 4},
      {"ENFILE", 4},      {"EACCES", 5},  {"EPERM", 5},   {"EISDIR", 5},       {"ETXTBSY", 5},
      {"EEXIST", 5},      {"EBUSY", 5},   {"EBADF", 6},   {"ENOSPC", 101},     {"EDQUOT", 101},
      {"EFBIG", 101},     {"EIO", 101},   {"EROFS", 150}, {"ENXIO", 152},      {"ENODEV", 152},
      {"ENOMEDIUM", 152}, {"EINVAL", 199}};
  for (const auto& [err, code] : open_errors) {
    faults.push_back({std::string("open of the report ") + err,
                      {"-P", "kavrel.out", "-e", "trace=openat", "-e",
                       "inject=openat:error=" + std::string(err)},
                      code,
                      Report::kKept});
  }
  const int first_read = nth(calls, "read", [](const Call& c) { return c.arg == "0"; });
  EXPECT_GT(first_read, 0);
  const std::string when = ":when=" + std::to_string(first_read);
  faults.push_back({"first read EIO",
                    {"-e", "trace=read", "-e", "inject=read:error=EIO" + when},
                    100,
                    Report::kKept});
  // EAGAIN is a descriptor that is not ready yet: waited for, and the run completes.
  faults.push_back({"first read EAGAIN",
                    {"-e", "trace=read", "-e", "inject=read:error=EAGAIN" + when},
                    0,
                    Report::kWhole});
  // The descriptor's number may have served the folder's check before: the close that counts is
  // the first after the report's open.
  int report_close = 0, closes = 0;
  bool opened = false;
  for (const Call& c : calls) {
    if (c.name == "openat" && c.arg == "kavrel.out") opened = true;
    if (c.name != "close") continue;
    ++closes;
    if (opened && c.arg == report_fd && report_close == 0) report_close = closes;
  }
  EXPECT_GT(report_close, 0);
  // The bytes reached the file before its close failed; the failure is still reported.
  faults.push_back(
      {"close of the report EIO",
       {"-e", "trace=close", "-e", "inject=close:error=EIO:when=" + std::to_string(report_close)},
       101,
       Report::kWhole});
  return faults;
}

TEST(FaultMatrix, EveryFailureEndsWithItsCodeAndAWholeOrEarlierReport) {
  if (!have_strace()) {
    if (in_ci()) FAIL() << "strace is missing (Debian's strace; tools/install-packages.sh)";
    GTEST_SKIP() << "strace is missing: install Debian's strace to run the fault matrix";
  }
#if defined(__SANITIZE_ADDRESS__)
  ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // the leak checker cannot run under ptrace
#endif
  TempDir calibration;
  const std::vector<Call> calls = calls_of_a_run(calibration.path());
  const std::vector<Fault> faults = fault_matrix(calls);
  int failed = 0;
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    TempDir dir;
    write_file(dir.path() / "kavrel.out", kEarlier);
    RunOptions o;
    o.wrapper = {"strace", "-o", "/dev/null"};
    o.wrapper.insert(o.wrapper.end(), f.strace.begin(), f.strace.end());
    ProgramRun r = run_program(dir.path(), kAnswers, o);
    const std::string want = f.report == Report::kKept      ? kEarlier
                             : f.report == Report::kEmptied ? ""
                                                            : kComplete;
    EXPECT_EQ(r.exit_code, f.code);
    EXPECT_EQ(r.report, want);
    if (r.exit_code == 0 && f.code != 0) ADD_FAILURE() << "a failure reported as success";
    failed += r.exit_code != f.code || r.report != want;
  }
  std::cout << faults.size() << " faults injected, " << faults.size() - failed
            << " ended as promised\n";
}

}  // namespace

}  // namespace gustlife
