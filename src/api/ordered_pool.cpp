// The ordered pool. One mutex guards the counters and the done flags. No thread only waits to
// take: the thread that finishes the next item in order takes it and every finished item after
// it, while the others go on working, so that a pool as large as the machine never waits for a
// taker that the scheduler has not run yet.
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "gustlife/flights.h"

namespace gustlife {
namespace {

class Pool {
 public:
  Pool(std::size_t n, std::size_t ahead, const std::function<void(std::size_t, int)>& work,
       const std::function<bool(std::size_t)>& take)
      : n_(n), ahead_(ahead), work_(work), take_(take), done_(ahead, 0) {}

  void worker(int w) {
    std::unique_lock<std::mutex> l(m_);
    for (;;) {
      if (next_ >= n_ || stop_) return;
      if (next_ >= taken_ + ahead_) {
        ++waiting_;
        may_work_.wait(l);
        --waiting_;
        continue;
      }
      const std::size_t i = next_++;
      l.unlock();
      try {
        work_(i, w);
      } catch (...) {
        l.lock();
        halt(std::current_exception());
        return;
      }
      l.lock();
      done_[i % ahead_] = 1;
      if (!taking_) take_in_order(l);
    }
  }

  bool completed() const { return !stop_ && taken_ == n_; }
  std::exception_ptr error() const { return error_; }

 private:
  // Takes the finished items that are next in order, with the mutex held by `l` except while
  // taking.
  void take_in_order(std::unique_lock<std::mutex>& l) {
    taking_ = true;
    while (!stop_ && taken_ < n_ && done_[taken_ % ahead_] != 0) {
      const std::size_t i = taken_;
      // Item i + ahead, the next to use this flag, starts only once i is taken.
      done_[i % ahead_] = 0;
      l.unlock();
      bool more = false;
      std::exception_ptr error;
      try {
        more = take_(i);
      } catch (...) {
        error = std::current_exception();
      }
      l.lock();
      if (!more) {
        halt(error);
        break;
      }
      ++taken_;
      if (waiting_ > 0) may_work_.notify_all();
    }
    taking_ = false;
  }

  void halt(const std::exception_ptr& error) {
    stop_ = true;
    if (error && !error_) error_ = error;
    may_work_.notify_all();
  }

  const std::size_t n_, ahead_;
  const std::function<void(std::size_t, int)>& work_;
  const std::function<bool(std::size_t)>& take_;
  std::mutex m_;
  std::condition_variable may_work_;
  std::size_t next_ = 0, taken_ = 0, waiting_ = 0;
  std::vector<char> done_;  // by item modulo ahead: worked on and not yet taken
  bool taking_ = false, stop_ = false;
  std::exception_ptr error_;
};

bool in_turn(std::size_t n, const std::function<void(std::size_t, int)>& work,
             const std::function<bool(std::size_t)>& take) {
  for (std::size_t i = 0; i < n; ++i) {
    work(i, 0);
    if (!take(i)) return false;
  }
  return true;
}

}  // namespace

inline namespace v1 {

bool ordered_for(std::size_t n, int threads, std::size_t ahead,
                 const std::function<void(std::size_t, int)>& work,
                 const std::function<bool(std::size_t)>& take) {
  const std::size_t count =
      std::min<std::size_t>(n, static_cast<std::size_t>(std::max(threads, 1)));
  if (count <= 1 || ahead == 0) return in_turn(n, work, take);
  Pool pool(n, ahead, work, take);
  std::vector<std::thread> helpers;
  try {
    for (std::size_t k = 1; k < count; ++k)
      helpers.emplace_back([&pool, k] { pool.worker(static_cast<int>(k)); });
  } catch (const std::system_error&) {
    // The threads that did start, and this one, do the work.
  }
  pool.worker(0);
  for (std::thread& t : helpers) t.join();
  if (std::exception_ptr e = pool.error()) std::rethrow_exception(e);
  return pool.completed();
}

}  // namespace v1
}  // namespace gustlife
