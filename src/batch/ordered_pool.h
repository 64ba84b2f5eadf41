// Work on all cores, results in order: items are worked on by a pool of threads in any order and
// taken in their own order, 0, 1, 2, ...
#pragma once

#include <cstddef>
#include <functional>

namespace gustlife::batch {

// Calls work(i, w) for every i in [0, n) on `threads` threads (the calling thread among them, w the
// worker 0..threads - 1 that runs it, so that each worker may keep state of its own), and
// take(i) for i = 0, 1, ... in turn, each after work(i) has returned: one take at a time, on
// whichever thread finished the item that was next in order. work(i) starts only when
// i < t + ahead, where t items have been taken, so that the caller can keep the items in a ring
// of `ahead` slots (slot i % ahead). take returns false to stop: no more work starts, and the call
// returns false once the work begun has ended. An exception from work or take ends the call the
// same way and is rethrown. With one thread, or when no thread can be started, the items run on
// the calling thread (worker 0), one work and one take at a time. The pool's memory does not grow
// with n.
//   ordered_for(3, 8, 16, [&](size_t i, int) { out[i % 16] = f(i); },
//               [&](size_t i) { print(out[i % 16]); return true; });   // prints f(0), f(1), f(2)
bool ordered_for(std::size_t n, int threads, std::size_t ahead,
                 const std::function<void(std::size_t, int)>& work,
                 const std::function<bool(std::size_t)>& take);

}  // namespace gustlife::batch
