// Where a table goes: standard output or a file, written in large pieces. A file is written under
// the output rules (output/system/out_file.h): whole when finish() succeeds, otherwise the file it
// was before (a failed or interrupted table leaves no half of itself).
#pragma once

#include <string>
#include <string_view>

#include "output/system/out_file.h"

namespace gustlife::batch {

class Output {
 public:
  Output() = default;  // standard output
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  // Writes to the file `path` instead; returns 0 or the errno of the failure (refusal() says
  // which rule refused it).
  int open(const std::string& path);

  // Appends the bytes; false once a write has failed (the bytes after it are dropped).
  bool put(std::string_view bytes);
  // Writes what is buffered and puts the file in place; false when a write failed.
  bool finish();
  // Drops the file: the target stays as it was.
  void abandon() noexcept;

  int failed_errno() const { return errno_; }        // 0 while no write failed
  const std::string& path() const { return path_; }  // "" for standard output
  io::FileRefusal refusal() const { return file_.refusal(); }

 private:
  bool flush();
  bool own_ = false;
  io::OutFile file_;
  std::string path_;
  std::string buf_;
  int errno_ = 0;
};

}  // namespace gustlife::batch
