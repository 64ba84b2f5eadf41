// Code locations named in the run-time error report.
//
// Each place that can fail, and each call that can enclose a failure, has a fixed number of its
// own, so that the report tells where a run stopped and reads the same in every run.
#pragma once

#include <cstdint>

namespace gustlife::site {

// Calls of the run driver.
constexpr std::uint32_t kRun = 0x00401000;          // the run as a whole
constexpr std::uint32_t kRunCreate = 0x00401040;    // opening the report file
constexpr std::uint32_t kRunBanner = 0x00401080;    // writing the banner
constexpr std::uint32_t kRunDialogue = 0x004010C0;  // the input dialogue
constexpr std::uint32_t kRunCheck = 0x00401100;     // the check of the answers
constexpr std::uint32_t kRunSummary = 0x00401140;   // writing the console summary
constexpr std::uint32_t kRunReport = 0x00401180;    // writing the report
constexpr std::uint32_t kRunClose = 0x004011C0;     // closing the report file
constexpr std::uint32_t kRunWait = 0x00401200;      // the final wait for Enter
constexpr std::uint32_t kRunAnswers = 0x00401240;   // opening the answers file

// The dialogue's call for question k (1..17).
constexpr std::uint32_t question(int k) {
  return 0x00401C00 + 0x3C * static_cast<std::uint32_t>(k);
}

// Reading answers.
constexpr std::uint32_t kReadText = 0x00402A00;
constexpr std::uint32_t kReadReal = 0x00402A40;
constexpr std::uint32_t kReadInteger = 0x00402A80;
constexpr std::uint32_t kReadIntegerRange = 0x00402AC0;  // the 16-bit range of an integer answer
constexpr std::uint32_t kReadBytes = 0x00402B00;         // a failing read of the console input

// Writing.
constexpr std::uint32_t kConsoleWrite = 0x00403000;
constexpr std::uint32_t kFileCreate = 0x00403100;
constexpr std::uint32_t kFileWrite = 0x00403140;
constexpr std::uint32_t kFileClose = 0x00403180;
constexpr std::uint32_t kFileOpen = 0x004031C0;  // opening the answers file for reading

// Memory ran out somewhere in the run.
constexpr std::uint32_t kOutOfMemory = 0x00405000;

// Sections of the report (the call that was writing when the file failed).
constexpr std::uint32_t report_section(int k) {
  return 0x00404000 + 0x80 * static_cast<std::uint32_t>(k);
}

}  // namespace gustlife::site
