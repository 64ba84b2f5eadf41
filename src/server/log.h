// The server's log: one line per request on standard error, and its few lines of its own.
//
//   2026-12-24T20:05:01.123Z POST /flight 200 12.4ms
//
// Only the method, the path without its query, the status and the duration: never an answer,
// a query string, a body or an address.
#pragma once

#include <string_view>

namespace gustlife::server {

void log_request(std::string_view method, std::string_view path, int status, double ms);

// A line of the server's own: "2026-12-24T20:05:00.000Z gustlife serve: ..."
void log_note(std::string_view text);

}  // namespace gustlife::server
