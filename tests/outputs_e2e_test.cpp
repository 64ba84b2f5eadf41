// Every output file of the program under the report's rules, tried as a hostile user of a shared
// machine would: devices, FIFOs, own and foreign links (last part and mid-path), read-only targets,
// planted temporary names, a table that is also an input; formula cells and bytes that are not
// UTF-8 in the CSV; huge, endless and FIFO answer files; full disks and signals in the middle of a
// batch; hostile requests to gustlife-figures.
//
// GUSTLIFE_UNDER_TEST=/path/to/gustlife runs the same table against another build.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support.h"

namespace gustlife {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;  // NOLINT(google-build-using-namespace)

constexpr uid_t kOtherUser = 4242;  // a user id that owns nothing on the machine
constexpr std::string_view kPrecious = "precious bytes of another file\n";

std::string exe() {
  const char* alt = std::getenv("GUSTLIFE_UNDER_TEST");
  return alt && *alt ? alt : GUSTLIFE_EXE;
}

std::string figures_exe() {
  const char* alt = std::getenv("GUSTLIFE_FIGURES_UNDER_TEST");
  return alt && *alt ? alt : GUSTLIFE_FIGURES_EXE;
}

// A run that takes longer than this hangs: it is killed (code 1009).
constexpr auto kHang = std::chrono::seconds(20);

// Starts `words` with the file actions and waits at most kHang: as spawn_and_wait. The program
// runs in a UTF-8 locale whatever the caller's, since the tests read its messages as UTF-8.
int spawn_bounded(std::vector<std::string> words, const posix_spawn_file_actions_t& fa) {
  std::vector<char*> argv = pointers_to(words);
  std::vector<std::string> env = utf8_locale_environment();
  std::vector<char*> envp = pointers_to(env);
  pid_t pid;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) return -1;
  int status = 0;
  const auto until = std::chrono::steady_clock::now() + kHang;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

struct Outcome {
  int code = -1;  // 1000 + the signal when one ended the run
  std::string out, err;
};

// Runs the program in `dir` with `args`, standard input from /dev/null.
// With `raw`, args[0] is the program to start (a shell around it).
Outcome run_in(const fs::path& dir, std::vector<std::string> args, bool raw = false) {
  const fs::path out = dir / ".out", err = dir / ".err";
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
  if (!raw) args.insert(args.begin(), exe());
  Outcome o;
  o.code = spawn_bounded(args, fa);
  posix_spawn_file_actions_destroy(&fa);
  o.out = read_file(out);
  o.err = read_file(err);
  fs::remove(out);
  fs::remove(err);
  return o;
}

// The temporaries an output left behind anywhere under `dir`.
std::vector<std::string> leftovers(const fs::path& dir) {
  std::vector<std::string> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(".gustlife-", 0) == 0) found.push_back(name);
  }
  return found;
}

bool is_root() {
  return ::geteuid() == 0;
}

// A folder like /tmp: sticky, everybody may write.
void make_shared_folder(const fs::path& p) {
  fs::create_directories(p);
  ::chmod(p.c_str(), 01777);
}

// A symbolic link `link` to `target` that belongs to another user (needs root).
void plant_foreign_link(const fs::path& target, const fs::path& link) {
  fs::create_symlink(target, link);
  ASSERT_EQ(::lchown(link.c_str(), kOtherUser, kOtherUser), 0);
}

fs::file_type type_of(const fs::path& p) {
  return fs::symlink_status(p).type();
}

// ---------------------------------------------------------------------------------------------
// Output files: one row per writer and hostile target.

enum class Writer { kPage, kFigures, kCsv, kJson, kReports, kReport, kVariants };

struct OutputCase {
  const char* name;
  Writer writer;
  bool needs_root;
  // Builds the fixture in the folder; returns the value of the writer's option.
  std::function<std::string(const fs::path&)> setup;
  int code;
  const char* says;  // a part of standard error, "" for none
  // What must hold afterwards.
  std::function<void(const fs::path&)> holds;
};

std::vector<std::string> command(Writer w, const std::string& target) {
  switch (w) {
    case Writer::kPage:
      return {"-i", "ex.txt", "--html", target};
    case Writer::kFigures:
      return {"-i", "ex.txt", "--figures", target};
    case Writer::kCsv:
      return {"batch", "--csv", target, "--", "ex.txt"};
    case Writer::kJson:
      return {"batch", "--json", target, "--", "ex.txt"};
    case Writer::kReports:
      return {"batch", "--reports", target, "--", "ex.txt"};
    case Writer::kReport:
      return {"-i", "ex.txt", "-o", target};
    case Writer::kVariants:
      // --force: the file rules are under test, not the refusal of an earlier class
      return {"variants", "--count", "2", "--seed", "1", "--dir", target, "--force"};
  }
  return {};
}

void victim_unchanged(const fs::path& victim) {
  EXPECT_EQ(type_of(victim), fs::file_type::regular) << victim;
  EXPECT_EQ(read_file(victim), kPrecious) << victim << " was written";
}

std::string make_victim(const fs::path& p) {
  write_file(p, std::string(kPrecious));
  return p.string();
}

// In a shared folder, `name` is another user's link to the victim's file.
std::function<std::string(const fs::path&)> foreign_link_in_shared(const std::string& name) {
  return [name](const fs::path& d) {
    make_shared_folder(d / "share");
    plant_foreign_link(make_victim(d / "victim"), d / "share" / name);
    return "share/" + name;
  };
}

// In a shared folder, "sub" is another user's link to the victim's folder, and the output goes
// to share/sub/NAME.
std::function<std::string(const fs::path&)> foreign_folder_link(const std::string& name) {
  return [name](const fs::path& d) {
    make_shared_folder(d / "share");
    fs::create_directory(d / "victims");
    make_victim(d / "victims" / name);
    plant_foreign_link(d / "victims", d / "share" / "sub");
    return "share/sub/" + name;
  };
}

const auto kVictimHeld = [](const fs::path& d) { victim_unchanged(d / "victim"); };

// A shared folder holding another user's link where a writer's temporary `part` would go.
std::function<std::string(const fs::path&)> planted_part(const std::string& part) {
  return [part](const fs::path& d) {
    make_shared_folder(d / "share");
    fs::create_directory(d / "share" / "figs");
    ::chmod((d / "share" / "figs").c_str(), 01777);
    plant_foreign_link(make_victim(d / "victim"), d / "share" / part);
    const std::string target = part.substr(0, part.size() - std::string(".part").size());
    return "share/" + (target.find('/') == std::string::npos ? target : "figs");
  };
}

const auto kWrittenThroughLink = [](const fs::path& d) {
  EXPECT_EQ(type_of(d / "out"), fs::file_type::symlink);
  EXPECT_NE(read_file(d / "mine"), kPrecious);
  EXPECT_GT(fs::file_size(d / "mine"), 100u);
};

std::vector<OutputCase> output_cases() {
  const auto device = [](const fs::path& d) {
    EXPECT_EQ(::mknod((d / "mynull").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    return std::string("mynull");
  };
  const auto still_device = [](const fs::path& d) {
    EXPECT_EQ(type_of(d / "mynull"), fs::file_type::character);
  };
  const auto fifo = [](const fs::path& d) {
    EXPECT_EQ(::mkfifo((d / "ff").c_str(), 0644), 0);
    return std::string("ff");
  };
  const auto still_fifo = [](const fs::path& d) {
    EXPECT_EQ(type_of(d / "ff"), fs::file_type::fifo);
  };
  const auto full = [](const fs::path& d) {
    fs::create_symlink("/dev/full", d / "full");
    return std::string("full");
  };
  const auto read_only = [](const fs::path& d) {
    make_victim(d / "victim");
    ::chmod((d / "victim").c_str(), 0444);
    return std::string("victim");
  };
  const auto read_only_held = [](const fs::path& d) {
    victim_unchanged(d / "victim");
    EXPECT_EQ(fs::status(d / "victim").permissions(), fs::perms(0444));
  };
  const auto own_link = [](const fs::path& d) {
    make_victim(d / "mine");
    fs::create_symlink("mine", d / "out");
    return std::string("out");
  };
  const auto mode_kept = [](const fs::path& d) {
    make_victim(d / "page.html");
    ::chmod((d / "page.html").c_str(), 0640);
    return std::string("page.html");
  };
  const auto reports_read_only = [](const fs::path& d) {
    fs::create_directory(d / "rep");
    make_victim(d / "rep" / "ex.kavrel.out");
    ::chmod((d / "rep" / "ex.kavrel.out").c_str(), 0444);
    return std::string("rep");
  };
  const auto reports_foreign = [](const fs::path& d) {
    make_shared_folder(d / "rep");
    plant_foreign_link(make_victim(d / "victim"), d / "rep" / "ex.kavrel.out");
    return std::string("rep");
  };
  const auto dangling_reports = [](const fs::path& d) {
    fs::create_symlink("nowhere", d / "rep");
    return std::string("rep");
  };
  const auto reports_file = [](const fs::path& d) {
    make_victim(d / "victim");
    return std::string("victim");
  };
  return {
      {"page to a device", Writer::kPage, true, device, 0, "", still_device},
      {"table to a device", Writer::kCsv, true, device, 0, "", still_device},
      {"page to a FIFO nobody reads", Writer::kPage, false, fifo, 1, "устройство не готово",
       still_fifo},
      {"table to a FIFO nobody reads", Writer::kCsv, false, fifo, 152, "устройство не готово",
       still_fifo},
      {"JSON to /dev/full", Writer::kJson, false, full, 101, "диск заполнен",
       [](const fs::path& d) { EXPECT_EQ(type_of(d / "full"), fs::file_type::symlink); }},
      {"page over a read-only file", Writer::kPage, false, read_only, 1, "только для чтения",
       read_only_held},
      {"table over a read-only file", Writer::kCsv, false, read_only, 5, "только для чтения",
       read_only_held},
      {"a batch report over a read-only file", Writer::kReports, false, reports_read_only, 1,
       "rep/ex.kavrel.out", [](const fs::path& d) { victim_unchanged(d / "rep/ex.kavrel.out"); }},
      {"page through an own link", Writer::kPage, false, own_link, 0, "", kWrittenThroughLink},
      {"table through an own link", Writer::kCsv, false, own_link, 0, "", kWrittenThroughLink},
      {"page through another's link in a shared folder", Writer::kPage, true,
       foreign_link_in_shared("page.html"), 1, "чужого пользователя", kVictimHeld},
      {"table through another's link in a shared folder", Writer::kCsv, true,
       foreign_link_in_shared("flights.csv"), 5, "чужого пользователя", kVictimHeld},
      {"JSON through another's link in a shared folder", Writer::kJson, true,
       foreign_link_in_shared("flights.json"), 5, "чужого пользователя", kVictimHeld},
      {"a batch report through another's link", Writer::kReports, true, reports_foreign, 1,
       "чужого пользователя", kVictimHeld},
      {"report through another's folder link mid-path", Writer::kReport, true,
       foreign_folder_link("kavrel.out"), 5, "чужого пользователя",
       [](const fs::path& d) { victim_unchanged(d / "victims/kavrel.out"); }},
      {"table through another's folder link mid-path", Writer::kCsv, true,
       foreign_folder_link("t.csv"), 5, "чужого пользователя",
       [](const fs::path& d) { victim_unchanged(d / "victims/t.csv"); }},
      {"page beside a planted page.html.part", Writer::kPage, true, planted_part("page.html.part"),
       0, "", kVictimHeld},
      {"figures beside a planted profile.svg.part", Writer::kFigures, true,
       planted_part("figs/profile.svg.part"), 0, "", kVictimHeld},
      {"page over a 0640 file keeps its mode", Writer::kPage, false, mode_kept, 0, "",
       [](const fs::path& d) {
         EXPECT_EQ(fs::status(d / "page.html").permissions(), fs::perms(0640));
       }},
      {"a dangling own reports link makes what it names", Writer::kReports, false, dangling_reports,
       0, "",
       [](const fs::path& d) { EXPECT_TRUE(fs::is_regular_file(d / "nowhere/ex.kavrel.out")); }},
      {"a reports folder that is a file", Writer::kReports, false, reports_file, 3,
       "часть пути не является папкой", kVictimHeld},
      {"variants through another's folder link mid-path", Writer::kVariants, true,
       [](const fs::path& d) {
         make_shared_folder(d / "share");
         fs::create_directory(d / "victims");
         plant_foreign_link(d / "victims", d / "share" / "sub");
         return std::string("share/sub/class");
       },
       5, "чужого пользователя",
       [](const fs::path& d) { EXPECT_TRUE(fs::is_empty(d / "victims")); }},
      {"variants over a read-only key", Writer::kVariants, false,
       [](const fs::path& d) {  // the key is kept beside the folder handed out
         fs::create_directory(d / "class-key");
         make_victim(d / "class-key/key.csv");
         ::chmod((d / "class-key/key.csv").c_str(), 0444);
         return std::string("class");
       },
       5, "только для чтения",
       [](const fs::path& d) { victim_unchanged(d / "class-key/key.csv"); }},
  };
}

TEST(Outputs, EveryWriterHoldsTheReportsRules) {
  for (const OutputCase& c : output_cases()) {
    SCOPED_TRACE(c.name);
    if (c.needs_root && !is_root()) continue;
    TempDir dir;
    write_file(dir.path() / "ex.txt", example_answers("cruise_12km"));
    const std::string target = c.setup(dir.path());
    const Outcome o = run_in(dir.path(), command(c.writer, target));
    EXPECT_EQ(o.code, c.code) << o.err;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    c.holds(dir.path());
    EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
  }
}

TEST(Outputs, ATableThatIsAlsoAnInputIsRefused) {
  TempDir dir;
  write_file(dir.path() / "ivanov.txt", example_answers("cruise_12km"));
  const Outcome o = run_in(dir.path(), {"batch", "--csv", "ivanov.txt", "--", "ivanov.txt"});
  EXPECT_EQ(o.code, 64);
  EXPECT_NE(o.err.find("файл ответов"), std::string::npos) << o.err;
  EXPECT_EQ(read_file(dir.path() / "ivanov.txt"), example_answers("cruise_12km"));
}

TEST(Outputs, AFlightNamedDotDotStaysInTheReportsFolder) {
  TempDir dir;
  write_file(dir.path() / "...txt", example_answers("cruise_12km"));
  fs::create_directory(dir.path() / "rep");
  const Outcome o = run_in(dir.path(), {"batch", "--reports", "rep/in", "--", "...txt"});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "rep/in/answers.kavrel.out"));
  EXPECT_FALSE(fs::exists(dir.path() / "rep/..kavrel.out"));
}

// ---------------------------------------------------------------------------------------------
// The CSV as a spreadsheet opens it.

struct CellCase {
  const char* answer;  // the name (answer 1)
  const char* cell;    // its CSV cell
};

TEST(Outputs, FormulaCellsAreNeutralisedAndNumbersStayNumbers) {
  const CellCase cases[] = {
      {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"+1+1", "'+1+1"},
      {"-1+1", "'-1+1"},
      {"'quoted", "''quoted"},
      {"-12.5", "-12.5"},
      {"Ivanov", "Ivanov"},
      {"a,b", "\"a,b\""},
  };
  TempDir dir;
  std::vector<std::string> args = {"batch", "-u", "--"};
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string file = "f" + std::to_string(i) + ".txt";
    write_file(dir.path() / file, with_answer(example_answers("cruise_12km"), 1, cases[i].answer));
    args.push_back(file);
  }
  const Outcome o = run_in(dir.path(), args);
  ASSERT_EQ(o.code, 0) << o.err;
  std::vector<std::string> rows;
  for (std::size_t at = o.out.find('\n') + 1; at < o.out.size(); at = o.out.find('\n', at) + 1)
    rows.push_back(o.out.substr(at, o.out.find('\n', at) - at));
  ASSERT_EQ(rows.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string expected = "f" + std::to_string(i) + ".txt," + cases[i].cell + ",";
    EXPECT_EQ(rows[i].substr(0, expected.size()), expected) << rows[i];
  }
}

TEST(Outputs, FileNamesThatAreNotUtf8BecomeReplacementCharacters) {
  TempDir dir;
  const std::string odd =
      "a\xff"
      "b\x1b"
      "c.txt";
  write_file(dir.path() / odd, example_answers("cruise_12km"));
  write_file(dir.path() / "=1+1.txt", example_answers("cruise_12km"));
  const Outcome o = run_in(dir.path(), {"batch", "--", odd, "=1+1.txt"});
  ASSERT_EQ(o.code, 0) << o.err;
  EXPECT_NE(o.out.find("\na\xEF\xBF\xBD"
                       "b\xEF\xBF\xBD"
                       "c.txt,"),
            std::string::npos)
      << o.out;
  EXPECT_NE(o.out.find("\n'=1+1.txt,"), std::string::npos);
  EXPECT_EQ(o.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(o.out.find('\xff'), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// Answer files that would stop a batch.

TEST(Outputs, HugeEndlessAndFifoAnswerFilesNeverStopTheBatch) {
  TempDir dir;
  write_file(dir.path() / "good.txt", example_answers("cruise_12km"));
  {
    // A sparse 100 GB file of zero bytes: only its first mebibyte is read.
    const int fd = ::open((dir.path() / "sparse.txt").c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_EQ(::ftruncate(fd, 100LL << 30), 0);
    ::close(fd);
  }
  ASSERT_EQ(::mkfifo((dir.path() / "fifo.txt").c_str(), 0644), 0);
  const Outcome o =
      run_in(dir.path(), {"batch", "--", "sparse.txt", "/dev/zero", "fifo.txt", "good.txt"});
  EXPECT_EQ(o.code, 1) << o.err;
  EXPECT_NE(o.out.find("sparse.txt,,,,"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("не найдены в первых 1048576 байтах"), std::string::npos) << o.out;
  EXPECT_NE(o.out.find("/dev/zero,,,,"), std::string::npos);
  EXPECT_NE(o.out.find("fifo.txt,,,,"), std::string::npos);
  EXPECT_NE(o.out.find("good.txt,Petrova"), std::string::npos) << o.out;
  EXPECT_EQ(o.out.find("Runtime error"), std::string::npos);
}

TEST(Outputs, AFifoAnswerFileOfTheClassicRunDoesNotHang) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir.path() / "fifo.txt").c_str(), 0644), 0);
  const Outcome o = run_in(dir.path(), {"-i", "fifo.txt"});
  EXPECT_EQ(o.code, 106);
}

// ---------------------------------------------------------------------------------------------
// Full disks and signals: a table or a report is whole or absent.

// A batch of `n` copies of the example, for reports and tables of some size.
std::vector<std::string> many_files(const fs::path& dir, int n) {
  std::vector<std::string> files;
  const std::string answers = example_answers("cruise_12km");
  for (int i = 0; i < n; ++i) {
    files.push_back("in/f" + std::to_string(i) + ".txt");
    fs::create_directories(dir / "in");
    write_file(dir / files.back(), answers);
  }
  return files;
}

// Every report in `folder` is the whole classic report.
void reports_whole(const fs::path& folder, const std::string& classic) {
  for (const auto& e : fs::directory_iterator(folder))
    EXPECT_EQ(read_file(e.path()), classic) << e.path();
}

TEST(Outputs, AFullDiskLeavesNoHalfTableAndNoHalfReport) {
  if (!is_root()) GTEST_SKIP() << "mounting a small tmpfs needs root";
  TempDir dir;
  const std::vector<std::string> files = many_files(dir.path(), 300);
  TempDir classic_dir;
  write_file(classic_dir.path() / "ex.txt", example_answers("cruise_12km"));
  ASSERT_EQ(run_in(classic_dir.path(), {"-i", "ex.txt"}).code, 0);
  const std::string classic = read_file(classic_dir.path() / "kavrel.out");
  const fs::path disk = dir.path() / "disk";
  fs::create_directory(disk);
  // 300 reports of 5 kB and their tables do not fit in 512 kB.
  if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=512k") != 0)
    GTEST_SKIP() << "no tmpfs could be mounted here";
  std::vector<std::string> args = {"batch",  "-j",          "4",         "--csv",    "disk/t.csv",
                                   "--json", "disk/t.json", "--reports", "disk/rep", "--"};
  args.insert(args.end(), files.begin(), files.end());
  const Outcome o = run_in(dir.path(), args);
  EXPECT_EQ(o.code, 101) << o.err;
  EXPECT_NE(o.err.find("диск заполнен"), std::string::npos) << o.err;
  EXPECT_FALSE(fs::exists(disk / "t.csv"));
  EXPECT_FALSE(fs::exists(disk / "t.json"));
  reports_whole(disk / "rep", classic);
  EXPECT_EQ(leftovers(disk), std::vector<std::string>{});
  ::umount2(disk.c_str(), MNT_DETACH);
}

// The tables in files, or the CSV on standard output where what was written stays and the line
// that ends it says that it is unfinished.
TEST(Outputs, ASignalInTheMiddleOfABatchLeavesNoTableThatLooksComplete) {
  for (const bool to_output : {false, true}) {
    for (const int sig : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::to_string(sig) + (to_output ? ", the CSV on standard output" : ""));
      TempDir dir;
      const std::vector<std::string> files = many_files(dir.path(), 2000);
      write_file(dir.path() / "ex.txt", example_answers("cruise_12km"));
      ASSERT_EQ(run_in(dir.path(), {"-i", "ex.txt", "-o", "classic.out"}).code, 0);
      const std::string classic = read_file(dir.path() / "classic.out");
      write_file(dir.path() / "t.csv", "the earlier table\n");
      std::vector<std::string> words = {exe(),    "batch",  "-j",        "2",
                                        "--json", "t.json", "--reports", "rep"};
      if (!to_output) words.insert(words.end(), {"--csv", "t.csv"});
      words.push_back("--");
      words.insert(words.end(), files.begin(), files.end());
      posix_spawn_file_actions_t fa;
      posix_spawn_file_actions_init(&fa);
      posix_spawn_file_actions_addopen(&fa, 1, (dir.path() / ".out").c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_addopen(&fa, 2, (dir.path() / ".err").c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
      posix_spawn_file_actions_addchdir_np(&fa, dir.path().c_str());
      // A test run in the background may have SIGINT ignored, which the batch would inherit.
      posix_spawnattr_t attributes;
      posix_spawnattr_init(&attributes);
      sigset_t defaults;
      sigemptyset(&defaults);
      sigaddset(&defaults, sig);
      posix_spawnattr_setsigdefault(&attributes, &defaults);
      posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
      std::vector<char*> argv = pointers_to(words);
      std::vector<std::string> env = utf8_locale_environment();  // its message is read as UTF-8
      std::vector<char*> envp = pointers_to(env);
      pid_t pid = 0;
      ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, &attributes, argv.data(), envp.data()), 0);
      posix_spawn_file_actions_destroy(&fa);
      posix_spawnattr_destroy(&attributes);
      // Once some reports are there, the batch is in its middle.
      for (int i = 0; i < 400 && (!fs::exists(dir.path() / "rep") ||
                                  std::distance(fs::directory_iterator(dir.path() / "rep"),
                                                fs::directory_iterator()) < 20);
           ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ::kill(pid, sig);
      int status = 0;
      ::waitpid(pid, &status, 0);
      ASSERT_TRUE(WIFSIGNALED(status)) << "the batch ended by itself before the signal";
      EXPECT_EQ(WTERMSIG(status), sig);
      const std::string said = "прервано сигналом " + std::to_string(sig);
      EXPECT_NE(read_file(dir.path() / ".err").find(said), std::string::npos);
      EXPECT_EQ(read_file(dir.path() / "t.csv"), "the earlier table\n");
      EXPECT_FALSE(fs::exists(dir.path() / "t.json"));
      const std::string out = read_file(dir.path() / ".out");
      if (to_output) {
        // The rows that reached it (none while they are gathered for the first write), then
        // the line.
        const std::string last = "gustlife: " + said + " - таблица не закончена\n";
        ASSERT_GE(out.size(), last.size()) << out;
        EXPECT_EQ(out.substr(out.size() - last.size()), last);
        const std::string rows = out.substr(0, out.size() - last.size());
        if (!rows.empty()) {
          EXPECT_EQ(rows.rfind("file,NAME,", 0), 0u);
          EXPECT_EQ(rows.back(), '\n');
        }
      } else {
        EXPECT_EQ(out, "");
      }
      reports_whole(dir.path() / "rep", classic);
      fs::remove(dir.path() / ".out");
      fs::remove(dir.path() / ".err");
      EXPECT_EQ(leftovers(dir.path()), std::vector<std::string>{});
    }
  }
}

// ---------------------------------------------------------------------------------------------
// gustlife-figures takes only what gustlife would send.

TEST(Outputs, HostileRequestsToTheFiguresProgramAreRefused) {
  const std::string answers =
      R"("NAME":"Ivanov","DATE":"01.03.2026","TPS":"Il-86","SKR":300,"CYA":5.2,"GO0":160,)"
      R"("GOK":110,"HC":12,"VC":850,"TNAB":0.5,"TKR":4,"TCN":0.6,"NNAD":4,"NYEXP":2.5,)"
      R"("KEF":3.5,"SN1":100)";
  const auto request = [&](const std::string& name, const std::string& prm,
                           const std::string& extra = "") {
    return R"({"figures":"out","html":null,"utf8":true,"flights":[{"name":)" + name +
           R"(,"answers":{)" + answers + R"(,"PRM":)" + prm + extra + "}}]}";
  };
  const struct {
    const char* what;
    std::string json;
  } cases[] = {
      {"a material code beyond int", request("\"a\"", "3.7e51")},
      {"a material code beyond 32 bits", request("\"a\"", "4294967298")},
      {"a material code that is not integral", request("\"a\"", "2.7")},
      {"a boolean as a material code", request("\"a\"", "true")},
      {"a caption of 2 kB", request("\"a\"", "3", ",\"NAME\":\"" + std::string(2000, 'x') + "\"")},
      {"a flight name with dot-dot", request("\"../../x\"", "3")},
      {"an absolute flight name", request("\"/tmp/x\"", "3")},
      {"a flight name that is dot-dot", request("\"..\"", "3")},
      {"a key gustlife never sends", request("\"a\"", "3", ",\"EXTRA\":1")},
      {"a number beyond the doubles",
       std::regex_replace(request("\"a\"", "3"), std::regex("\"SKR\":300"), "\"SKR\":1e400")},
      {"a flag that is a number", R"({"figures":"out","html":null,"utf8":1,"flights":[]})"},
      {"not JSON", "{\"figures\":"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    write_file(dir.path() / "request.json", c.json);
    const Outcome o =
        run_in(dir.path(), {"/bin/sh", "-c", "exec \"$0\" < request.json", figures_exe()}, true);
    EXPECT_EQ(o.code, 1) << o.out;
    EXPECT_NE(o.out.find("запрос не"), std::string::npos) << o.out;
    EXPECT_FALSE(fs::exists(dir.path() / "out"));
    EXPECT_FALSE(fs::exists(dir.path() / "x"));
  }
}

// Answers far outside the usual, accepted with a warning, leave some regimes without a number
// (a cruise at 1e300 km has no descent altitudes) or stretch an axis over 1e300 hours. Drawing
// one NaN, or a text's direction too short to square, stopped cairo drawing the rest of the
// figure: every text of the profile must be drawn (at least one glyph per character of the texts
// it lists in <desc>), and the regimes not shown named in a note.
TEST(Outputs, AnswersFarOutsideTheUsualStillDrawTheWholeProfile) {
  const struct {
    int question;
    const char* note;  // "" when every regime is shown
  } cases[] = {
      {8, "Не показаны режимы без числового значения: 9, 10, 11, 12, 13"},  // HC
      {11, ""},                                                             // TKR
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.question);
    TempDir dir;
    write_file(dir.path() / "ex.txt",
               with_answer(example_answers("cruise_12km"), c.question, "1e300"));
    const Outcome o = run_in(dir.path(), {"-i", "ex.txt", "--figures", "figs"});
    ASSERT_EQ(o.code, 0) << o.err;
    const std::string svg = read_file(dir.path() / "figs/profile.svg");
    const std::size_t from = svg.find("<desc>"), to = svg.find("</desc>");
    ASSERT_NE(from, std::string::npos);
    const std::string desc = svg.substr(from, to - from);
    std::size_t characters = 0, glyphs = 0;
    for (std::size_t i = 0; i < desc.size(); ++i) {
      const auto b = static_cast<unsigned char>(desc[i]);
      characters += (b & 0xC0) != 0x80 && !std::isspace(b);  // UTF-8 lead bytes
    }
    for (std::size_t at = svg.find("<use"); at != std::string::npos; at = svg.find("<use", at + 1))
      ++glyphs;
    EXPECT_GE(glyphs, characters);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    if (*c.note) {
      EXPECT_NE(desc.find(c.note), std::string::npos) << desc;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// What a run killed outright leaves, the next batch, sweep or figures run in that folder removes:
// the temporaries whose owner is gone, as the lock that it held shows; a live owner's and every
// other file stay, and the classic run touches none.

// A temporary as a run makes it, in `folder`; with `hold`, held open under its lock as a live run
// holds it: the descriptor, or -1.
int plant_temporary(const fs::path& folder, const std::string& letters, bool hold) {
  fs::create_directories(folder);
  const fs::path p = folder / (".gustlife-" + letters);
  write_file(p, "half a table");
  if (!hold) return -1;
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  return fd;
}

TEST(Outputs, TemporariesOfAKilledRunAreRemovedByTheNextOne) {
  TempDir dir;
  const std::vector<std::string> files = many_files(dir.path(), 2000);
  write_file(dir.path() / "ex.txt", example_answers("cruise_12km"));
  std::vector<std::string> words = {exe(),   "batch", "-j",        "2",   "--json", "t.json",
                                    "--csv", "t.csv", "--reports", "rep", "--"};
  words.insert(words.end(), files.begin(), files.end());
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&fa, dir.path().c_str());
  std::vector<char*> argv = pointers_to(words);
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&fa);
  // In its middle: the tables' temporaries there and some reports written.
  for (int i = 0;
       i < 2000 &&
       (leftovers(dir.path()).size() < 2 || !fs::exists(dir.path() / "rep") ||
        std::distance(fs::directory_iterator(dir.path() / "rep"), fs::directory_iterator()) < 20);
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the batch ended by itself before the signal";
  ASSERT_GE(leftovers(dir.path()).size(), 2u);  // no handler runs on SIGKILL

  // A live run's temporary, one of a run gone in the reports' folder, and files that only look
  // alike.
  const int live = plant_temporary(dir.path(), "LiveOwner123", true);
  plant_temporary(dir.path() / "rep", "GoneOwner123", false);
  write_file(dir.path() / ".gustlife-notes.txt", "mine");
  write_file(dir.path() / ".gustlife-short", "mine");

  // The classic run makes no temporary and removes none.
  const std::vector<std::string> before = leftovers(dir.path());
  ProgramRun classic = run_program(dir.path(), example_answers("cruise_12km"));
  EXPECT_EQ(classic.exit_code, 0);
  EXPECT_EQ(leftovers(dir.path()), before);

  ASSERT_EQ(
      run_in(dir.path(), {"batch", "--csv", "t.csv", "--reports", "rep", "--", files[0]}).code, 0);
  std::vector<std::string> left = leftovers(dir.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".gustlife-LiveOwner123", ".gustlife-notes.txt",
                                            ".gustlife-short"}));
  // Its owner gone, the live one goes too: the lock, not the name, decides.
  ::close(live);
  plant_temporary(dir.path() / "figs", "GoneOwner456", false);
  plant_temporary(dir.path() / "sw", "GoneOwner789", false);
  ASSERT_EQ(run_in(dir.path(), {"-i", "ex.txt", "-o", "r.out", "--figures", "figs"}).code, 0);
  ASSERT_EQ(
      run_in(dir.path(), {"sweep", "ex.txt", "--vary", "SN1=60:120:2", "--csv", "sw/t.csv"}).code,
      0);
  ASSERT_EQ(run_in(dir.path(), {"batch", "--csv", "t.csv", "--", files[0]}).code, 0);
  left = leftovers(dir.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".gustlife-notes.txt", ".gustlife-short"}));
}

}  // namespace
}  // namespace gustlife
