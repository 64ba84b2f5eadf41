// A file descriptor with one owner, closed when the owner goes, whichever way a run ends.
//
//   io::Descriptor fd(::open(path, O_RDONLY));
//   if (!fd) return errno;       // the open failed; nothing to close
//   ::read(fd.get(), buf, n);    // ...closed at the end of the scope, or by a throw through it
#pragma once

#include <unistd.h>

#include <utility>

namespace gustlife::io {

class Descriptor {
 public:
  Descriptor() noexcept = default;
  // Takes `fd` over; a negative one (a failed open) is no descriptor, and errno stays as it was.
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { reset(); }

  [[nodiscard]] int get() const noexcept { return fd_; }
  [[nodiscard]] explicit operator bool() const noexcept { return fd_ >= 0; }

  // Closes the descriptor now (a descriptor read to its end has nothing a close could lose).
  void reset() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

}  // namespace gustlife::io
