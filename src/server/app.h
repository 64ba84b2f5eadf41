// The routes of the web front end:
//
//   GET  /                     the form (?example: filled with the example flight; answers by
//                              symbol in the query: filled with them)
//   POST / , /flight           the form's answers: the result page, or the form again with the
//                              message beside each answer to correct (422)
//   GET  /download/FILE?...    kavrel.out, kavrel-utf8.out, answers.txt, flight.csv,
//                              NAME.png, NAME.svg of the answers in the query
//   POST /api/v1/calculate     JSON answers in, the flight's JSON object out (?tables=all or
//                              summary: with its tables, as batch's --json-tables)
//   POST /api/v1/batch         a list of them in, the batch's JSON document out
//   GET  /healthz              "ok"
//   GET, POST /practice        with --practice only: the worked calculation as an exercise
//                              (server/practice.h); the result page then links to it instead
#pragma once

#include <cstddef>

#include "output/language/language.h"
#include "server/drawing.h"
#include "server/http.h"

namespace gustlife::server {

inline constexpr std::size_t kFormBodyMax = std::size_t{64} * 1024;
inline constexpr std::size_t kApiBodyMax = std::size_t{1024} * 1024;
inline constexpr std::size_t kBatchFlightsMax = 1000;

// The routes' table (one line a route, in add_routes) and the error pages. Every response is
// written in the language its request asks for: the field "lang" (ru, en) of the query or, for
// the form, of its body (the page's switch); else the one Accept-Language prefers; else `pages`.
void add_routes(Routes& routes, Drawings& drawings, bool practice = false,
                lang::Language pages = lang::Language::kRussian);

}  // namespace gustlife::server
