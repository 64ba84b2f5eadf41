// The progress of many flights on a terminal: one line on standard error, overwritten in place,
// that shows how many are done, how fast and how long the rest will take, and is cleared at the
// end. Nothing is written when standard error is not a terminal, nor in the first second: a file
// or a pipe never holds progress text, and a short run shows none.
//
//   рассчитано 41000 из 100000 (41%), 20500 в секунду, осталось 3 с
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace gustlife::batch {

class Progress {
 public:
  // `total` items; the line on `fd` when it is a terminal, in UTF-8 or CP866.
  Progress(std::size_t total, int fd, bool utf8);
  ~Progress() { clear(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // `done` items are done: the line is drawn again, at most ten times a second, once the work has
  // taken a second.
  void update(std::size_t done);
  // Removes the line (before another line on the same terminal, and at the end).
  void clear();
  bool active() const { return active_; }

  // The line's text for `done` of `total` after `seconds`, CP866.
  static std::string text(std::size_t done, std::size_t total, double seconds);

 private:
  using Clock = std::chrono::steady_clock;
  std::size_t total_;
  int fd_;
  bool utf8_;
  bool active_;
  Clock::time_point start_, last_;
  std::size_t shown_ = 0;  // characters of the line on the screen; 0 for none
};

}  // namespace gustlife::batch
