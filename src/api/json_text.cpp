// JSON strings: the escapes, and U+FFFD for what is not UTF-8.
#include "api/json_text.h"

#include <cstdio>

#include "output/encoding/code_page.h"

namespace gustlife::json {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The bytes at the start of `b` that one U+FFFD stands for, where no well-formed character
// starts: the lead byte and the continuation bytes that may follow it in a character (the second
// byte's range depends on the lead, which excludes the overlong forms, the surrogates and what
// lies beyond U+10FFFF); 1 for a byte that leads no character.
std::size_t malformed_length(std::string_view b) {
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  const unsigned char c = at(0);
  const std::size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
  if (n == 0) return 1;
  for (std::size_t i = 1; i < n; ++i) {
    if (i >= b.size()) return i;
    unsigned char lo = 0x80, hi = 0xBF;
    if (i == 1) {
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    }
    if (at(i) < lo || at(i) > hi) return i;
  }
  return n;  // not reached: the whole character would be well-formed
}

void put_ascii(std::string& out, char c) {
  switch (c) {
    case '"':
      out += "\\\"";
      return;
    case '\\':
      out += "\\\\";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\r':
      out += "\\r";
      return;
    case '\t':
      out += "\\t";
      return;
    default:
      break;
  }
  if (static_cast<unsigned char>(c) < 0x20) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\u%04x", static_cast<unsigned>(c));
    out += hex;
    return;
  }
  out += c;
}

}  // namespace

void put_string(std::string& out, std::string_view s) {
  out += '"';
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      put_ascii(out, s[i++]);
      continue;
    }
    const std::string_view rest = s.substr(i);
    if (const std::size_t n = cp866::utf8_length(rest)) {
      out.append(rest.substr(0, n));
      i += n;
    } else {
      out += kReplacement;
      i += malformed_length(rest);
    }
  }
  out += '"';
}

}  // namespace gustlife::json
