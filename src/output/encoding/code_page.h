// Text between the CP866 code page of the program's texts and UTF-8, at run time.
//
// Every CP866 byte has one Unicode character (0x00..0x7F are ASCII, 0x80..0xFF Cyrillic letters,
// box drawing and a few signs, as code page 866 has them), so CP866 -> UTF-8 -> CP866 gives
// back every byte. A UTF-8 character with no CP866 code, and every byte of a malformed UTF-8
// sequence, becomes "?".
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace gustlife::cp866 {

// "Дата" (84 A0 E2 A0) -> "Дата" in UTF-8 (D0 94 D0 B0 D1 82 D0 B0).
std::string to_utf8(std::string_view bytes);

// The CP866 byte of a Unicode character, or -1 when it has none.
int from_code_point(char32_t c);

// Decodes UTF-8 into CP866 piece by piece: a character split between two pieces is decoded when
// its last byte comes.
class Utf8Decoder {
 public:
  // Appends the CP866 bytes of `piece` to `out`.
  void feed(std::string_view piece, std::string& out);
  // Ends the text: a sequence left incomplete becomes "?".
  void finish(std::string& out);
  // Characters replaced by "?" so far.
  std::size_t replaced() const { return replaced_; }

 private:
  char32_t code_ = 0;  // the character being decoded
  int need_ = 0;       // continuation bytes still expected
  char32_t min_ = 0;   // smallest code point its length may encode
  std::size_t replaced_ = 0;
};

// Appends the UTF-8 form of the character `c` (below U+10000) to `out`.
void put_utf8(char32_t c, std::string& out);

// The whole of a UTF-8 text as CP866; `replaced` (if given) counts the "?" substitutions.
std::string from_utf8(std::string_view utf8, std::size_t* replaced = nullptr);

// A CP1251 text (what a Windows editor calls ANSI) in UTF-8; byte 0x98, which has no character
// there, becomes U+FFFD.  "\xC8\xE2\xA8\xB9" -> "ИвЁ№"
std::string utf8_of_cp1251(std::string_view bytes);

// A CP1251 text in CP866: a character that CP866 lacks (and byte 0x98) becomes "?".
//   "\xC8\xE2\xA8\xB9" -> "Ив" "Ё" "№" in CP866 (88 A2 F0 FC); "\x80" (Ђ) -> "?"
std::string from_cp1251(std::string_view bytes);

// The length (1 to 4) of the well-formed UTF-8 character at the start of `bytes`, or 0 when none
// starts there (a byte that leads no character, a missing or wrong continuation byte, an overlong
// form, a surrogate, a code beyond U+10FFFF, or `bytes` empty).
//   utf8_length("Ив") -> 2; utf8_length("\xC0\x80") -> 0; utf8_length("\xE2\x82") -> 0
std::size_t utf8_length(std::string_view bytes);

// True when `bytes` are valid UTF-8 throughout (no overlong form, no surrogate, nothing beyond
// U+10FFFF); with `cut`, the last character may be cut short by the end of `bytes`.
bool valid_utf8(std::string_view bytes, bool cut = false);

// True when some byte of `bytes` is beyond ASCII (0x80..0xFF).
bool beyond_ascii(std::string_view bytes);

// True when `bytes` hold a byte beyond ASCII and are valid UTF-8 throughout: bytes read as CP866
// that were most likely written in UTF-8.
bool looks_like_utf8(std::string_view bytes);

// True when the texts of a flight's answers (surname, date, aircraft type), read as CP866, were
// most likely written in UTF-8: some byte of them beyond ASCII, and each valid UTF-8, its last
// character possibly cut short (a text cut to its size may end inside one). "Иванов" saved in
// UTF-8 and read as CP866 ("╨Ш╨▓...") is; "Иванов" in CP866 and a plain "Ivanov" are not.
bool texts_look_like_utf8(std::initializer_list<std::string_view> texts);

}  // namespace gustlife::cp866
