// The progress line of many flights.
#include "batch/progress.h"

#include <unistd.h>

#include <cmath>

#include "output/encoding/code_page.h"
#include "output/encoding/cp866.h"
#include "output/forms/text_line.h"
#include "output/language/language.h"
#include "output/system/console.h"

namespace gustlife::batch {
namespace {

constexpr double kQuietSeconds = 1.0;  // a run shorter than this shows no line
constexpr auto kRedraw = std::chrono::milliseconds(100);

}  // namespace

// The terminal test is made once, here; when it fails, update() and clear() return at once and
// write nothing.
Progress::Progress(std::size_t total, int fd, bool utf8)
    : total_(total), fd_(fd), utf8_(utf8), active_(::isatty(fd) == 1) {
  start_ = last_ = Clock::now();
}

std::string Progress::text(std::size_t done, std::size_t total, double seconds) {
  text::Line l;
  l.text(lang::tr866("рассчитано "_866)).integer(static_cast<long>(done), 0);
  l.text(lang::tr866(" из "_866)).integer(static_cast<long>(total), 0);
  // Integer division rounds down, so 99999 of 100000 shows 99% and 100% appears only when all are
  // done; a total of 0 shows 100% instead of dividing by zero.
  l.text(" (").integer(static_cast<long>(total == 0 ? 100 : 100 * done / total), 0).text("%)");
  // Both must be positive, or the rate would be zero or undefined and the time left could not be
  // divided by it.
  if (done > 0 && seconds > 0) {
    const double rate = static_cast<double>(done) / seconds;
    l.text(", ").integer(std::lround(rate), 0).text(lang::tr866(" в секунду"_866));
    // The subtraction is unsigned, so done must not exceed total. With 41000 of 100000 after 2 s,
    // the rate is 20500 and 59000 / 20500 rounds to 3 s.
    const long left = std::lround(static_cast<double>(total - done) / rate);
    l.text(lang::tr866(", осталось "_866));
    if (left >= 60) l.integer(left / 60, 0).text(lang::tr866(" мин "_866));
    l.integer(left % 60, 0).text(lang::tr866(" с"_866));
  }
  return l.str();
}

void Progress::update(std::size_t done) {
  if (!active_) return;
  const Clock::time_point now = Clock::now();
  const double seconds = std::chrono::duration<double>(now - start_).count();
  // With no line on the screen the redraw interval does not apply, so a line removed by clear()
  // returns at the next update.
  if (seconds < kQuietSeconds || (shown_ > 0 && now - last_ < kRedraw)) return;
  last_ = now;
  const std::string line = text(done, total_, seconds);  // CP866: a byte per character
  std::string out = "\r" + line;
  // Spaces cover the tail of a longer earlier line, which the carriage return alone would leave
  // visible.
  if (line.size() < shown_) out.append(shown_ - line.size(), ' ');
  shown_ = line.size();
  io::write_all(fd_, utf8_ ? cp866::to_utf8(out) : out);
}

void Progress::clear() {
  if (!active_ || shown_ == 0) return;
  std::string out = "\r";
  out.append(shown_, ' ');
  out += '\r';
  // A second clear(), such as the destructor's, then writes nothing.
  shown_ = 0;
  io::write_all(fd_, out);
}

}  // namespace gustlife::batch
