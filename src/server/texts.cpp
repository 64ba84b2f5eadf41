// Text in and out of the web pages.
#include "server/texts.h"

#include "output/encoding/code_page.h"
#include "output/encoding/html.h"

namespace gustlife::server {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// Takes both letter cases. The -1 for any other character is negative, so decode can test a digit
// pair with a plain sign check.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The parameter must be unsigned: a negative char would index outside kHex. Byte 0xD0 gives
// indexes 13 and 0, written "D0".
void put_hex(std::string& out, unsigned char c) {
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

bool decode(std::string_view text, std::string* out) {
  out->clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      *out += ' ';
    } else if (c == '%') {
      // i + 2 is the index of the second digit, so "%4" (size 2, i 0) is refused before text[2] is
      // touched.
      if (i + 2 >= text.size()) return false;
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi < 0 || lo < 0) return false;
      *out += static_cast<char>(hi * 16 + lo);
      // Skips the two digits; the loop's own ++i passes the '%'.
      i += 2;
    } else {
      *out += c;
    }
  }
  return true;
}

}  // namespace

std::string shown_utf8(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = cp866::utf8_length(bytes.substr(i));
    // A length of 0 still moves on by one byte, so the loop ends and each bad byte gets its own
    // mark.
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(bytes.substr(i, n));
      i += n;
    }
  }
  return out;
}

std::string html(std::string_view text) {
  return gustlife::html::escaped(text, gustlife::html::Quotes::kBoth);
}

std::string percent(std::string_view bytes) {
  std::string out;
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c)) {
      out += ch;
    } else {
      out += '%';
      put_hex(out, c);
    }
  }
  return out;
}

bool form_fields(std::string_view body, std::vector<std::pair<std::string, std::string>>* fields) {
  fields->clear();
  std::size_t start = 0;
  // With <=, start may equal the size, as after the last '&' of "a=1&"; that empty part is
  // dropped. After the last part start is size + 1, which ends the loop.
  while (start <= body.size()) {
    std::size_t end = body.find('&', start);
    if (end == std::string_view::npos) end = body.size();
    const std::string_view part = body.substr(start, end - start);
    if (!part.empty()) {
      const std::size_t eq = part.find('=');
      std::string key, value;
      // The split comes before decoding, so %26 and %3D stay data. Without '=', eq is npos and the
      // whole part is the key with an empty value; "A=b=c" splits at the first '='. After a false
      // return the fields already read stay in the vector.
      if (!decode(part.substr(0, eq), &key)) return false;
      if (eq != std::string_view::npos && !decode(part.substr(eq + 1), &value)) return false;
      fields->emplace_back(std::move(key), std::move(value));
    }
    start = end + 1;
  }
  return true;
}

std::string attachment(std::string_view name) {
  std::string ascii;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) == 0x80) continue;  // one "_" per UTF-8 character, not per byte
    ascii += (unreserved(c) && c != '~') ? ch : '_';
  }
  return "attachment; filename=\"" + ascii + "\"; filename*=UTF-8''" + percent(name);
}

std::string loggable(std::string_view text, std::size_t max) {
  std::string out;
  for (std::size_t i = 0; i < text.size() && i < max; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // The backslash is escaped too, so a typed "\x0A" differs in the log from a real line feed.
    // The limit counts bytes of the input; one byte can take four characters here.
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      out += "\\x";
      put_hex(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
  if (text.size() > max) out += "...";
  return out;
}

}  // namespace gustlife::server
