// The accept loop, the pool of connection threads, the reading of requests within their bounds,
// the writing of responses within theirs, the gentle close and the stop.
#include "server/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <malloc.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <boost/asio/buffer.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <cerrno>
#include <cstring>
#include <limits>

#include "output/language/language.h"
#include "server/log.h"

namespace gustlife::server {

namespace http = boost::beast::http;
using Clock = std::chrono::steady_clock;

struct Listener::Connection {
  int fd = -1;
  std::string address;  // the client's, for its count only (never logged)
  Clock::time_point accepted;
};

namespace {

constexpr std::size_t kReadSize = 16384;
constexpr std::size_t kChunkSize = 65536;  // a streamed body is sent in parts of about this
constexpr std::size_t kLingeringMax = 8192;
constexpr std::size_t kTrimAfter = std::size_t{1} << 20;

// The address sanitizer's allocator stands in for malloc's, whose arenas are then never set up:
// malloc_trim would read through a null one. Its own quarantine keeps freed memory anyway.
#if defined(__SANITIZE_ADDRESS__)
#define GUSTLIFE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GUSTLIFE_ADDRESS_SANITIZER 1
#endif
#endif

void give_back_freed_memory() {
#ifndef GUSTLIFE_ADDRESS_SANITIZER
  ::malloc_trim(0);
#endif
}

enum class Got { kData, kEnd, kTimeout, kStopped, kError };

int ms_until(Clock::time_point t) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now()).count();
  return ms <= 0 ? 0 : static_cast<int>(std::min<long long>(ms, 1 << 30));
}

// Reads what has come (at most kReadSize) and appends it to `in`, waiting until `deadline`;
// `wake` (or -1) ends the wait when it becomes readable.
Got read_some(int fd, std::string& in, Clock::time_point deadline, int wake) {
  for (;;) {
    pollfd p[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
    const int n = ::poll(p, wake >= 0 ? 2 : 1, ms_until(deadline));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Got::kError;
    }
    if (n == 0) return Got::kTimeout;
    if (wake >= 0 && (p[1].revents & POLLIN) && !(p[0].revents & POLLIN)) return Got::kStopped;
    const std::size_t had = in.size();
    in.resize(had + kReadSize);
    const ssize_t r = ::recv(fd, in.data() + had, kReadSize, MSG_DONTWAIT);
    in.resize(had + static_cast<std::size_t>(std::max<ssize_t>(r, 0)));
    if (r > 0) return Got::kData;
    if (r == 0) return Got::kEnd;
    if (errno == EAGAIN || errno == EINTR) continue;
    return Got::kError;
  }
}

enum class Sent { kComplete, kCut, kReset };

// Writes the parts whole: within `deadline`, and with no wait for the client longer than
// `stall`. `*bytes` counts what the kernel took.
constexpr int kPartsMax = 8;

Sent send_parts(int fd, const std::vector<std::string_view>& parts, Clock::time_point deadline,
                std::chrono::milliseconds stall, std::size_t* bytes) {
  iovec v[kPartsMax];
  int count = 0;
  for (std::string_view p : parts)
    if (!p.empty() && count < kPartsMax) v[count++] = {const_cast<char*>(p.data()), p.size()};
  int first = 0;
  while (first < count) {
    msghdr m{};
    m.msg_iov = v + first;
    m.msg_iovlen = static_cast<std::size_t>(count - first);
    const ssize_t n = ::sendmsg(fd, &m, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) return Sent::kReset;
      pollfd p{fd, POLLOUT, 0};
      const int wait = std::min(ms_until(deadline), static_cast<int>(stall.count()));
      const int r = ::poll(&p, 1, wait);
      if (r == 0) return Sent::kCut;
      if (r < 0 && errno != EINTR) return Sent::kReset;
      continue;
    }
    *bytes += static_cast<std::size_t>(n);
    auto left = static_cast<std::size_t>(n);
    while (first < count && left >= v[first].iov_len) left -= v[first++].iov_len;
    if (first < count) {
      v[first].iov_base = static_cast<char*>(v[first].iov_base) + left;
      v[first].iov_len -= left;
    }
  }
  return Sent::kComplete;
}

std::string address_of(const sockaddr_storage& a) {
  char text[INET6_ADDRSTRLEN] = "";
  if (a.ss_family == AF_INET)
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(a).sin_addr, text, sizeof text);
  else if (a.ss_family == AF_INET6)
    ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(a).sin6_addr, text, sizeof text);
  return text;
}

// The status and the words of a request the parser refused.
int refusal_of(const boost::beast::error_code& ec, std::string* text) {
  if (ec == http::error::header_limit) {
    *text = "Заголовки запроса слишком велики.";
    return 431;
  }
  if (ec == http::error::body_limit) {
    *text = "Запрос больше допустимого.";
    return 413;
  }
  *text = lang::put_in("Запрос HTTP искажен: {}.", {ec.message()});
  return 400;
}

std::string chunk_size(std::size_t n) {
  char text[24];
  const int len = std::snprintf(text, sizeof text, "%zx\r\n", n);
  return std::string(text, static_cast<std::size_t>(len));
}

}  // namespace

Listener::Listener(const Routes& routes, ListenSettings settings)
    : routes_(routes), settings_(std::move(settings)) {
  auto refusal = [&](std::string_view text) {
    Request req;
    req.path = "/";
    Response res;
    routes_.error(req, res, 503, "Сервер занят", text);
    res.header("Retry-After", "1");
    res.close = true;
    return response_head(res, res.body.size()) + res.body;
  };
  busy_ = refusal(
      lang::said("Сервер занят: открыто слишком много соединений. Повторите через секунду."));
  busy_client_ =
      refusal(lang::put_in("С вашего адреса открыто слишком много соединений с сервером "
                           "({}). Закройте лишние вкладки или повторите через секунду.",
                           {std::to_string(settings_.per_client)}));
}

Listener::~Listener() {
  if (listen_fd_ >= 0) ::close(listen_fd_);
  for (int fd : {wake_[0], wake_[1], linger_wake_[0], linger_wake_[1]})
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
    *error = lang::filled("адрес {}: {}", {settings_.host, ::gai_strerror(err)});
    return false;
  }
  const int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, found->ai_protocol);
  if (fd < 0) {
    *error = lang::said("сокет не открыт: ") + std::strerror(errno);
    ::freeaddrinfo(found);
    return false;
  }
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 1024) != 0) {
    const int err = errno;
    const std::string shown =
        settings_.host.find(':') != std::string::npos ? "[" + settings_.host + "]" : settings_.host;
    if (err == EADDRINUSE) {
      const std::string next = std::to_string(settings_.port < 65535 ? settings_.port + 1 : 8081);
      *error = lang::filled(
          "порт {} уже занят: на {}:{} уже слушает другой сервер (может быть, "
          "gustlife serve, запущенный раньше). Остановите его или выберите "
          "другой порт: --listen {}:{}",
          {port, shown, port, shown, next});
    } else if (err == EACCES) {
      *error = lang::filled(
          "порт {} закрыт для этого пользователя (порты до 1024 - только для "
          "root): выберите порт от 1024, например --listen {}:8080",
          {port, shown});
    } else if (err == EADDRNOTAVAIL) {
      *error = lang::filled(
          "адреса {} нет у этого компьютера: 127.0.0.1 - только он сам, "
          "0.0.0.0 - все его сети",
          {settings_.host});
    } else {
      *error = lang::filled("адрес {}:{} не открыт: {}", {shown, port, std::strerror(err)});
    }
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
  if (::pipe2(wake_, O_CLOEXEC) != 0 || ::pipe2(linger_wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    *error = lang::said("канал не открыт: ") + std::strerror(errno);
    ::close(fd);
    return false;
  }
  listen_fd_ = fd;
  return true;
}

void Listener::refuse(int fd, bool per_client) {
  const std::string& answer = per_client ? busy_client_ : busy_;
  // Small enough for the socket's buffer: sent at once, without waiting for the client.
  (void)!::send(fd, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
  ++refused_;
  log_request("-", "-", 503, 0, "refused", answer.size());
  linger(fd);
}

// A socket closed with bytes of the client's still unread is reset, and the reset can reach the
// client before it has read the answer: the answer is followed by the end of the server's side,
// and what the client still sends is read and discarded until it closes or `linger` passes.
void Listener::linger(int fd) {
  ::shutdown(fd, SHUT_WR);
  {
    std::lock_guard<std::mutex> lock(linger_mutex_);
    if (!linger_done_) {
      lingering_new_.push_back(fd);
      fd = -1;
    }
  }
  if (fd >= 0) {
    ::close(fd);
    return;
  }
  const char byte = 1;
  (void)!::write(linger_wake_[1], &byte, 1);
}

void Listener::linger_loop() {
  struct Held {
    int fd;
    Clock::time_point until;
  };
  std::vector<Held> held;
  char sink[16384];
  for (;;) {
    bool done = false;
    {
      std::lock_guard<std::mutex> lock(linger_mutex_);
      for (int fd : lingering_new_) {
        if (held.size() < kLingeringMax)
          held.push_back({fd, Clock::now() + settings_.linger});
        else
          ::close(fd);
      }
      lingering_new_.clear();
      done = linger_done_;
    }
    if (done && held.empty()) return;
    std::vector<pollfd> p;
    p.reserve(held.size() + 1);
    p.push_back({linger_wake_[0], POLLIN, 0});
    Clock::time_point first = Clock::now() + std::chrono::seconds(1);
    for (const Held& h : held) {
      p.push_back({h.fd, POLLIN, 0});
      first = std::min(first, h.until);
    }
    if (::poll(p.data(), p.size(), ms_until(first)) < 0 && errno != EINTR) continue;
    if (p[0].revents & POLLIN)
      while (::read(linger_wake_[0], sink, sizeof sink) > 0) {
      }
    const auto now = Clock::now();
    std::size_t kept = 0;
    for (std::size_t k = 0; k < held.size(); ++k) {
      bool over = now >= held[k].until;
      if (!over && (p[k + 1].revents & (POLLIN | POLLHUP | POLLERR))) {
        const ssize_t r = ::recv(held[k].fd, sink, sizeof sink, MSG_DONTWAIT);
        over = r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR);
      }
      if (over)
        ::close(held[k].fd);
      else
        held[kept++] = held[k];
    }
    held.resize(kept);
  }
}

namespace {

// The reading of one request from its connection within its bounds: the parser, the bytes read
// and not yet parsed, and what refuses the request when it cannot be read whole.
struct Reading {
  Reading(int socket, std::string& bytes, bool& end, Clock::time_point until, std::string said)
      : fd(socket), in(bytes), eof(end), deadline(until), seconds(std::move(said)) {}

  int fd;
  std::string& in;
  bool& eof;
  Clock::time_point deadline;
  std::string seconds;  // the deadline, said
  http::request_parser<http::string_body> parser;
  int refusal = 0;
  std::string why;
  bool reset = false;  // the client went away

  // Reads more of the request; false (and the refusal set) when none can come.
  bool more(std::string_view cut) {
    if (eof) {
      refusal = 400;
      why = std::string(cut);
      return false;
    }
    switch (read_some(fd, in, deadline, -1)) {
      case Got::kData:
        return true;
      case Got::kEnd:
        eof = true;
        return true;
      case Got::kTimeout:
        refusal = 408;
        why = lang::put_in("Запрос не пришел целиком за {} с: он не выполнен.", {seconds});
        return false;
      default:
        reset = true;
        return false;
    }
  }

  // The header: its lines counted, and its request line measured, before the parser takes them
  // (it takes the header a line at a time; its own bound is the header's bytes).
  void header(const ListenSettings& settings) {
    std::size_t taken = 0;
    std::ptrdiff_t lines = 0;
    boost::beast::error_code ec;
    while (!parser.is_header_done()) {
      if (!in.empty()) {
        std::string_view seen(in);
        seen = seen.substr(0, std::min(seen.find("\r\n\r\n"), seen.size()));
        const std::size_t line = std::min(seen.find('\n'), seen.size());
        if (taken == 0 && line > settings.target_bytes + 16) {
          refusal = 414;
          why = lang::deferred("Адрес запроса слишком длинный.");
          return;
        }
        if (lines + std::count(seen.begin(), seen.end(), '\n') > settings.header_lines) {
          refusal = 431;
          why = lang::put_in("В запросе больше {} строк заголовков.",
                             {std::to_string(settings.header_lines)});
          return;
        }
        const std::size_t n = parser.put(boost::asio::buffer(in), ec);
        lines += std::count(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n), '\n');
        taken += n;
        in.erase(0, n);
        if (ec && ec != http::error::need_more) {
          refusal = refusal_of(ec, &why);
          return;
        }
        ec = {};
        if (parser.is_header_done()) return;
      }
      if (!more(lang::deferred("Запрос оборван до конца заголовков."))) return;
    }
  }

  // The body, within the route's `limit`.
  void body(std::size_t limit, bool declared) {
    parser.body_limit(limit);
    parser.eager(true);
    const std::string_view cut = declared
                                     ? lang::deferred(
                                           "Тело запроса короче объявленного в Content-Length: "
                                           "запрос оборван, он не выполнен.")
                                     : lang::deferred("Тело запроса оборвано: запрос не выполнен.");
    boost::beast::error_code ec;
    while (!parser.is_done()) {
      std::size_t n = 0;
      if (!in.empty()) {
        n = parser.put(boost::asio::buffer(in), ec);
        in.erase(0, n);
        if (ec == http::error::body_limit) {
          refusal = 413;
          why = lang::put_in("Запрос больше {} КиБ.", {std::to_string(limit / 1024)});
          return;
        }
        if (ec && ec != http::error::need_more) {
          refusal = refusal_of(ec, &why);
          return;
        }
        ec = {};
      }
      if (parser.is_done()) return;
      if ((n == 0 || in.empty()) && !more(cut)) return;
    }
  }
};

// The response: the head and a body held whole in one write, a stream in chunks as it is made.
Sent send_response(int fd, Response& res, bool head_only, const ListenSettings& settings,
                   std::size_t* bytes) {
  const Clock::time_point deadline = Clock::now() + settings.write_deadline;
  std::vector<std::string_view> body = res.pieces;
  if (body.empty()) body.push_back(res.shared ? std::string_view(*res.shared) : res.body);
  std::size_t length = 0;
  for (std::string_view piece : body) length += piece.size();
  const std::string head = response_head(res, length);
  if (!res.stream) {
    if (head_only) body.clear();
    body.insert(body.begin(), head);
    return send_parts(fd, body, deadline, settings.write_stall, bytes);
  }
  Sent sent = send_parts(fd, {head}, deadline, settings.write_stall, bytes);
  std::string part;
  bool left = !head_only;
  while (left && sent == Sent::kComplete) {
    part.clear();
    while (left && part.size() < kChunkSize) left = res.stream(part);
    const std::string size = chunk_size(part.size());
    if (!part.empty())
      sent = send_parts(fd, {size, part, "\r\n"}, deadline, settings.write_stall, bytes);
  }
  if (sent == Sent::kComplete && !head_only)
    sent = send_parts(fd, {"0\r\n\r\n"}, deadline, settings.write_stall, bytes);
  return sent;
}

std::string_view title_of(int refusal) {
  switch (refusal) {
    case 408:
      return "Запрос не пришел вовремя";
    case 413:
      return "Слишком большой запрос";
    case 414:
      return "Слишком длинный адрес";
    case 431:
      return "Слишком много заголовков";
    default:
      return "Запрос не прочитан";
  }
}

}  // namespace

// One request: read within its bounds, routed, answered. True when the connection stays open
// for the next one.
bool Listener::serve_request(Connection& c, std::string& in, bool& eof) {
  const Clock::time_point start = Clock::now();
  // The first request of a connection began when it was accepted (it may have waited).
  const Clock::time_point began =
      c.accepted < start && c.accepted != Clock::time_point{} ? c.accepted : start;
  c.accepted = {};
  Reading r(c.fd, in, eof, began + settings_.read_deadline,
            std::to_string(settings_.read_deadline.count() / 1000));
  auto& p = r.parser;
  p.header_limit(static_cast<std::uint32_t>(settings_.header_bytes));
  // The route's limit is set once the header says which route (Content-Length is checked then).
  p.body_limit(std::numeric_limits<std::uint64_t>::max());
  r.header(settings_);

  Request req;
  Response res;
  const Route* route = nullptr;
  bool path_known = false;
  if (p.is_header_done()) {
    const auto& m = p.get();
    req.method = std::string(m.method_string());
    req.target = std::string(m.target());
    req.path = req.target.substr(0, req.target.find('?'));
    for (const auto& f : m) req.headers.emplace_back(f.name_string(), f.value());
    route = routes_.find(req.method == "HEAD" ? "GET" : req.method, req.path, &path_known);
    const std::size_t limit = route ? route->body_limit : 0;
    const auto declared = p.content_length();
    if (!r.refusal && req.target.size() > settings_.target_bytes) {
      r.refusal = 414;
      r.why = lang::deferred("Адрес запроса слишком длинный.");
    } else if (!r.refusal && declared && *declared > limit) {
      r.refusal = 413;
      r.why = limit ? lang::put_in("Запрос больше {} КиБ.", {std::to_string(limit / 1024)})
                    : std::string(lang::deferred("У этого запроса не бывает тела."));
    } else if (!r.refusal && !p.is_done()) {
      if (req.header("Expect") == "100-continue") {
        std::size_t sent = 0;
        (void)send_parts(c.fd, {"HTTP/1.1 100 Continue\r\n\r\n"}, r.deadline, settings_.write_stall,
                         &sent);
      }
      r.body(limit, declared.has_value());
    }
  } else if (!r.refusal && !r.reset) {
    r.refusal = 400;
  }
  const std::string_view method = req.method.empty() ? std::string_view("-") : req.method;
  const std::string_view path = req.path.empty() ? std::string_view("-") : req.path;
  if (r.reset && !r.refusal) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
    log_request(method, path, 0, ms, "reset", 0);
    return false;
  }

  if (r.refusal) {
    routes_.error(req, res, r.refusal, title_of(r.refusal),
                  r.why.empty() ? lang::deferred("Запрос HTTP искажен.") : r.why);
    res.close = true;
  } else if (!route) {
    if (path_known)
      routes_.error(req, res, 405, "Метод не поддерживается", "Этот адрес так не запрашивают.");
    else
      routes_.error(req, res, 404, "Нет такой страницы", "Форма расчета — на главной странице.");
  } else {
    req.body = std::move(p.get().body());
    try {
      route->handler(req, res);
    } catch (const std::exception&) {
      res = Response();
      routes_.error(req, res, 500, "Внутренняя ошибка",
                    "Запрос не выполнен из-за внутренней ошибки.");
    }
  }
  bool keep = !res.close && !eof && !stopping_ && p.is_header_done() && p.keep_alive();
  if (keep) {
    // A free thread is better given to a connection waiting for one than to an idle one.
    std::lock_guard<std::mutex> lock(mutex_);
    keep = queue_.empty();
  }
  res.close = !keep;

  std::size_t bytes = 0;
  const Sent sent = send_response(c.fd, res, req.method == "HEAD", settings_, &bytes);
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - began).count();
  log_request(method, path, res.status, ms,
              sent == Sent::kComplete ? "complete"
              : sent == Sent::kCut    ? "cut"
                                      : "reset",
              bytes);
  // A large request or a large response made for it leaves freed blocks in this thread's arena,
  // which malloc keeps for later: given back to the system here, so that a burst of large
  // batches does not stay. A body held elsewhere (a drawing's bytes) was never this request's to
  // free: trimming after it would only unmap and fault in again the pools of every thread, a
  // cross-core flush of their page tables for each cached page.
  const bool held_elsewhere = res.shared || !res.pieces.empty();
  if (req.body.size() + (held_elsewhere ? 0 : bytes) > kTrimAfter) give_back_freed_memory();
  // After a refusal the rest of its request may still be coming: it is read away before the
  // close.
  return sent == Sent::kComplete && !(r.refusal && !eof) && keep;
}

void Listener::release(Connection& c) {
  std::lock_guard<std::mutex> lock(mutex_);
  --open_;
  auto it = per_address_.find(c.address);
  if (it != per_address_.end() && --it->second <= 0) per_address_.erase(it);
}

void Listener::serve_loop() {
  for (;;) {
    std::unique_ptr<Connection> c;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) return;
      c = std::move(queue_.front());
      queue_.pop_front();
    }
    if (stopping_) {
      release(*c);
      refuse(c->fd, false);
      continue;
    }
    std::string in;
    bool eof = false;
    bool first = true;
    for (;;) {
      if (in.empty()) {
        if (eof) break;
        // The first request has its whole deadline to begin; a kept-alive connection waits for
        // its next one a short while; the stop ends both waits.
        const Clock::time_point until =
            first ? c->accepted + settings_.read_deadline : Clock::now() + settings_.idle;
        const Got g = read_some(c->fd, in, until, wake_[0]);
        if (g == Got::kEnd) eof = true;
        if (g != Got::kData) break;
      }
      first = false;
      if (!serve_request(*c, in, eof)) break;
    }
    release(*c);
    if (eof) {
      ::close(c->fd);
    } else {
      linger(c->fd);
    }
  }
}

void Listener::run() {
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(settings_.threads));
  for (int k = 0; k < settings_.threads; ++k) threads.emplace_back([this] { serve_loop(); });
  std::thread lingerer([this] { linger_loop(); });
  while (!stopping_) {
    pollfd p[2] = {{listen_fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) continue;
    if (p[1].revents) break;
    if (!(p[0].revents & POLLIN)) continue;
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    const int fd = ::accept4(listen_fd_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    auto c = std::make_unique<Connection>();
    c->fd = fd;
    c->address = address_of(peer);
    c->accepted = Clock::now();
    int refused = 0;  // 1: the total bound, 2: the client's
    const std::string address = c->address;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      int& mine = per_address_[address];
      if (open_ >= static_cast<std::size_t>(settings_.connections)) {
        refused = 1;
      } else if (mine >= settings_.per_client) {
        refused = 2;
      } else {
        ++open_;
        ++mine;
        queue_.push_back(std::move(c));
      }
      if (refused && mine == 0) per_address_.erase(address);
    }
    if (refused)
      refuse(fd, refused == 2);
    else
      queued_.notify_one();
  }
  ::close(listen_fd_);
  listen_fd_ = -1;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  queued_.notify_all();
  for (auto& t : threads) t.join();
  {
    std::lock_guard<std::mutex> lock(linger_mutex_);
    linger_done_ = true;
  }
  const char byte = 1;
  (void)!::write(linger_wake_[1], &byte, 1);
  lingerer.join();
}

void Listener::stop() {
  stopping_ = true;
  const char byte = 1;
  (void)!::write(wake_[1], &byte, 1);
}

}  // namespace gustlife::server
