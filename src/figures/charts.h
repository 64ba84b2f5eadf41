// The five figures of a calculated flight, each drawn on an open PLplot stream (see plot.h).
//
//   profile      altitude and speed of the regimes against time, the band limits
//   exceedance   cumulative gust cycles per flight against the increment, the fitted law
//   damage       damage per flight by class and regime (log colours), the report's window,
//                the damage per regime
//   sn-curve     the element's S-N curve, the cells of the spectrum, the ground-air-ground cycle
//   gag-search   gusts per flight above each searched level, the 0.694 threshold, the level found
//
// A result that is not defined is said in a note on its figure; every figure is drawn for every
// calculated flight.
#pragma once

#include <string>
#include <vector>

#include "gustlife/gustlife.h"

namespace gustlife::figures {

struct Chart {
  const char* name;   // file name without extension: "profile"
  const char* title;  // the figure's title (UTF-8)
  void (*draw)(const gustlife::Result& r);
};

// A figure's title in the language of the texts (UTF-8).
std::string title(const Chart& chart);

// The five figures in the order above.
const std::vector<Chart>& charts();

// The material of code PRM (1..5) in Russian: "лонжерон Д16чТ"; "" for another code.
std::string material_name(int PRM);

}  // namespace gustlife::figures
