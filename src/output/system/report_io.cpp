// The report file: opening and locking, the signals held while it is written, emptying on failure.
#include "output/system/report_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "output/encoding/code_page.h"
#include "output/errors/code_sites.h"
#include "output/system/console.h"
#include "output/system/out_file.h"
#include "output/system/posix.h"

namespace gustlife::io {
namespace {

// Bytes held before they are handed to the system: the report reaches the file in pieces of
// about this size.
constexpr std::size_t kBufferSize = 4096;

// Opens `name` for writing, creating it when missing. Every folder of the path is reached under
// the sticky-folder link rule (out_file.h); in a sticky folder that others may write to, the last
// part is a symbolic link followed only when it belongs to the folder's owner or to the caller, as
// the kernel's protected-symlinks rule has it; there the checks are made on a descriptor of the
// folder and the opens refuse links they did not check, so the folder cannot be changed under
// them. A link as the last part elsewhere is followed by the kernel, after the rule was checked
// along what it names. Returns the descriptor, or -1 with errno set; -2 for a refused link.
int open_report(const std::string& name, int flags) {
  const std::size_t slash = name.rfind('/');
  Place place;
  FileRefusal why = FileRefusal::kNone;
  if (slash != std::string::npos) {
    // The folders first: a name that ends in a slash is opened as given and fails as it does.
    const int err = find_place(name, false, &place, &why);
    if (why == FileRefusal::kForeignLink) return -2;
    if (err != 0 && err != EISDIR) {
      errno = err;
      return -1;
    }
  }
  const std::string base = slash == std::string::npos ? name : name.substr(slash + 1);
  int dirfd = slash == std::string::npos
                  ? ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                  : (place.dir >= 0 ? ::fcntl(place.dir, F_DUPFD_CLOEXEC, 3) : -1);
  struct stat dir;
  if (dirfd < 0 || ::fstat(dirfd, &dir) != 0 || !(dir.st_mode & S_ISVTX) ||
      !(dir.st_mode & S_IWOTH) || base.empty()) {
    struct stat link;
    if (dirfd >= 0 && !base.empty() &&
        ::fstatat(dirfd, base.c_str(), &link, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(link.st_mode)) {
      Place target;
      if (find_place(name, true, &target, &why) != 0 && why == FileRefusal::kForeignLink) {
        ::close(dirfd);
        return -2;
      }
    }
    if (dirfd >= 0) ::close(dirfd);
    return open_retrying(AT_FDCWD, name.c_str(), flags);
  }
  int fd = -1;
  for (int attempt = 0; attempt < 3 && fd < 0; ++attempt) {
    struct stat link;
    if (::fstatat(dirfd, base.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) {
      // Missing: create it, and only it.
      fd = open_retrying(dirfd, base.c_str(), flags | O_EXCL | O_NOFOLLOW);
      if (fd < 0 && errno != EEXIST) break;
    } else if (S_ISLNK(link.st_mode)) {
      Place target;
      if (foreign_link(dir, link) ||
          (find_place(name, true, &target, &why) != 0 && why == FileRefusal::kForeignLink)) {
        ::close(dirfd);
        return -2;
      }
      // Nobody else may remove or replace such a link in a sticky folder.
      fd = open_retrying(dirfd, base.c_str(), flags);
      if (fd < 0) break;
    } else {
      fd = open_retrying(dirfd, base.c_str(), flags | O_NOFOLLOW);
      if (fd < 0 && errno != ELOOP) break;  // ELOOP: replaced by a link meanwhile, look again
    }
  }
  const int err = errno;
  ::close(dirfd);
  errno = err;
  return fd;
}

}  // namespace

void ReportFile::fail(int err, run_error::IoOp op, std::uint32_t where) {
  errno_ = err;
  run_error::raise(run_error::io_code(err, op), where);
}

void ReportFile::open(const std::string& name) {
  struct stat st;
  if (::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0) {
    refusal_ = Refusal::kReadOnly;
    fail(EACCES, run_error::IoOp::kCreate, site::kFileCreate);
  }
  // Not blocking in the open itself: a FIFO without a reader fails with ENXIO instead of waiting.
  int fd = open_report(name, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK);
  if (fd == -2) {
    refusal_ = Refusal::kForeignLink;
    fail(EACCES, run_error::IoOp::kCreate, site::kFileCreate);
  }
  if (fd < 0) fail(errno, run_error::IoOp::kCreate, site::kFileCreate);
  // With the console input or output closed, the file would take over its descriptor number and
  // receive the console's bytes; it is moved above the three standard descriptors instead.
  if (fd <= 2) {
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    int err = errno;
    ::close(fd);
    if (moved < 0) fail(err, run_error::IoOp::kCreate, site::kFileCreate);
    fd = moved;
  }
  fd_ = fd;
  if (::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK) != 0)
    fail(errno, run_error::IoOp::kCreate, site::kFileCreate);
  // Another run holds the file: code 5, "another program holds it". Files that cannot be locked
  // at all (some devices) are written without a lock.
  if (::flock(fd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    refusal_ = Refusal::kLocked;
    fail(EBUSY, run_error::IoOp::kCreate, site::kFileCreate);
  }
  regular_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
  buf_.clear();
}

void ReportFile::begin() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, sig);
  holding_ = ::pthread_sigmask(SIG_BLOCK, &ending, &saved_mask_) == 0;
  begun_ = true;
  written_ = 0;
}

void ReportFile::flush() {
  if (int err = write_all(fd_, buf_)) fail(err, run_error::IoOp::kWrite, site::kFileWrite);
  written_ += static_cast<off_t>(buf_.size());
  buf_.clear();
}

void ReportFile::line(std::string_view text) {
  if (utf8_)
    buf_.append(cp866::to_utf8(text));
  else
    buf_.append(text);
  buf_.append("\r\n");
  if (buf_.size() >= kBufferSize) flush();
}

void ReportFile::close() {
  flush();
  // The end of an older, longer report goes; a failure here is one of writing the report.
  if (begun_ && regular_ && ::ftruncate(fd_, written_) != 0)
    fail(errno, run_error::IoOp::kWrite, site::kFileWrite);
  int fd = fd_;
  fd_ = -1;
  begun_ = false;
  const int rc = ::close(fd);
  const int err = errno;
  release_signals();
  if (rc != 0 && err != EINTR) fail(err, run_error::IoOp::kWrite, site::kFileClose);
}

void ReportFile::abandon() noexcept {
  if (fd_ >= 0) {
    // A report begun and not finished is emptied rather than left half-written.
    if (begun_ && regular_) (void)::ftruncate(fd_, 0);
    ::close(fd_);
  }
  fd_ = -1;
  begun_ = false;
  buf_.clear();
  release_signals();
}

void ReportFile::release_signals() noexcept {
  if (holding_) ::pthread_sigmask(SIG_SETMASK, &saved_mask_, nullptr);
  holding_ = false;
}

}  // namespace gustlife::io
