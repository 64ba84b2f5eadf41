// The authorship block: three lines of 74 bytes, the text right-aligned so that it ends in column
// 74. The console banner and the end of the report show the same three lines.
#pragma once

#include <string>
#include <string_view>

#include "output/encoding/cp866.h"

namespace gustlife::report {

constexpr std::size_t kAuthorshipWidth = 74;

constexpr std::string_view kAuthorshipTexts[3] = {
    "gustlife: ресурс нижней панели крыла неманевренного самолета"_866,
    "по спектру порывов и циклу земля-воздух-земля типового полета"_866,
    "учебная программа по прочности авиаконструкций, 2026 г."_866,
};

// A line of the block (one of its texts, or a translation of one), filled out with blanks on the
// left to 74 bytes; a longer text stands as it is.
inline std::string authorship_line(std::string_view t) {
  return std::string(t.size() < kAuthorshipWidth ? kAuthorshipWidth - t.size() : 0, ' ').append(t);
}

// Line k (0..2) of the block.
inline std::string authorship_line(int k) {
  return authorship_line(kAuthorshipTexts[k]);
}

}  // namespace gustlife::report
