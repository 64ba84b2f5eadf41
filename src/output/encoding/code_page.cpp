// CP866 and UTF-8 at run time.
#include "output/encoding/code_page.h"

#include <array>

namespace gustlife::cp866 {
namespace {

// The characters of bytes 0x80..0xFF.
constexpr char16_t kUpper[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  //
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  //
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  //
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  //
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  //
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  //
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  //
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  //
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  //
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  //
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,  //
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,  //
};

// CP1251's characters of bytes 0x80..0xBF (0x98 has none: U+FFFD); 0xC0..0xFF are А..я in order.
constexpr char16_t kCp1251Upper[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  //
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0xFFFD, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  //
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  //
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  //
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  //
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  //
};

// From 0xC0 up the letters А..я run in Unicode order, so an offset does: 0xE8 gives 0x0410 + 0x28
// = U+0438 (и). Below that the table answers, and ASCII is returned as it is. Byte 0x98 comes back
// as U+FFFD, which each caller turns into its own substitute.
char32_t of_cp1251(unsigned char b) {
  if (b >= 0xC0) return 0x0410 + (b - 0xC0);
  return b >= 0x80 ? kCp1251Upper[b - 0x80] : b;
}

}  // namespace

// There is no four-byte branch, so c must stay below 0x10000; both tables hold char16_t values and
// keep to that. Example of the last branch: U+2116 (№) gives E2 84 96.
void put_utf8(char32_t c, std::string& out) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string to_utf8(std::string_view bytes) {
  std::string out;
  // Two bytes per character is right for Cyrillic letters; box drawing takes three, and the string
  // then simply grows.
  out.reserve(bytes.size() * 2);
  for (char b : bytes) {
    // Where char is signed, a byte such as 0x84 is negative; without the cast it would pass the
    // ASCII test and never reach the table.
    const auto u = static_cast<unsigned char>(b);
    put_utf8(u < 0x80 ? u : kUpper[u - 0x80], out);
  }
  return out;
}

int from_code_point(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  // The lower-case letters stand in two runs with box drawing between them: а..п end at 0xAF and
  // р..я start again at 0xE0, hence two offsets.
  if (c >= 0x410 && c <= 0x43F) return static_cast<int>(0x80 + (c - 0x410));
  if (c >= 0x440 && c <= 0x44F) return static_cast<int>(0xE0 + (c - 0x440));
  // Everything else is looked up backwards through the table: U+0451 (ё) is found at k = 113 and
  // gives 0xF1. A hit is never negative, so -1 stays free to mean "no code".
  for (int k = 0; k < 128; ++k)
    if (kUpper[k] == c) return 0x80 + k;
  return -1;
}

// The unfinished character lives in code_, need_ and min_, so the split between pieces does not
// matter. Д (D0 94): D0 leaves code_ = 0x10 and need_ = 1, then 94 makes 0x414, written as 84.
void Utf8Decoder::feed(std::string_view piece, std::string& out) {
  for (char ch : piece) {
    const auto b = static_cast<unsigned char>(ch);
    if (need_ > 0) {
      if ((b & 0xC0) == 0x80) {
        code_ = (code_ << 6) | (b & 0x3F);
        if (--need_ == 0) {
          // The range is checked only once the sequence is complete, so a bad one costs a single
          // "?": C0 80 decodes to 0, below min_ = 0x80. A valid character that CP866 lacks takes
          // the same path.
          const bool valid =
              code_ >= min_ && code_ <= 0x10FFFF && !(code_ >= 0xD800 && code_ <= 0xDFFF);
          const int c = valid ? from_code_point(code_) : -1;
          if (c < 0) ++replaced_;
          out += c < 0 ? '?' : static_cast<char>(c);
        }
        continue;
      }
      // A sequence cut short: it becomes one "?", and this byte starts afresh.
      need_ = 0;
      ++replaced_;
      out += '?';
    }
    // A byte that has just broken a sequence also arrives here, so it is not lost: D0 41 gives
    // "?A".
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if ((b & 0xE0) == 0xC0) {
      code_ = b & 0x1F, need_ = 1, min_ = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      code_ = b & 0x0F, need_ = 2, min_ = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      code_ = b & 0x07, need_ = 3, min_ = 0x10000;
    } else {
      // A continuation byte with no lead before it, or a byte 0xF8..0xFF.
      ++replaced_;
      out += '?';
    }
  }
}

// Call it after the last feed, or an incomplete tail is neither written nor counted. It clears
// need_, so a second call adds nothing.
void Utf8Decoder::finish(std::string& out) {
  if (need_ > 0) {
    need_ = 0;
    ++replaced_;
    out += '?';
  }
}

std::string from_utf8(std::string_view utf8, std::size_t* replaced) {
  Utf8Decoder d;
  std::string out;
  // Enough for the whole result: no input byte adds more than one output byte on average, "?"
  // included.
  out.reserve(utf8.size());
  d.feed(utf8, out);
  d.finish(out);
  // The count is assigned, not added to what the caller had there.
  if (replaced) *replaced = d.replaced();
  return out;
}

std::size_t utf8_length(std::string_view bytes) {
  if (bytes.empty()) return 0;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  // C0 and C1 could only lead overlong forms of ASCII, and F5 and up only codes beyond U+10FFFF,
  // so they get no length at all.
  const std::size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                        : c >= 0xE0 && c <= 0xEF ? 3
                        : c >= 0xF0 && c <= 0xF4 ? 4
                                                 : 0;
  // The size is checked before the loop and the tests below index past the first byte.
  if (n == 0 || bytes.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((b(i) & 0xC0) != 0x80) return 0;
  // No overlong form, no surrogate, nothing above U+10FFFF.
  if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) > 0x9F) || (c == 0xF0 && b(1) < 0x90) ||
      (c == 0xF4 && b(1) > 0x8F))
    return 0;
  return n;
}

namespace {

// True when `rest` (no well-formed character at its start) is the beginning of a character cut
// short by the end: a byte that leads a sequence of 2 to 4 bytes (0xC0..0xF7), fewer bytes than
// it announces, all of them after it continuation bytes. The code it would give is not looked at.
bool cut_short(std::string_view rest) {
  // Reads rest[0] unchecked, so rest must not be empty; valid_utf8 calls it only while i is inside
  // the text.
  const auto b = static_cast<unsigned char>(rest[0]);
  const std::size_t more = (b & 0xE0) == 0xC0   ? 1
                           : (b & 0xF0) == 0xE0 ? 2
                           : (b & 0xF8) == 0xF0 ? 3
                                                : 0;
  // With all its announced bytes present, a sequence failed for another reason than the cut. E2 82
  // passes (two bytes, two announced after the lead), E2 82 41 does not.
  if (more == 0 || rest.size() > more) return false;
  for (std::size_t k = 1; k < rest.size(); ++k)
    if ((static_cast<unsigned char>(rest[k]) & 0xC0) != 0x80) return false;
  return true;
}

}  // namespace

bool valid_utf8(std::string_view bytes, bool cut) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = utf8_length(bytes.substr(i));
    // The first bad position settles the answer: the remainder must be nothing but a cut
    // character, so damage in the middle fails even with cut set.
    if (n == 0) return cut && cut_short(bytes.substr(i));
    i += n;
  }
  return true;
}

bool beyond_ascii(std::string_view bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

bool looks_like_utf8(std::string_view bytes) {
  return beyond_ascii(bytes) && valid_utf8(bytes, false);
}

bool texts_look_like_utf8(std::initializer_list<std::string_view> texts) {
  bool some = false;
  for (std::string_view t : texts) {
    // The loop goes on after a byte beyond ASCII is found, since one invalid text later in the
    // list still refuses them all.
    if (!valid_utf8(t, true)) return false;
    some = some || beyond_ascii(t);
  }
  return some;
}

std::string utf8_of_cp1251(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char b : bytes) put_utf8(of_cp1251(static_cast<unsigned char>(b)), out);
  return out;
}

std::string from_cp1251(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (const char b : bytes) {
    // Unicode is the bridge between the two code pages: 0xE8 becomes U+0438 and then 0xA8. Each
    // input byte yields exactly one output byte, so the length is kept.
    const char32_t c = of_cp1251(static_cast<unsigned char>(b));
    const int e = c < 0x80 ? static_cast<int>(c) : from_code_point(c);
    out += e < 0 ? '?' : static_cast<char>(e);
  }
  return out;
}

}  // namespace gustlife::cp866
