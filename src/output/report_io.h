// The report file: created at the start of the run, written through a buffer, closed at the end.
//
// A failure ends the run with the run-time error of its cause: 5 when the file may not be created
// or replaced (also for an existing file that is marked read-only, whoever runs the program, and
// for a folder of that name), 101 for a full disk, 150 for a read-only medium.
#pragma once

#include <string>
#include <string_view>

#include "output/line_sink.h"

namespace io {

class ReportFile final : public LineSink {
 public:
  ReportFile() = default;
  ~ReportFile() { abandon(); }
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Creates the file, or empties an existing one.
  void open(const std::string& name);
  // Appends one line and its CR LF.
  void line(std::string_view text) override;
  // Writes out what the buffer holds and closes the file.
  void close();
  // Closes the file without writing the buffer: what it holds is lost (after a run-time error).
  void abandon() noexcept;

 private:
  void flush();
  int fd_ = -1;      // open descriptor, -1 when not open
  std::string buf_;  // bytes written but not yet handed to the system
};

}  // namespace io
