// Russian texts in the CP866 code page, converted at compile time.
//
// The program's literal texts are kept readable in the source as UTF-8 and are written as CP866
// bytes: "Дата   "_866 is the 7 bytes 84 A0 E2 A0 20 20 20. ASCII passes unchanged; the Cyrillic
// letters А..я, Ё and ё map to their CP866 codes; any other character does not compile.
//
// An initialiser that makes a std::string straight from such a text, as in
// `std::string s("Вариант "_866)`, crashes clang 14 while it notes why the string is no constant:
// name the text as a constexpr std::string_view first and make the string of that.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace gustlife {

namespace cp866 {

template <std::size_t N>
struct Utf8 {
  char s[N];
  consteval Utf8(const char (&t)[N]) {
    for (std::size_t i = 0; i < N; ++i) s[i] = t[i];
  }
};

// Decodes the code point at s[i] and advances i.
constexpr unsigned decode(const char* s, std::size_t& i) {
  unsigned c = static_cast<unsigned char>(s[i++]);
  if (c < 0x80) return c;
  if ((c & 0xE0) != 0xC0) throw "only one- and two-byte UTF-8 characters are expected";
  unsigned c2 = static_cast<unsigned char>(s[i++]);
  return ((c & 0x1F) << 6) | (c2 & 0x3F);
}

constexpr char encode(unsigned cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  if (cp >= 0x410 && cp <= 0x43F) return static_cast<char>(0x80 + (cp - 0x410));
  if (cp >= 0x440 && cp <= 0x44F) return static_cast<char>(0xE0 + (cp - 0x440));
  if (cp == 0x401) return static_cast<char>(0xF0);
  if (cp == 0x451) return static_cast<char>(0xF1);
  throw "character without a CP866 code";
}

template <std::size_t N>
constexpr std::size_t length(const Utf8<N>& u) {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < N;) decode(u.s, i), ++n;
  return n;
}

template <Utf8 U>
struct Bytes {
  static constexpr std::size_t kSize = length(U);
  static constexpr std::array<char, kSize + 1> kData = [] {
    std::array<char, kSize + 1> out{};
    std::size_t k = 0;
    for (std::size_t i = 0; i + 1 < sizeof(U.s);) out[k++] = encode(decode(U.s, i));
    return out;
  }();
};

}  // namespace cp866

template <cp866::Utf8 U>
constexpr std::string_view operator""_866() {
  return {cp866::Bytes<U>::kData.data(), cp866::Bytes<U>::kSize};
}

}  // namespace gustlife
