// Tables to standard output or a file.
#include "batch/output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "output/system/console.h"

namespace gustlife::batch {
namespace {

constexpr std::size_t kPiece = 1 << 16;  // bytes gathered before a write

}  // namespace

Output::~Output() {
  if (own_) ::close(fd_);
}

int Output::open(const std::string& path) {
  int fd = -1;
  do fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno;
  if (own_) ::close(fd_);
  fd_ = fd;
  own_ = true;
  path_ = path;
  return 0;
}

bool Output::put(std::string_view bytes) {
  if (errno_ != 0) return false;
  buf_.append(bytes);
  return buf_.size() < kPiece || flush();
}

bool Output::flush() {
  if (errno_ == 0 && !buf_.empty()) errno_ = io::write_all(fd_, buf_);
  buf_.clear();
  return errno_ == 0;
}

bool Output::finish() {
  flush();
  if (own_) {
    if (::close(fd_) != 0 && errno_ == 0 && errno != EINTR) errno_ = errno;
    own_ = false;
  }
  return errno_ == 0;
}

}  // namespace gustlife::batch
