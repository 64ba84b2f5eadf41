// The server's log on standard error, a whole line in one write so that threads never mix lines.
#include "server/log.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include "server/texts.h"

namespace gustlife::server {
namespace {

std::string now_text() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  // Taken from the same now as t, so the fraction belongs to the second printed beside it.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  // Fills the caller's own tm, where gmtime would share one static buffer between threads; UTC is
  // what the closing Z states.
  gmtime_r(&t, &tm);
  // Pads with zeros to width, so 7 at width 3 gives "007"; a longer number stays whole, and the
  // size check keeps the subtraction from wrapping.
  auto two = [](int v, int width) {
    std::string d = std::to_string(v);
    return std::string(d.size() < static_cast<std::size_t>(width) ? width - d.size() : 0, '0') + d;
  };
  return two(tm.tm_year + 1900, 4) + "-" + two(tm.tm_mon + 1, 2) + "-" + two(tm.tm_mday, 2) + "T" +
         two(tm.tm_hour, 2) + ":" + two(tm.tm_min, 2) + ":" + two(tm.tm_sec, 2) + "." +
         two(static_cast<int>(ms), 3) + "Z";
}

// Atomic because threads read it in put while log_off may set it.
std::atomic<bool> g_quiet{false};

void put(const std::string& line) {
  if (!g_quiet) (void)!::write(2, line.data(), line.size());
}

}  // namespace

void log_request(std::string_view method, std::string_view path, int status, double ms,
                 std::string_view delivered, std::size_t bytes) {
  const std::size_t q = path.find('?');
  // Rounded once to whole tenths, so the carry is right: 12.96 gives 130, printed "13.0ms".
  // Negative or NaN durations print as 0.0ms.
  const long long tenths = ms > 0 ? std::llround(ms * 10) : 0;
  const std::string duration =
      std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "ms";
  put(now_text() + " " + loggable(method, 16) + " " +
      loggable(q == std::string_view::npos ? path : path.substr(0, q)) + " " +
      std::to_string(status) + " " + duration + " " + std::string(delivered) + " " +
      std::to_string(bytes) + "B\n");
}

void log_off() {
  g_quiet = true;
}

void log_note(std::string_view text) {
  // The newline is added here, so text comes without one.
  put(now_text() + " gustlife serve: " + std::string(text) + "\n");
}

}  // namespace gustlife::server
