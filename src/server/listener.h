// Serving connections: the listening socket, a fixed pool of connection threads with a bounded
// queue, the bounds of each client and of each request, the refusals past them and the stop.
//
// Each connection is read and written here, the bytes of each request parsed by Boost.Beast's
// HTTP parser (its public interface only), so that every bound below holds from the first byte:
//   - at most `connections` connections are open at once (served by `threads` threads, the rest
//     waiting for one), and at most `per_client` of them from one client address; the next one
//     is answered at once with 503, Retry-After and the security headers, and closed gently;
//   - a request's header has at most `header_lines` lines and `header_bytes` bytes (431 past
//     them), its target at most `target_bytes` (414);
//   - a request must arrive whole (headers and body) within `read_deadline` of its first byte
//     (408 past it, its body never handed to a route); a body cut short by the client is 400;
//     a body over its route's limit is 413, the rest of it read and discarded for a bounded time
//     so that the client reads the answer instead of a reset;
//   - a response must be taken within `write_deadline`, without a pause longer than
//     `write_stall`; past them the connection is dropped and the log says "cut";
//   - a client that closes its sending side after its request gets its answer; pipelined
//     requests are answered in order;
//   - stop() closes the listening socket, serves the requests in flight to their end, closes the
//     idle connections, answers the waiting ones with 503 and returns from run().
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/http.h"

namespace gustlife::server {

struct ListenSettings {
  std::string host = "127.0.0.1";
  int port = 8080;
  int threads = 16;       // connections served at once
  int connections = 512;  // connections open at once, served or waiting
  int per_client = 16;    // of them from one client address
  std::size_t header_bytes = 16384;
  int header_lines = 100;
  std::size_t target_bytes = 8192;
  std::chrono::milliseconds read_deadline{10000};
  std::chrono::milliseconds idle{2000};  // a kept-alive connection's wait for its next request
  std::chrono::milliseconds write_stall{10000};
  std::chrono::milliseconds write_deadline{120000};
  std::chrono::milliseconds linger{1000};  // reading on after a refusal, before the close
};

class Listener {
 public:
  Listener(const Routes& routes, ListenSettings settings);
  ~Listener();
  // Binds and listens; false with `*error` (Russian) when the address cannot be used.
  bool open(std::string* error);
  int port() const { return port_; }
  void run();   // serves until stop()
  void stop();  // from any thread
  std::size_t refused() const { return refused_; }

  struct Connection;

 private:
  void serve_loop();
  bool serve_request(Connection& c, std::string& in, bool& eof);
  void release(Connection& c);           // the connection is no longer counted
  void refuse(int fd, bool per_client);  // 503 and a gentle close
  void linger(int fd);                   // reads and discards, then closes
  void linger_loop();

  const Routes& routes_;
  ListenSettings settings_;
  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};  // readable once stop() is called
  int linger_wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> refused_{0};
  std::string busy_, busy_client_;  // the two refusals, whole

  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<std::unique_ptr<Connection>> queue_;
  std::size_t open_ = 0;                    // connections queued or being served
  std::map<std::string, int> per_address_;  // of them, by client address

  std::mutex linger_mutex_;
  std::vector<int> lingering_new_;
  bool linger_done_ = false;
};

}  // namespace gustlife::server
