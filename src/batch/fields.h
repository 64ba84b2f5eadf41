// The results of a flight as named columns: the symbol, the unit and where the value lives, in the
// order of the tables (the answers' columns, before them: gustlife/questions.h).
#pragma once

#include <string_view>

#include "gustlife/gustlife.h"

namespace gustlife::batch {

struct RealResult {
  std::string_view symbol;
  std::string_view unit;
  double gustlife::Result::*field;
};

// The results of the table, after the number of regimes KJ.
inline constexpr RealResult kRealResults[] = {
    {"DC", "1/flight", &gustlife::Result::DC},      {"DZVZ", "1/flight", &gustlife::Result::DZVZ},
    {"DPOL", "1/flight", &gustlife::Result::DPOL},  {"TRES", "flights", &gustlife::Result::TRES},
    {"SDIR", "MPa", &gustlife::Result::SDIR},       {"SEKV", "10 MPa", &gustlife::Result::SEKV},
    {"NYZVZ", "", &gustlife::Result::NYZVZ},        {"SMAXZVZ", "MPa", &gustlife::Result::SMAXZVZ},
    {"SMINZVZ", "MPa", &gustlife::Result::SMINZVZ}, {"C1", "", &gustlife::Result::C1},
    {"FO1", "1/flight", &gustlife::Result::FO1},
};

}  // namespace gustlife::batch
