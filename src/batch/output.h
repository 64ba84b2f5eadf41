// Where a table goes: standard output or a file, written in large pieces.
#pragma once

#include <string>
#include <string_view>

namespace gustlife::batch {

class Output {
 public:
  Output() = default;  // standard output
  ~Output();
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Writes to the file `path` instead, created or emptied; returns 0 or the errno of the failure.
  int open(const std::string& path);

  // Appends the bytes; false once a write has failed (the bytes after it are dropped).
  bool put(std::string_view bytes);
  // Writes what is buffered (and closes the file); false when a write failed.
  bool finish();

  int failed_errno() const { return errno_; }        // 0 while no write failed
  const std::string& path() const { return path_; }  // "" for standard output

 private:
  bool flush();
  int fd_ = 1;
  bool own_ = false;
  std::string path_;
  std::string buf_;
  int errno_ = 0;
};

}  // namespace gustlife::batch
