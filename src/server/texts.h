// Text in and out of the web pages: form bodies, escaping for HTML and for file names of
// downloads, bytes that are not UTF-8 shown, the log's view of what a client sent.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gustlife::server {

// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD, so that it
// can be shown on a UTF-8 page.
//   shown_utf8("Ив\x88") -> "Ив\uFFFD"
std::string shown_utf8(std::string_view bytes);

// The text escaped for HTML content and attribute values: & < > " ' become entities.
//   html("<b>\"Ту\"</b>") -> "&lt;b&gt;&quot;Ту&quot;&lt;/b&gt;"
std::string html(std::string_view text);

// Percent-encoding of a query or form value (RFC 3986 unreserved characters kept).
//   percent("Ту-154 и") -> "%D0%A2%D1%83-154%20%D0%B8"
std::string percent(std::string_view bytes);

// The fields of an application/x-www-form-urlencoded body or query, in order, '+' read as a space
// and %XX decoded; false when a % is not followed by two hexadecimal digits.
//   form_fields("SKR=200&NAME=%D0%98+I", &f) -> {{"SKR","200"},{"NAME","И I"}}
bool form_fields(std::string_view body, std::vector<std::pair<std::string, std::string>>* fields);

// A Content-Disposition header value that offers the download under `name` (UTF-8): the ASCII
// fallback keeps letters, digits and ".-_" (others become "_"), the RFC 5987 form the whole name.
//   attachment("Иванов.txt") -> "attachment; filename=\"______.txt\"; filename*=UTF-8''%D0%98..."
std::string attachment(std::string_view name);

// A client's text as the log shows it: at most `max` bytes, control bytes, quotes, backslashes and
// bytes outside printable ASCII written as \xNN, so that no line of the log is forged or broken.
//   loggable("/a\nb") -> "/a\x0Ab"
std::string loggable(std::string_view text, std::size_t max = 200);

}  // namespace gustlife::server
