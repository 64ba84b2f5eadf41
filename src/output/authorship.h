// The authorship block: three lines of 74 bytes, the text right-aligned so that it ends in column
// 74. The console banner and the end of the report show the same three lines.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "output/cp866.h"

constexpr std::size_t AUTHORSHIP_WIDTH = 74;

inline const std::array<std::string, 3>& AUTHORSHIP() {
  static const std::array<std::string, 3> lines = [] {
    constexpr std::string_view texts[3] = {
        "gustlife: ресурс нижней панели крыла неманевренного самолета"_866,
        "по спектру порывов и циклу земля-воздух-земля типового полета"_866,
        "учебная программа по прочности авиаконструкций, 2026 г."_866,
    };
    std::array<std::string, 3> out;
    for (int k = 0; k < 3; ++k)
      out[k] = std::string(AUTHORSHIP_WIDTH - texts[k].size(), ' ') + std::string(texts[k]);
    return out;
  }();
  return lines;
}
