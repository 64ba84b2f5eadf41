// Numbers and texts of the figures and the page: the report's write forms in UTF-8, without the
// blanks that align them in the report.
//
//   figures::fixed(0.0935964, 3) -> "0.094"     figures::fixed(NaN, 3) -> "н/о"
//   figures::sci(1.707e-3)       -> "1.707E-003"
#pragma once

#include <string>

#include "output/encoding/code_page.h"
#include "output/forms/text_forms.h"

namespace gustlife::figures {

inline std::string trimmed(const std::string& cp866_text) {
  const std::size_t start = cp866_text.find_first_not_of(' ');
  return cp866::to_utf8(start == std::string::npos ? std::string() : cp866_text.substr(start));
}

// Fixed form with d decimals.
inline std::string fixed(double v, int d) {
  std::string t;
  text::put_fixed(t, v, 0, d);
  return trimmed(t);
}

// Scientific form of width w (w - 7 significant digits).
inline std::string sci(double v, int w = 11) {
  std::string t;
  text::put_scientific(t, v, w);
  return trimmed(t);
}

inline std::string integer(long v) {
  std::string t;
  text::put_integer(t, v, 0);
  return t;
}

// A text as the content of an XML or HTML element: "a < b & c" -> "a &lt; b &amp; c".
inline std::string xml_text(const std::string& s) {
  std::string out;
  for (const char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace gustlife::figures
