// Output files: the walk along the path, the temporary beside the target, the signal handler.
#include "output/system/out_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <deque>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "output/system/console.h"
#include "output/system/posix.h"

namespace gustlife::io {
namespace {

// Links followed on one path before it counts as a loop, as the kernel counts them.
constexpr int kMaxLinks = 40;
// Attempts at a fresh temporary name when one is taken.
constexpr int kNameAttempts = 16;
constexpr std::string_view kTempPrefix = ".gustlife-";
constexpr std::size_t kTempRandom = 12;  // random letters: 71 bits, not to be guessed

int open_root(bool absolute) {
  return open_retrying(AT_FDCWD, absolute ? "/" : ".", O_PATH | O_DIRECTORY);
}

// The parts of a path in order; "" stands for a trailing slash.
std::deque<std::string> parts_of(std::string_view path) {
  std::deque<std::string> parts;
  std::size_t at = 0;
  while (at <= path.size()) {
    const std::size_t slash = std::min(path.find('/', at), path.size());
    std::string part(path.substr(at, slash - at));
    if (!part.empty() && part != ".") parts.push_back(std::move(part));
    at = slash + 1;
  }
  if (!path.empty() && path.back() == '/') parts.push_back("");
  return parts;
}

bool on_proc(int dir) {
  struct statfs fs;
  return ::fstatfs(dir, &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC;
}

// ---------------------------------------------------------------------------------------------
// The temporaries that the signal handler removes: a fixed table, written before the file is
// created and cleared after it is renamed or removed, read by the handler on any thread.

constexpr int kSlots = 1024;
constexpr std::size_t kNameMax = 32;

struct Slot {
  std::atomic<int> state{0};  // 0 free, 1 taken, 2 filled (dir and name valid)
  int dir = -1;
  char name[kNameMax] = {};
};

Slot g_slots[kSlots];

// The handler runs on one thread while the others go on: a temporary created on another thread
// after the handler has looked at the slots would outlive the process. So a create and the filling
// of its slot are one section, counted while under way; the handler first says the process is
// ending, then waits for the sections under way, and no section starts after that. The ending
// signals are blocked in a thread while it is in a section, so the handler never waits for its own.
std::atomic<int> g_creating{0};
std::atomic<bool> g_ending{false};

void ending_signals(sigset_t* set) {
  sigemptyset(set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(set, sig);
}

class CreateSection {
 public:
  CreateSection() {
    sigset_t ending;
    ending_signals(&ending);
    ::pthread_sigmask(SIG_BLOCK, &ending, &old_);
    // Counted before the flag is read, and the handler sets the flag before it reads the count
    // (both sequentially consistent): either the handler waits for this section, or this
    // section sees the flag.
    g_creating.fetch_add(1);
    if (g_ending.load()) {
      // The process is ending: nothing more is created, and the signal that ends it is coming.
      g_creating.fetch_sub(1);
      ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
      for (;;) ::pause();
    }
  }
  ~CreateSection() {
    g_creating.fetch_sub(1);
    ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  CreateSection(const CreateSection&) = delete;
  CreateSection& operator=(const CreateSection&) = delete;

 private:
  sigset_t old_;
};

constexpr std::size_t kLineMax = 512;
// A line around the signal's number: on standard error, and on standard output while marked.
struct SignalLine {
  char before[kLineMax] = {};
  char after[kLineMax] = {};
  std::size_t before_len = 0, after_len = 0;

  void set(std::string_view b, std::string_view a) {
    // An empty view may hold no pointer at all, which memcpy must not be given even for 0 bytes.
    before_len = std::min(b.size(), kLineMax);
    std::copy_n(b.begin(), before_len, before);
    after_len = std::min(a.size(), kLineMax);
    std::copy_n(a.begin(), after_len, after);
  }
  bool empty() const { return before_len + after_len == 0; }
  // Async-signal-safe: no allocation, one write, and none to a pipe that is full (a reader that
  // has stopped reading must not keep the process from ending).
  void write(int fd, int sig) const {
    struct pollfd ready = {fd, POLLOUT, 0};
    if (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0) return;
    char number[12];
    int n = 0;
    for (int v = sig; v > 0 && n < 11; v /= 10) number[n++] = static_cast<char>('0' + v % 10);
    char line[2 * kLineMax + 12];
    std::size_t len = 0;
    std::memcpy(line, before, before_len);
    len += before_len;
    while (n > 0) line[len++] = number[--n];
    std::memcpy(line + len, after, after_len);
    len += after_len;
    (void)!::write(fd, line, len);
  }
};

SignalLine g_error_line;
SignalLine g_output_line;
std::atomic<bool> g_output_marked{false};

int take_slot(int dir, const std::string& name) {
  if (name.size() >= kNameMax) return -1;
  for (int i = 0; i < kSlots; ++i) {
    int free = 0;
    if (g_slots[i].state.compare_exchange_strong(free, 1)) {
      g_slots[i].dir = dir;
      std::memcpy(g_slots[i].name, name.c_str(), name.size() + 1);
      g_slots[i].state.store(2);
      return i;
    }
  }
  return -1;  // a table full of open files: this temporary stays after a signal
}

void free_slot(int i) {
  if (i >= 0) g_slots[i].state.store(0);
}

void on_ending_signal(int sig) {
  const int saved = errno;
  g_ending.store(true);
  // A section under way on another thread ends within a few system calls, its slot filled.
  while (g_creating.load() != 0) ::poll(nullptr, 0, 1);
  for (Slot& s : g_slots) {
    if (s.state.load() == 2) ::unlinkat(s.dir, s.name, 0);
  }
  if (g_output_marked.load()) g_output_line.write(1, sig);
  if (!g_error_line.empty()) g_error_line.write(2, sig);
  errno = saved;
  // The handler was reset on entry: the signal, pending until it returns, ends the process.
  ::raise(sig);
}

constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::string random_name() {
  unsigned char bytes[kTempRandom];
  std::size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, 0);
    if (n > 0)
      got += static_cast<std::size_t>(n);
    else if (errno != EINTR)
      break;
  }
  std::string name(kTempPrefix);
  for (std::size_t i = 0; i < kTempRandom; ++i) {
    // Without the system's random bytes, the clock and the address space still differ per run;
    // O_EXCL keeps even a guessed name safe, this only keeps it from being taken.
    const unsigned v = i < got ? bytes[i]
                               : static_cast<unsigned>(static_cast<std::size_t>(::getpid()) * 31 +
                                                       i * 7 + static_cast<std::size_t>(clock()));
    name += kLetters[v % (sizeof kLetters - 1)];
  }
  return name;
}

// ---------------------------------------------------------------------------------------------
// Temporaries of runs that are gone. A temporary's owner holds an exclusive flock on it from just
// after its creation until it is renamed into place or removed, and the kernel drops the lock
// when the owner ends, however it ends (SIGKILL, a power cut of its session). So a temporary whose
// lock another process can take has no owner any more and is removed. A sweep that takes the
// lock of a temporary created a moment ago, before its owner locked it, is seen by the owner:
// having its lock, the owner finds its name gone and starts over with another name.

bool same_inode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A name that random_name gives.
bool temporary_name(std::string_view name) {
  if (name.size() != kTempPrefix.size() + kTempRandom || name.rfind(kTempPrefix, 0) != 0)
    return false;
  for (char c : name.substr(kTempPrefix.size()))
    if (std::string_view(kLetters).find(c) == std::string_view::npos) return false;
  return true;
}

// The temporary `name` in `dir` removed when its lock can be taken: a regular file of the caller's
// whose owner is gone, still under that name.
void remove_if_abandoned(int dir, const char* name) {
  int fd = open_retrying(dir, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0 && errno == EACCES) fd = open_retrying(dir, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return;
  struct stat held, named;
  if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::fstatat(dir, name, &named, AT_SYMLINK_NOFOLLOW) == 0 && same_inode(held, named))
    ::unlinkat(dir, name, 0);
  ::close(fd);
}

// True the first time a process asks about the folder `st`: each folder is swept once per run.
bool first_look(const struct stat& st) {
  static std::mutex guard;
  static std::set<std::pair<dev_t, ino_t>> seen;  // a batch's figures have a folder per flight
  const std::lock_guard<std::mutex> lock(guard);
  return seen.insert({st.st_dev, st.st_ino}).second;
}

// Removes the abandoned temporaries of the folder `dir` (open for lookups).
void sweep_folder(int dir) {
  const int fd = open_retrying(dir, ".", O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  DIR* d = ::fdopendir(fd);
  if (!d) {
    ::close(fd);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d))
    if ((e->d_type == DT_REG || e->d_type == DT_UNKNOWN) && temporary_name(e->d_name))
      names.emplace_back(e->d_name);
  ::closedir(d);
  for (const std::string& n : names) remove_if_abandoned(dir, n.c_str());
}

// Takes the lock of the temporary just created as `name` in `dir` on `fd`. False when a sweep
// took it first and removed the file: the name then names no file, or another one.
bool lock_new_temporary(int dir, const std::string& name, int fd) {
  int r;
  do r = ::flock(fd, LOCK_EX);
  while (r != 0 && errno == EINTR);
  // Without locks on this file system no sweep can take one either: the file is safe unlocked.
  struct stat held, named;
  return ::fstat(fd, &held) == 0 &&
         ::fstatat(dir, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && same_inode(held, named);
}

}  // namespace

Place::Place(Place&& o) noexcept {
  *this = std::move(o);
}

Place& Place::operator=(Place&& o) noexcept {
  if (this != &o) {
    if (dir >= 0) ::close(dir);
    dir = o.dir;
    o.dir = -1;
    dir_st = o.dir_st;
    base = std::move(o.base);
    exists = o.exists;
    st = o.st;
    kernel_rest = o.kernel_rest;
  }
  return *this;
}

Place::~Place() {
  if (dir >= 0) ::close(dir);
}

bool foreign_link(const struct stat& dir, const struct stat& link) {
  return (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH) && link.st_uid != dir.st_uid &&
         link.st_uid != ::geteuid();
}

int find_place(const std::string& name, bool follow_last, Place* place, FileRefusal* why) {
  *why = FileRefusal::kNone;
  *place = Place();
  if (name.empty()) return ENOENT;
  std::deque<std::string> parts = parts_of(name);
  if (parts.empty()) return EISDIR;  // "/" or "."
  int dir = open_root(name[0] == '/');
  if (dir < 0) return errno;
  place->dir = dir;  // owned from here on
  int links = 0;
  while (!parts.empty()) {
    std::string part = std::move(parts.front());
    parts.pop_front();
    if (part.empty()) return EISDIR;  // a trailing slash: a folder was named
    const bool last = parts.empty();
    if (::fstat(place->dir, &place->dir_st) != 0) return errno;
    struct stat st;
    if (::fstatat(place->dir, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      if (last && errno == ENOENT) {
        place->base = std::move(part);
        place->exists = false;
        return 0;
      }
      return errno;
    }
    if (S_ISLNK(st.st_mode) && (follow_last || !last)) {
      if (foreign_link(place->dir_st, st)) {
        *why = FileRefusal::kForeignLink;
        return EACCES;
      }
      if (on_proc(place->dir)) {
        // /dev/stdout and the like name open files, not paths: the kernel follows them.
        std::string rest = part;
        for (const std::string& p : parts) rest.append("/").append(p);
        place->base = std::move(rest);
        place->kernel_rest = true;
        place->exists = ::fstatat(place->dir, place->base.c_str(), &place->st, 0) == 0;
        return 0;
      }
      if (++links > kMaxLinks) return ELOOP;
      std::string target(4096, '\0');
      const ssize_t n = ::readlinkat(place->dir, part.c_str(), target.data(), target.size());
      if (n < 0) return errno;
      if (static_cast<std::size_t>(n) >= target.size()) return ENAMETOOLONG;
      target.resize(static_cast<std::size_t>(n));
      std::deque<std::string> inner = parts_of(target);
      if (inner.empty() || inner.back().empty()) {
        // A link to "/" or to "dir/": what it names must be a folder.
        if (!inner.empty()) inner.pop_back();
        if (last) inner.push_back("");
      }
      parts.insert(parts.begin(), inner.begin(), inner.end());
      if (!target.empty() && target[0] == '/') {
        const int root = open_root(true);
        if (root < 0) return errno;
        ::close(place->dir);
        place->dir = root;
      }
      if (parts.empty()) return EISDIR;
      continue;
    }
    if (last) {
      place->base = std::move(part);
      place->exists = true;
      place->st = st;
      return 0;
    }
    // A folder to step into; a link put there since the look above is refused by O_NOFOLLOW.
    const int next = open_retrying(place->dir, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW);
    if (next < 0) return errno == ELOOP ? EAGAIN : errno;
    ::close(place->dir);
    place->dir = next;
  }
  return EISDIR;
}

int make_folders(const std::string& path, FileRefusal* why) {
  *why = FileRefusal::kNone;
  std::string prefix = path[0] == '/' ? "/" : "";
  for (const std::string& part : parts_of(path)) {
    if (part.empty()) break;
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    prefix += part;
    Place p;
    int err = find_place(prefix, true, &p, why);
    if (err != 0) return err;
    if (p.kernel_rest) continue;
    if (!p.exists) {
      if (::mkdirat(p.dir, p.base.c_str(), 0777) != 0 && errno != EEXIST) return errno;
      if (::fstatat(p.dir, p.base.c_str(), &p.st, AT_SYMLINK_NOFOLLOW) != 0) return errno;
    }
    if (!S_ISDIR(p.st.st_mode)) return ENOTDIR;
  }
  return 0;
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat x, y;
  return ::stat(a.c_str(), &x) == 0 && ::stat(b.c_str(), &y) == 0 && x.st_dev == y.st_dev &&
         x.st_ino == y.st_ino;
}

int OutFile::fail(int err) noexcept {
  errno_ = err;
  discard();
  return err;
}

int OutFile::open(const std::string& name) {
  discard();
  errno_ = 0;
  refusal_ = FileRefusal::kNone;
  special_ = false;
  keep_mode_ = false;
  int err = 0;
  // A folder part replaced by a link between the look and the step (EAGAIN) is looked at again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    err = find_place(name, true, &place_, &refusal_);
    if (err != EAGAIN) break;
  }
  if (err != 0) return fail(err == EAGAIN ? ELOOP : err);
  const struct stat& st = place_.st;
  if (place_.exists && S_ISDIR(st.st_mode)) return fail(EISDIR);
  if (place_.exists && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
    refusal_ = FileRefusal::kReadOnly;
    return fail(EACCES);
  }
  if (place_.exists || place_.kernel_rest) {
    // The open that writing the file in place would make, as the report makes it: its refusal is
    // the file's (no right to write it, a FIFO nobody reads, a busy program). It never waits.
    const int nofollow = place_.kernel_rest ? 0 : O_NOFOLLOW;
    const int fd = open_retrying(place_.dir, place_.base.c_str(), O_WRONLY | O_NONBLOCK | nofollow);
    if (fd < 0) return fail(errno);
    struct stat now;
    if (::fstat(fd, &now) != 0) {
      const int e = errno;
      ::close(fd);
      return fail(e);
    }
    if (!S_ISREG(now.st_mode) || place_.kernel_rest) {
      // Written through: a device or a FIFO is never replaced, nor an open file of /proc.
      if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 ||
          (S_ISREG(now.st_mode) && ::ftruncate(fd, 0) != 0)) {
        const int e = errno;
        ::close(fd);
        return fail(e);
      }
      fd_ = fd;
      special_ = true;
      return 0;
    }
    ::close(fd);
    mode_ = now.st_mode & 07777;
    keep_mode_ = true;
  }
  if (first_look(place_.dir_st)) sweep_folder(place_.dir);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    std::string temp = random_name();
    int fd = -1;
    {
      // The slot names the temporary before it exists; a name taken by another file is
      // released before the handler could see it, so the handler never removes that file.
      const CreateSection section;
      slot_ = take_slot(place_.dir, temp);
      fd = open_retrying(place_.dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
      err = errno;
      if (fd < 0) {
        free_slot(slot_);
        slot_ = -1;
      }
    }
    if (fd >= 0 && !lock_new_temporary(place_.dir, temp, fd)) {
      // Swept away before it was locked: the name is no longer ours to remove.
      ::close(fd);
      free_slot(slot_);
      slot_ = -1;
      err = EBUSY;
      continue;
    }
    if (fd >= 0) {
      fd_ = fd;
      temp_ = std::move(temp);
      // The lock lives as long as one descriptor of the file is open: this one keeps it from the
      // close that ends the writing to the rename that takes the name away.
      lock_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
      if (lock_ < 0) return fail(errno);
      if (keep_mode_ && ::fchmod(fd_, mode_) != 0) return fail(errno);
      return 0;
    }
    if (err != EEXIST) break;
  }
  return fail(err);
}

int OutFile::write(std::string_view bytes) {
  if (errno_ != 0) return errno_;
  if (fd_ < 0) return fail(EBADF);
  if (const int err = write_all(fd_, bytes)) return fail(err);
  return 0;
}

int OutFile::commit() {
  if (errno_ != 0) return errno_;
  if (fd_ < 0) return fail(EBADF);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) return fail(errno);
  if (!temp_.empty() && ::renameat(place_.dir, temp_.c_str(), place_.dir, place_.base.c_str()) != 0)
    return fail(errno);
  free_slot(slot_);
  slot_ = -1;
  temp_.clear();
  release_lock();
  place_ = Place();
  return 0;
}

void OutFile::discard() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlinkat(place_.dir, temp_.c_str(), 0);
  free_slot(slot_);
  slot_ = -1;
  temp_.clear();
  release_lock();
  place_ = Place();
}

void OutFile::release_lock() noexcept {
  if (lock_ >= 0) ::close(lock_);
  lock_ = -1;
}

int write_whole_file(const std::string& name, std::string_view bytes, FileRefusal* why) {
  OutFile f;
  int err = f.open(name);
  if (why) *why = f.refusal();
  if (err == 0) err = f.write(bytes);
  if (err == 0) err = f.commit();
  return err;
}

void remove_temporaries_on_signals(std::string_view before, std::string_view after) {
  g_error_line.set(before, after);
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_ending_signal;
  sa.sa_flags = SA_RESETHAND;
  ending_signals(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    // A signal the program was started to ignore (a background job of a script) stays ignored.
    struct sigaction old;
    if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, nullptr);
  }
}

void mark_standard_output_on_signals(std::string_view before, std::string_view after) {
  // Set while unmarked, so that the handler never reads a line half copied.
  g_output_marked.store(false);
  if (before.empty() && after.empty()) return;
  g_output_line.set(before, after);
  g_output_marked.store(true);
}

}  // namespace gustlife::io
