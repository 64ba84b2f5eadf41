// Fuzz target: any bytes as the body of a request to the web front end, read both ways: as the
// form's application/x-www-form-urlencoded answers and as the API's JSON (one flight, and a
// batch), in memory and through a socket to the server's own listener (started once in this
// process on 127.0.0.1), where the bytes are also sent as a whole request of their own. Every
// input must end in a page or a document, never a crash, an exception or a sanitizer finding,
// and what comes back keeps its shape:
//   - over the socket, every request gets an answer: an HTTP/1.1 status other than 500 with
//     every security header;
//   - the form page, with whatever was typed in it, is well-formed UTF-8 and has no markup of
//     the client's: no "<script", no "<" that the page did not write;
//   - a download's Content-Disposition has no quote, CR or LF that could end it early;
//   - the API's answer is JSON that parses.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

#include "gustlife/flights.h"
#include "output/encoding/code_page.h"
#include "server/answers.h"
#include "server/app.h"
#include "server/drawing.h"
#include "server/http.h"
#include "server/json_answers.h"
#include "server/listener.h"
#include "server/log.h"
#include "server/pages.h"
#include "server/texts.h"

using namespace gustlife::server;  // NOLINT(google-build-using-namespace)

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

// The page written for no client text at all has its own "<" count; a page with typed text must
// have the same, since every typed "<" is written as "&lt;".
std::size_t tags(const std::string& page) {
  std::size_t n = 0;
  for (char c : page) n += c == '<' ? 1 : 0;
  return n;
}

void form(std::string_view body) {
  std::vector<std::pair<std::string, std::string>> fields;
  if (!form_fields(body, &fields)) return;
  const Typed typed = typed_from_fields(fields);
  const Checked checked = check(typed);
  const std::string page = form_page(typed, &checked);
  require(gustlife::cp866::valid_utf8(page));
  require(page.find("<script") == std::string::npos);
  // The same form with every answer empty and the same messages shown: the "<" of the page's own
  // markup. The materials' radio buttons add one "<" pair for a code typed outside 1..5.
  Typed blank;
  blank.text[15] = typed.text[15];
  require(tags(page) == tags(form_page(blank, &checked)));
  const std::string disposition = attachment(flight_file_name(checked.result.answers, ".txt"));
  require(disposition.find_first_of("\r\n") == std::string::npos);
  const std::size_t quoted = disposition.find("filename=\"") + 10;
  require(disposition.find('"', quoted) == disposition.find("\"; filename*="));
}

void api(std::string_view body, bool many) {
  const JsonAnswers j = read_json_answers(body, many, 8);
  if (!j.error.empty()) {
    require(j.flights.empty());
    require(gustlife::cp866::valid_utf8(j.error));
    return;
  }
  for (const Typed& t : j.flights) {
    const Checked c = check(t);
    gustlife::Flight f;
    if (c.read) {
      f.result = c.result;
    } else {
      f.code = c.code;
      f.cause = c.cause;
    }
    std::string out;
    gustlife::append_json_flight(out, f, "", gustlife::JsonTables::kNone);
    require(nlohmann::json::accept(out));
  }
}

// The server of this process: started at the first input, serving until the process ends. Its
// drawings fail at once (no drawing program), which the routes answer with 422.
int server_port() {
  static const int port = [] {
    log_off();
    ::signal(SIGPIPE, SIG_IGN);  // as gustlife-serve: a closed pipe or socket is an error
    static Drawings drawings(DrawingSettings{"/nonexistent/gustlife-figures", 1, 1, 1u << 20});
    static Routes routes;
    add_routes(routes, drawings);
    ListenSettings ls;
    ls.port = 0;
    ls.threads = 4;
    ls.read_deadline = std::chrono::seconds(2);
    ls.linger = std::chrono::milliseconds(100);
    static Listener listener(routes, ls);
    std::string error;
    require(listener.open(&error));
    std::thread([] { listener.run(); }).detach();
    return listener.port();
  }();
  return port;
}

// Sends the bytes on a connection of their own, closes the sending side and reads until the
// server closes.
std::string exchange(std::string_view bytes) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  require(fd >= 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(server_port()));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  require(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0);
  timeval limit{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;  // the server answered and stopped reading: its answer is still read
    at += static_cast<std::size_t>(n);
  }
  ::shutdown(fd, SHUT_WR);
  std::string got;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return got;
}

// The first answer: a status line other than 500, with every security header in its head.
void answered(std::string got) {
  const std::string_view go_on = "HTTP/1.1 100 Continue\r\n\r\n";
  if (got.rfind(go_on, 0) == 0) got.erase(0, go_on.size());
  require(got.rfind("HTTP/1.1 ", 0) == 0 && got.size() > 12);
  require(got.compare(9, 3, "500") != 0);
  const std::string head = got.substr(0, got.find("\r\n\r\n"));
  for (const auto& [name, value] : security_headers())
    require(head.find("\r\n" + name + ": " + value + "\r\n") != std::string::npos);
}

void over_socket(std::string_view bytes) {
  if (!bytes.empty()) answered(exchange(bytes));
  const std::string length = "Content-Length: " + std::to_string(bytes.size()) + "\r\n\r\n";
  answered(
      exchange("POST /flight HTTP/1.1\r\nHost: x\r\nContent-Type: "
               "application/x-www-form-urlencoded\r\n" +
               length + std::string(bytes)));
  answered(exchange("POST /api/v1/batch HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n" +
                    length + std::string(bytes)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  form(body);
  api(body, false);
  api(body, true);
  over_socket(body);
  return 0;
}
