// The report file: created at the start of the run, written through a buffer, closed at the end.
//
// A failure ends the run with the run-time error of its cause: 5 when the file may not be created
// or replaced (also for an existing file that is marked read-only, whoever runs the program, and
// for a folder of that name), 101 for a full disk, 150 for a read-only medium.
#pragma once

#include <string>
#include <string_view>

#include "common/report_file.h"

// Creates the file, or empties an existing one.
void REPORT_CREATE(ReportFile& f, const std::string& name);
// Appends one line and its CR LF.
void REPORT_LINE(ReportFile& f, std::string_view text);
// Writes out what the buffer holds and closes the file.
void REPORT_CLOSE(ReportFile& f);
// Closes the file without writing the buffer: what it holds is lost (after a run-time error).
void REPORT_ABANDON(ReportFile& f) noexcept;
