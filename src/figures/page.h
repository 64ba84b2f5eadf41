// The readable page of a calculated flight: one self-contained UTF-8 HTML file with the inputs,
// the material, the regimes, every result with its name, unit and meaning, the report's damage
// window as a real table, the reasons for undefined results and the five figures inline as SVG.
// No script, no external file; a print style sheet lays it out on A4.
//
// Every result value sits in an element with the id "r-" + its symbol (id="r-TRES"), written in
// the report's form ("17285"), so that a reader of the page's DOM can find it.
#pragma once

#include <string>
#include <vector>

#include "gustlife/gustlife.h"

namespace gustlife::figures {

// The page; `svgs` holds the SVG files of the five figures in the order of charts().
std::string page(const gustlife::Result& r, const std::vector<std::string>& svgs);

// An SVG file made fit to sit inline in a page as figure number `k`: no XML prolog, no fixed
// size, ids made unique across the page ("text-clipping0" -> "f2-text-clipping0").
std::string inline_svg(const std::string& svg, int k);

}  // namespace gustlife::figures
