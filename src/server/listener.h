// Serving connections: the listening socket, a fixed pool of connection threads with a bounded
// queue, a deadline for reading each request, the refusal beyond the bound and the stop.
//
// The HTTP of each connection is cpp-httplib's (its Server parses, routes and writes); the accept
// loop is this file's, because the library's own loop queues connections without a bound and
// lets a client that sends a byte a second keep a thread for ever:
//   - at most `threads` connections are served at once and `queue` more wait; the next one is
//     answered at once with 503 and Retry-After, without reading it;
//   - a request must arrive whole (headers and body) within `read_deadline` of the end of the
//     previous response (or of the connection's start), and its response must be taken within
//     `write_deadline`; past that the connection is shut;
//   - stop() closes the listening socket, serves the requests in flight to their end, closes the
//     idle connections and the queued ones, and returns from run().
#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace gustlife::server {

struct ListenSettings {
  std::string host = "127.0.0.1";
  int port = 8080;
  int threads = 16;
  int queue = 64;
  std::chrono::milliseconds read_deadline{10000};
  std::chrono::milliseconds write_deadline{60000};
};

// The HTTP server whose routes serve the connections; the listener starts and stops its
// serving.
class Http : public httplib::Server {
 public:
  void serving(int fd) { svr_sock_ = fd; }  // the library serves while this is a socket
};

// Marks of the request being served on this thread, for the deadlines and the log.
void request_begun();     // its headers are read (the start of its duration in the log)
void reading_done();      // all of it is read: the handler works without a deadline
void response_ready();    // the handler is done: the response is being written
void response_written();  // the response is written: the next request's deadline runs
std::chrono::steady_clock::time_point request_start();

class Listener {
 public:
  Listener(Http& http, ListenSettings settings);
  ~Listener();
  // Binds and listens; false with `*error` when the address cannot be used.
  bool open(std::string* error);
  int port() const { return port_; }
  void run();   // serves until stop()
  void stop();  // from any thread
  std::size_t refused() const { return refused_; }

  struct Slot;  // one connection thread

 private:
  void serve_loop(Slot& slot);
  void watch_loop();
  void closed();        // a connection taken from the queue is done with
  void refuse(int fd);  // hands the connection to the refusing thread
  void refuse_loop();

  Http& http_;
  ListenSettings settings_;
  int listen_fd_ = -1;
  int wake_[2] = {-1, -1};
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> done_{false};  // every connection thread has ended
  std::atomic<std::size_t> refused_{0};
  std::mutex mutex_;
  std::condition_variable queued_;
  std::deque<int> queue_;
  std::size_t open_ = 0;  // connections queued or being served
  std::condition_variable refusals_;
  std::deque<int> refusing_;  // connections to answer with 503
  bool refusals_done_ = false;
  std::vector<std::unique_ptr<Slot>> slots_;
};

}  // namespace gustlife::server
