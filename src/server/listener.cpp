// The accept loop, the pool of connection threads, the deadlines and the stop.
#include "server/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "server/log.h"

namespace gustlife::server {
namespace {

// The library serves one accepted socket in a member it keeps private and has no public entry
// for; an explicit instantiation may name a private member (the language checks no access
// there), which hands its address to the friend below.
using ServeSocket = bool (httplib::Server::*)(socket_t);
ServeSocket serve_socket_member();
template <ServeSocket Member>
struct ServeSocketAccess {
  friend ServeSocket serve_socket_member() { return Member; }
};
template struct ServeSocketAccess<&httplib::Server::process_and_close_socket>;

enum Phase : int { kReading, kHandling, kWriting };

long long now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr std::size_t kRefusingMax = 64;  // connections waiting for their 503

constexpr std::string_view kBusyBody =
    "{\"error\":\"сервер занят: слишком много соединений, повторите запрос через секунду\"}\n";

}  // namespace

struct Listener::Slot {
  std::mutex mutex;  // guards fd against the watchdog's shutdown while it is being closed
  int fd = -1;
  std::atomic<int> phase{kReading};
  std::atomic<long long> since{0};
  std::chrono::steady_clock::time_point begun;
  std::thread thread;
};

namespace {
thread_local Listener::Slot* t_slot = nullptr;
}  // namespace

void request_begun() {
  if (t_slot) t_slot->begun = std::chrono::steady_clock::now();
}

void reading_done() {
  if (t_slot) t_slot->phase = kHandling;
}

void response_ready() {
  if (t_slot) {
    t_slot->since = now_ms();
    t_slot->phase = kWriting;
  }
}

void response_written() {
  if (t_slot) {
    t_slot->since = now_ms();
    t_slot->phase = kReading;
  }
}

std::chrono::steady_clock::time_point request_start() {
  return t_slot ? t_slot->begun : std::chrono::steady_clock::now();
}

Listener::Listener(Http& http, ListenSettings settings)
    : http_(http), settings_(std::move(settings)) {}

Listener::~Listener() {
  if (listen_fd_ >= 0) ::close(listen_fd_);
  for (int fd : wake_)
    if (fd >= 0) ::close(fd);
}

bool Listener::open(std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICHOST | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(settings_.port);
  if (const int err = ::getaddrinfo(settings_.host.c_str(), port.c_str(), &hints, &found)) {
    *error = "адрес " + settings_.host + ": " + ::gai_strerror(err);
    return false;
  }
  const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
  if (fd < 0) {
    *error = std::string("сокет не открыт: ") + std::strerror(errno);
    ::freeaddrinfo(found);
    return false;
  }
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 128) != 0) {
    *error = "адрес " + settings_.host + ":" + port + " не занят сервером: " + std::strerror(errno);
    ::freeaddrinfo(found);
    ::close(fd);
    return false;
  }
  ::freeaddrinfo(found);
  sockaddr_storage bound{};
  socklen_t size = sizeof bound;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &size);
  port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                            : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  if (::pipe2(wake_, O_CLOEXEC) != 0) {
    *error = std::string("канал не открыт: ") + std::strerror(errno);
    ::close(fd);
    return false;
  }
  listen_fd_ = fd;
  return true;
}

void Listener::refuse(int fd) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (refusing_.size() < kRefusingMax) {
      refusing_.push_back(fd);
      refusals_.notify_one();
      return;
    }
  }
  ::close(fd);  // beyond even the refusals' own bound: closed unanswered
  ++refused_;
}

void Listener::refuse_loop() {
  for (;;) {
    int fd = -1;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      refusals_.wait(lock, [&] { return refusals_done_ || !refusing_.empty(); });
      if (refusing_.empty()) return;
      fd = refusing_.front();
      refusing_.pop_front();
    }
    // What the client sends is read first, briefly: closing a socket with unread bytes resets it,
    // and the client would see the reset instead of the answer.
    char sink[16384];
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0)
      for (int k = 0; k < 4 && ::recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0; ++k) {
      }
    const std::string response =
        "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nConnection: close\r\n"
        "Content-Type: application/json; charset=utf-8\r\nX-Content-Type-Options: nosniff\r\n"
        "Content-Length: " +
        std::to_string(kBusyBody.size()) + "\r\n\r\n" + std::string(kBusyBody);
    (void)!::send(fd, response.data(), response.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    ::shutdown(fd, SHUT_WR);
    // The client closes once it has the answer; a little of its request may still come.
    for (int k = 0; k < 4 && ::poll(&p, 1, 50) > 0; ++k)
      if (::recv(fd, sink, sizeof sink, MSG_DONTWAIT) <= 0) break;
    ::close(fd);
    ++refused_;
    log_request("-", "-", 503, 0);
  }
}

void Listener::serve_loop(Slot& slot) {
  t_slot = &slot;
  for (;;) {
    int fd = -1;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      fd = queue_.front();
      queue_.pop_front();
    }
    if (stopping_) {
      closed();
      refuse(fd);
      continue;
    }
    // The library closes the socket it is given; the watchdog shuts the connection through this
    // thread's own descriptor of it, which stays open (and so cannot name another connection)
    // until the library is done.
    const int served = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (served < 0) {
      closed();
      refuse(fd);
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(slot.mutex);
      slot.fd = fd;
      slot.since = now_ms();
      slot.phase = kReading;
    }
    (http_.*serve_socket_member())(served);
    {
      std::lock_guard<std::mutex> lock(slot.mutex);
      slot.fd = -1;
    }
    ::close(fd);
    closed();
  }
}

void Listener::closed() {
  std::lock_guard<std::mutex> lock(mutex_);
  --open_;
}

void Listener::watch_loop() {
  for (;;) {
    const bool stopping = stopping_;
    const long long now = now_ms();
    bool busy = false;
    for (const auto& s : slots_) {
      std::lock_guard<std::mutex> lock(s->mutex);
      if (s->fd < 0) continue;
      busy = true;
      const int phase = s->phase;
      const long long age = now - s->since;
      if ((phase == kReading && (stopping || age > settings_.read_deadline.count())) ||
          (phase == kWriting && age > settings_.write_deadline.count()))
        ::shutdown(s->fd, SHUT_RDWR);
    }
    if (stopping && !busy && done_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

void Listener::run() {
  http_.serving(listen_fd_);
  for (int k = 0; k < settings_.threads; ++k) slots_.push_back(std::make_unique<Slot>());
  for (auto& s : slots_) {
    Slot* slot = s.get();
    s->thread = std::thread([this, slot] { serve_loop(*slot); });
  }
  std::thread watchdog([this] { watch_loop(); });
  std::thread refuser([this] { refuse_loop(); });
  while (!stopping_) {
    pollfd p[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    if (p[1].revents) break;
    if (!(p[0].revents & POLLIN)) continue;
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    bool queued = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // The bound counts every connection taken and not yet closed, served or waiting, so that
      // it does not depend on how soon a free thread takes the next one from the queue.
      if (open_ <
          static_cast<std::size_t>(settings_.threads) + static_cast<std::size_t>(settings_.queue)) {
        ++open_;
        queue_.push_back(fd);
        queued = true;
      }
    }
    if (queued)
      queued_.notify_one();
    else
      refuse(fd);
  }
  ::close(listen_fd_);
  listen_fd_ = -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (auto& s : slots_) s->thread.join();
  done_ = true;
  watchdog.join();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    refusals_done_ = true;
  }
  refusals_.notify_all();
  refuser.join();
}

void Listener::stop() {
  http_.serving(-1);
  stopping_ = true;
  const char byte = 1;
  (void)!::write(wake_[1], &byte, 1);
}

}  // namespace gustlife::server
