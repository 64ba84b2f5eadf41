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

// Line k (0..2) of the block, filled out with blanks on the left to 74 bytes.
inline std::string authorship_line(int k) {
  const std::string_view t = kAuthorshipTexts[k];
  return std::string(kAuthorshipWidth - t.size(), ' ').append(t);
}

}  // namespace gustlife::report
