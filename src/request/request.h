// The request that gustlife hands to gustlife-figures on a pipe, as JSON:
//
//   {"figures": "out" | null, "html": "flight.html" | null, "utf8": false, "lang": "en",
//    "flights": [{"name": "", "answers": {"NAME": "Ivanov", "DATE": "22.12.2026", "TPS": "Tu-154",
//                 "SKR": 200, "CYA": 5, ..., "PRM": 2, "SN1": 80}}]}
//
// A flight's figures go to figures/name/ ("" for the folder itself). Reals are written in the
// shortest form that reads back as the same double, so the figures program computes the very
// flight of the report. "lang" (the language of the page's and the figures' texts) is written only
// for a language other than Russian, so a Russian request reads as it always has. Texts and paths
// must be UTF-8 (JSON holds nothing else).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "gustlife/gustlife.h"

namespace gustlife::request {

// A flight to draw.
struct Flight {
  std::string name;  // the flight's subfolder of the figures folder; "" for a single run
  gustlife::Answers answers;
};

// What to draw, and where.
struct Request {
  std::string figures_dir;  // the five figures as SVG and PNG; "" for none
  std::string html_file;    // the page; "" for none (single flights only)
  bool utf8 = false;        // diagnostics in UTF-8
  int jobs = 1;             // programs drawing at once, each a share of the flights
  std::string lang = "ru";  // the texts' language: "ru" or "en"
};

// The JSON text of a request. Throws std::invalid_argument when a text or a path is not UTF-8.
std::string encode_request(const std::vector<Flight>& flights, const Request& request);

// Reads a request back; false with `*error` (UTF-8) when the text is not one.
bool decode_request(std::string_view json, std::vector<Flight>* flights, Request* request,
                    std::string* error);

}  // namespace gustlife::request
