// The report file: opened at the start of the run, replaced only by a finished run.
//
// open() creates the file when it is missing and otherwise leaves it as it is, so that a run that
// ends early (a malformed answer, a refusal, Ctrl+C) keeps the previous report. It holds an
// exclusive lock until the file is closed, so two runs never write one file; a second run ends
// with 5. A file that is a FIFO without a reader is "not ready" (152) instead of a hang. In a
// sticky folder that others may write to, a symbolic link that belongs neither to the folder's
// owner nor to the caller is not followed (5), whatever the kernel's own rule. A file marked
// read-only (no write permission for anybody) may not be replaced, not even by a user whose rights
// would let the system open it anyway (5).
//
// begin() blocks the signals that end a run (SIGINT, SIGTERM, SIGHUP, SIGQUIT) until close(),
// so the report is either complete or, after a failed write, emptied by abandon(): never
// half-written. A signal that came meanwhile takes effect after the close. The new report is
// written over the old one from its first byte, and close() cuts the file to the new report's
// length: emptying the file first would make the file system write the file back at its close
// (it does so for a file cut to nothing, against a crash), some 50 µs of every run. What a kill
// that cannot be held (SIGKILL, a power cut) leaves in the middle of the writing: before, the part
// of the new report written so far; now, that part followed by the rest of the old report,
// whichever is longer. Neither is a report, and neither was ever promised.
// Failures end the run with the run-time error of their cause (101 for a full disk, 150 for a
// read-only medium, ...).
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "output/errors/code_sites.h"
#include "output/errors/run_error.h"
#include "output/system/line_sink.h"
#include "output/system/out_file.h"

namespace gustlife::io {

class ReportFile final : public LineSink {
 public:
  explicit ReportFile(bool utf8 = false) : utf8_(utf8) {}
  ~ReportFile() { abandon(); }
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;

  // Opens (or creates) the file and locks it; nothing is written.
  void open(const std::string& name);
  // Starts the new report: the signals that end a run are held.
  void begin();
  // Appends one line and its CR LF (converted to UTF-8 in UTF-8 mode).
  void line(std::string_view text) override;
  // A failure while section k of the report is written names the section among its locations.
  void enter_section(int k) override { section_.emplace(site::report_section(k)); }
  void leave_section() noexcept override { section_.reset(); }
  // Writes out what the buffer holds, cuts the file to the bytes written, closes it, lets the
  // held signals through.
  void close();
  // Closes the file without writing the buffer; a report begun is emptied. Never raises.
  void abandon() noexcept;
  // The errno of the operation that failed, 0 if none did, and why an open was refused.
  int failed_errno() const { return errno_; }
  using Refusal = FileRefusal;
  Refusal refusal() const { return refusal_; }

 private:
  [[noreturn]] void fail(int err, run_error::IoOp op, std::uint32_t where);
  void flush();
  void release_signals() noexcept;

  bool utf8_ = false;
  int fd_ = -1;           // open descriptor, -1 when not open
  bool regular_ = false;  // a regular file, which close() cuts to the new report
  off_t written_ = 0;     // bytes of the new report handed to the system
  bool begun_ = false;
  bool holding_ = false;  // the ending signals are blocked
  sigset_t saved_mask_{};
  std::string buf_;  // bytes written but not yet handed to the system
  int errno_ = 0;
  Refusal refusal_ = Refusal::kNone;
  std::optional<run_error::Frame> section_;
};

}  // namespace gustlife::io
