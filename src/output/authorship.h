// The authorship block: three lines of 74 bytes, the text right-aligned so that it ends in column
// 74. The console banner and the end of the report show the same three lines.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "output/cp866.h"

constexpr std::size_t AUTHORSHIP_WIDTH = 74;

constexpr std::string_view AUTHORSHIP_TEXTS[3] = {
    "gustlife: ресурс нижней панели крыла неманевренного самолета"_866,
    "по спектру порывов и циклу земля-воздух-земля типового полета"_866,
    "учебная программа по прочности авиаконструкций, 2026 г."_866,
};

// Line k (0..2) of the block, filled out with blanks on the left to 74 bytes.
inline std::string AUTHORSHIP_LINE(int k) {
  const std::string_view t = AUTHORSHIP_TEXTS[k];
  return std::string(AUTHORSHIP_WIDTH - t.size(), ' ').append(t);
}
