// The report text file as the record holds it: a descriptor and its write buffer.
//
// Opening, writing and closing it are output operations (output/report_file.h); the record only
// carries the handle so that the driver can open it first and the report writer fill it last.
#pragma once

#include <string>

struct ReportFile {
  int fd = -1;      // open descriptor, -1 when not open
  std::string buf;  // bytes written but not yet handed to the system
};
