// Console output, written whole and at once.
#include "output/system/console.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "output/encoding/code_page.h"
#include "output/errors/code_sites.h"
#include "output/errors/run_error.h"

namespace gustlife::io {

// An empty text returns 0 without a system call.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      // Drops what was accepted: if 4 of 10 bytes went out, the next pass offers the other 6.
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n == 0) {
      // Without this exit, a write that accepts nothing would be repeated forever.
      return ENOSPC;
    } else if (errno == EINTR) {
      continue;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      // Waits without a time limit. The result of poll is not needed, because the next write
      // reports any error itself.
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, -1);
    } else {
      return errno;
    }
  }
  return 0;
}

void put_text(int fd, std::string_view utf8_text, bool utf8) {
  write_all(fd, utf8 ? std::string(utf8_text) : cp866::from_utf8(utf8_text));
}

void ConsoleOut::write(std::string_view bytes) {
  // Declared outside the if because bytes refers to it until the end of the function.
  std::string converted;
  if (utf8_) {
    converted = cp866::to_utf8(bytes);
    bytes = converted;
  }
  if (capture_) {
    capture_->append(bytes);
    return;
  }
  if (int err = write_all(fd_, bytes)) {
    // Stored before raise, which throws and does not come back here.
    errno_ = err;
    run_error::raise(run_error::io_code(err, run_error::IoOp::kWrite), site::kConsoleWrite);
  }
}

void ConsoleOut::prompt(std::string_view text) {
  write(text);
}

void ConsoleOut::line(std::string_view text) {
  std::string l;
  // Text and line end are joined first so that they go to write() as one piece; the 2 is for CR
  // LF.
  l.reserve(text.size() + 2);
  l.append(text).append("\r\n");
  write(l);
}

void ConsoleOut::last_words(std::string_view text) noexcept {
  // The error report is ASCII: the same bytes in either mode.
  if (capture_) {
    capture_->append(text);
  } else {
    // The result is dropped, so a failure here neither raises nor changes failed_errno().
    write_all(fd_, text);
  }
}

void Diagnostics::line(std::string_view cp866_text) noexcept {
  try {
    std::string l = utf8_ ? cp866::to_utf8(cp866_text) : std::string(cp866_text);
    l += '\n';
    if (capture_)
      capture_->append(l);
    else
      write_all(fd_, l);
  } catch (...) {
    // Out of memory for a diagnostic: it is lost, the run's own ending is not.
  }
}

}  // namespace gustlife::io
