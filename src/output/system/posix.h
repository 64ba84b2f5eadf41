// Small system calls wrapped once for every program: an open that a signal does not break, and
// the folder the running program lies in.
//
//   const int fd = io::open_retrying(AT_FDCWD, "kavrel.out", O_WRONLY | O_CREAT);
//   const std::string figures = io::own_folder() + "gustlife-figures";
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace gustlife::io {

// openat(dir, name, flags | O_CLOEXEC, mode), made again while a signal interrupts it (EINTR):
// the descriptor, or -1 with errno set. The mode counts only when the flags create a file.
inline int open_retrying(int dir, const char* name, int flags, mode_t mode = 0666) {
  int fd;
  do fd = ::openat(dir, name, flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// The folder of the running program, with a trailing "/"; "" when the system does not tell.
inline std::string own_folder() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
  path.resize(static_cast<std::size_t>(n));
  return path.substr(0, path.rfind('/') + 1);
}

}  // namespace gustlife::io
