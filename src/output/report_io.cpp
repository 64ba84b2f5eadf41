// The report file: creation, buffered writing, closing.
#include "output/report_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "output/code_sites.h"
#include "output/console.h"
#include "output/run_error.h"

namespace {

// Bytes held before they are handed to the system: the report reaches the file in pieces of
// about this size, and whole when it is closed.
constexpr std::size_t BUFFER_SIZE = 4096;

void flush(ReportFile& f) {
  if (int err = WRITE_ALL(f.fd, f.buf))
    RUNTIME_ERROR(IO_ERROR_CODE(err, IoOp::WRITE), site::FILE_WRITE);
  f.buf.clear();
}

}  // namespace

void REPORT_CREATE(ReportFile& f, const std::string& name) {
  // A file marked read-only (no write permission for anybody) may not be replaced, not even by a
  // user whose rights would let the system open it anyway.
  struct stat st;
  if (::stat(name.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0)
    RUNTIME_ERROR(IO_ERROR_CODE(EACCES, IoOp::CREATE), site::FILE_CREATE);
  int fd;
  do fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) RUNTIME_ERROR(IO_ERROR_CODE(errno, IoOp::CREATE), site::FILE_CREATE);
  // With the console input or output closed, the file would take over its descriptor number and
  // receive the console's bytes; it is moved above the three standard descriptors instead.
  if (fd <= 2) {
    int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    int err = errno;
    ::close(fd);
    if (moved < 0) RUNTIME_ERROR(IO_ERROR_CODE(err, IoOp::CREATE), site::FILE_CREATE);
    fd = moved;
  }
  f.fd = fd;
  f.buf.clear();
}

void REPORT_LINE(ReportFile& f, std::string_view text) {
  f.buf.append(text).append("\r\n");
  if (f.buf.size() >= BUFFER_SIZE) flush(f);
}

void REPORT_CLOSE(ReportFile& f) {
  flush(f);
  int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0 && errno != EINTR)
    RUNTIME_ERROR(IO_ERROR_CODE(errno, IoOp::WRITE), site::FILE_CLOSE);
}

void REPORT_ABANDON(ReportFile& f) noexcept {
  if (f.fd >= 0) ::close(f.fd);
  f.fd = -1;
  f.buf.clear();
}
