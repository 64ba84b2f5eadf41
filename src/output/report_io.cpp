// The report file: creation, buffered writing, closing.
#include "output/report_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "output/code_sites.h"
#include "output/console.h"
#include "output/run_error.h"

namespace io {
namespace {

// Bytes held before they are handed to the system: the report reaches the file in pieces of
// about this size, and whole when it is closed.
constexpr std::size_t kBufferSize = 4096;

[[noreturn]] void fail(int err, run_error::IoOp op, std::uint32_t where) {
  run_error::raise(run_error::io_code(err, op), where);
}

}  // namespace

void ReportFile::open(const std::string& name) {
  // A file marked read-only (no write permission for anybody) may not be replaced, not even by a
  // user whose rights would let the system open it anyway.
  struct stat st;
  if (::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)
    fail(EACCES, run_error::IoOp::kCreate, site::kFileCreate);
  int fd;
  do fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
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
  buf_.clear();
}

void ReportFile::flush() {
  if (int err = write_all(fd_, buf_)) fail(err, run_error::IoOp::kWrite, site::kFileWrite);
  buf_.clear();
}

void ReportFile::line(std::string_view text) {
  buf_.append(text).append("\r\n");
  if (buf_.size() >= kBufferSize) flush();
}

void ReportFile::close() {
  flush();
  int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) fail(errno, run_error::IoOp::kWrite, site::kFileClose);
}

void ReportFile::abandon() noexcept {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buf_.clear();
}

}  // namespace io
