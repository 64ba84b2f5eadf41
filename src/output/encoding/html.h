// Text made safe for an HTML page, for every page the programs write (the figures' page, the web
// front end's pages, the variants' sheet and task cards).
//
// "&", "<" and ">" always become references, so that no text opens markup; the quotes only where
// the caller asks. Each page keeps the set it has always escaped, so that its bytes stay what
// they were for every text, a surname such as O'Brien or "a<b>&c" among them: the web front
// end's pages escape both quotes, the figures' page and the practice page the double quote,
// the variants' sheet and cards neither (their texts stand between tags; the one attribute they
// fill, a student's id, holds letters, digits, "_" and "-" only). Every other byte, UTF-8 or not,
// is kept.
#pragma once

#include <string>
#include <string_view>

namespace gustlife::html {

// The quotes that become references besides & < >.
enum class Quotes {
  kNone,    // text between tags
  kDouble,  // " -> &quot;: also an attribute value in double quotes
  kBoth,    // " -> &quot; and ' -> &#39;: also one in single quotes
};

//   escaped("O'Brien \"a<b>&c\"", Quotes::kNone)   -> "O'Brien \"a&lt;b&gt;&amp;c\""
//   escaped("O'Brien \"a<b>&c\"", Quotes::kDouble) -> "O'Brien &quot;a&lt;b&gt;&amp;c&quot;"
//   escaped("O'Brien \"a<b>&c\"", Quotes::kBoth)   -> "O&#39;Brien &quot;a&lt;b&gt;&amp;c&quot;"
inline std::string escaped(std::string_view text, Quotes quotes) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"' && quotes != Quotes::kNone)
      out += "&quot;";
    else if (c == '\'' && quotes == Quotes::kBoth)
      out += "&#39;";
    else
      out += c;
  }
  return out;
}

}  // namespace gustlife::html
