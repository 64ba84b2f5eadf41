// The server's HTTP/1.1: a request as its route sees it, the response a route sets, and the
// table of routes. The bytes on the wire are parsed by Boost.Beast's parser (src/server/listener
// reads the connections and bounds them); the responses are written by listener.cpp.
//
//   Routes routes;
//   routes.add({"GET", "/healthz", Match::kExact, 0, [](const Request&, Response& res) {
//     res.set("ok\n", "text/plain; charset=utf-8");
//   }});
//   const Route* r = routes.find("GET", "/healthz", &known_path);
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gustlife::server {

using Headers = std::vector<std::pair<std::string, std::string>>;

struct Request {
  std::string method;  // "GET"
  std::string target;  // "/download/kavrel.out?SKR=200"
  std::string path;    // "/download/kavrel.out"
  Headers headers;
  std::string body;

  // The first value of a header (the name in any case); "" when there is none.
  std::string_view header(std::string_view name) const;
  bool has_header(std::string_view name) const;
  // The query string, the part of the target after "?" ("" for none).
  std::string_view query() const;
};

struct Response {
  int status = 200;
  Headers headers;  // besides the security headers, Content-Type and Content-Length
  std::string type;
  std::string body;
  // A body kept elsewhere (a cached page), sent as it is without a copy; used when set.
  std::shared_ptr<const std::string> shared;
  // A body in pieces sent one after another (at most 7), kept alive by `owner`; used when set.
  std::vector<std::string_view> pieces;
  std::shared_ptr<const void> owner;
  // A body made while it is sent: each call appends its next part to `out` and returns false
  // when there is none left. It is sent chunked, so that the whole is never held at once.
  std::function<bool(std::string& out)> stream;
  bool close = false;  // the connection is closed after this response

  void set(std::string bytes, std::string_view content_type) {
    body = std::move(bytes);
    type = content_type;
  }
  void header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
  }
};

using Handler = std::function<void(const Request&, Response&)>;

enum class Match { kExact, kPrefix };

struct Route {
  std::string method;
  std::string path;
  Match match = Match::kExact;
  std::size_t body_limit = 0;  // bytes a request's body may have (0: none)
  Handler handler;
};

// The routes in the order they were added; the first that matches serves.
class Routes {
 public:
  void add(Route route) { routes_.push_back(std::move(route)); }
  // The route of a method and path; nullptr for none, with `*path_known` true when the path has
  // a route for another method (405, not 404).
  const Route* find(std::string_view method, std::string_view path, bool* path_known) const;

  // The response of an error that is not a route's (400, 404, 408, 413, 431, 503, ...): a page
  // for the browser, JSON for the API. Set by the application; `title` and `text` in Russian.
  using ErrorPage = std::function<void(const Request&, Response&, int status,
                                       std::string_view title, std::string_view text)>;
  void on_error(ErrorPage page) { error_ = std::move(page); }
  void error(const Request& req, Response& res, int status, std::string_view title,
             std::string_view text) const;

  // The body limit of a request with no route (its body is read and discarded, or refused).
  std::size_t largest_body() const;

 private:
  std::vector<Route> routes_;
  ErrorPage error_;
};

// The headers every response carries, the refusals past the bounds among them: no script, no
// framing by another site, no sniffing, no referrer, no caching.
const Headers& security_headers();

// The reason phrase of a status: "Not Found".
std::string_view reason(int status);

// The head of a response: status line, the security headers, the response's own, Content-Type,
// Content-Length (or Transfer-Encoding: chunked for a stream) and Connection: close when said.
std::string response_head(const Response& res, std::size_t length);

}  // namespace gustlife::server
