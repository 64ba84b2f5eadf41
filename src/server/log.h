// The server's log: one line per request on standard error, and its few lines of its own.
//
//   2026-12-24T20:05:01.123Z POST /flight 200 12.4ms complete 48213B
//
// Only the method, the path without its query, the status, the duration from the request's first
// byte to its response's last, what was delivered (complete; cut: the client stopped taking it
// within the write deadline; reset: the client went away; refused: a 503 past the bounds) and
// the bytes the client was sent: never an answer, a query string, a body or an address.
#pragma once

#include <cstddef>
#include <string_view>

namespace gustlife::server {

void log_request(std::string_view method, std::string_view path, int status, double ms,
                 std::string_view delivered, std::size_t bytes);

// No line is written from now on (a fuzz target drives the server millions of times).
void log_off();

// A line of the server's own: "2026-12-24T20:05:00.000Z gustlife serve: ..."
void log_note(std::string_view text);

}  // namespace gustlife::server
