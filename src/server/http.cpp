// The routes' table, the security headers and the head of a response.
#include "server/http.h"

#include <algorithm>

namespace gustlife::server {
namespace {

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x | 0x20) == (y | 0x20);
         });
}

// No script anywhere; the pages' own style sheets and inline figures only; forms post here only;
// no framing by another site. The form carries no token against a post from another site: a post
// changes nothing here (no accounts, no cookies, nothing stored), and the other site's page cannot
// read the answer; the API takes only application/json, which another site's page cannot send
// without a preflight that this server never allows.
constexpr char kPolicy[] =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'self' data:; form-action 'self'; "
    "base-uri 'none'; frame-ancestors 'none'";

}  // namespace

std::string_view Request::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (same_name(key, name)) return value;
  return {};
}

bool Request::has_header(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(),
                     [&](const auto& h) { return same_name(h.first, name); });
}

std::string_view Request::query() const {
  const std::size_t q = target.find('?');
  return q == std::string::npos ? std::string_view() : std::string_view(target).substr(q + 1);
}

const Route* Routes::find(std::string_view method, std::string_view path, bool* path_known) const {
  *path_known = false;
  for (const Route& r : routes_) {
    const bool matches = r.match == Match::kExact ? path == r.path : path.rfind(r.path, 0) == 0;
    if (!matches) continue;
    if (r.method == method) return &r;
    *path_known = true;
  }
  return nullptr;
}

void Routes::error(const Request& req, Response& res, int status, std::string_view title,
                   std::string_view text) const {
  res.status = status;
  if (error_)
    error_(req, res, status, title, text);
  else
    res.set(std::string(text) + "\n", "text/plain; charset=utf-8");
}

std::size_t Routes::largest_body() const {
  std::size_t n = 0;
  for (const Route& r : routes_) n = std::max(n, r.body_limit);
  return n;
}

const Headers& security_headers() {
  static const Headers headers = {{"Content-Security-Policy", kPolicy},
                                  {"X-Content-Type-Options", "nosniff"},
                                  {"Referrer-Policy", "no-referrer"},
                                  {"X-Frame-Options", "DENY"},
                                  {"Cache-Control", "no-store"}};
  return headers;
}

std::string_view reason(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 408:
      return "Request Timeout";
    case 411:
      return "Length Required";
    case 413:
      return "Payload Too Large";
    case 414:
      return "URI Too Long";
    case 415:
      return "Unsupported Media Type";
    case 422:
      return "Unprocessable Entity";
    case 431:
      return "Request Header Fields Too Large";
    case 500:
      return "Internal Server Error";
    case 501:
      return "Not Implemented";
    case 503:
      return "Service Unavailable";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Unknown";
  }
}

std::string response_head(const Response& res, std::size_t length) {
  std::string head = "HTTP/1.1 " + std::to_string(res.status) + " ";
  head += reason(res.status);
  head += "\r\n";
  auto line = [&](std::string_view name, std::string_view value) {
    head.append(name).append(": ").append(value).append("\r\n");
  };
  for (const auto& [name, value] : security_headers()) line(name, value);
  for (const auto& [name, value] : res.headers) line(name, value);
  if (!res.type.empty()) line("Content-Type", res.type);
  if (res.stream)
    line("Transfer-Encoding", "chunked");
  else
    line("Content-Length", std::to_string(length));
  if (res.close) line("Connection", "close");
  head += "\r\n";
  return head;
}

}  // namespace gustlife::server
