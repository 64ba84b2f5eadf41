// Numbers and texts of the figures and the page: the report's write forms in UTF-8, without the
// blanks that align them in the report.
//
//   figures::fixed(0.0935964, 3) -> "0.094"     figures::fixed(NaN, 3) -> "н/о"
//   figures::sci(1.707e-3)       -> "1.707E-003"
#pragma once

#include <charconv>
#include <optional>
#include <string>

#include "output/encoding/code_page.h"
#include "output/encoding/html.h"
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

// The shortest fixed form (0 to 17 decimals) that reads back as `v` exactly: "3.6", "184.2",
// "100"; none for a number no such form reads back as (an infinity, NaN, a tiny or huge one).
inline std::optional<std::string> shortest_decimal(double v) {
  for (int d = 0; d <= 17; ++d) {
    std::string f;
    text::put_fixed(f, v, 0, d);
    f = f.substr(f.find_first_not_of(' '));
    double back = 0;
    const auto [end, error] = std::from_chars(f.data(), f.data() + f.size(), back);
    if (error == std::errc() && end == f.data() + f.size() && back == v) return f;
  }
  return std::nullopt;
}

// A text as the content of an XML or HTML element: "a < b & c" -> "a &lt; b &amp; c".
inline std::string xml_text(const std::string& s) {
  return html::escaped(s, html::Quotes::kNone);
}

}  // namespace gustlife::figures
