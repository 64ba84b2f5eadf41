// A JSON string as the tables write it: the quotes, the escapes \" \\ \b \f \n \r \t and \u00XX
// for the other control characters, every other character as its UTF-8 bytes; a byte that
// starts no well-formed character, or the longest start of one cut short (by the end or by a
// byte that cannot follow), becomes one U+FFFD:
//   put_string(out, "a\"b")       -> "a\"b" with the quote escaped
//   put_string(out, "\xE2\x82x")  -> "\xEF\xBF\xBDx" (one U+FFFD for the cut character)
#pragma once

#include <string>
#include <string_view>

namespace gustlife::json {

void put_string(std::string& out, std::string_view s);

}  // namespace gustlife::json
