// The practice mode of the web front end (gustlife serve --practice): the section "Ход расчета"
// of a flight as an exercise, a step at a time.
//
//   GET  /practice?ANSWERS   the first step asked: its formula with the flight's numbers put in,
//                            and a form for the student's own result
//   POST /practice           the form of a step: step (the student's value), id (the step's id,
//                            "s7"), flight (the answers' query string), sig (their signature),
//                            action (check, show)
//
// A value is right within one unit of the last digit the page shows the step's result with (six
// significant digits), and within 5·10⁻⁷ of a result of 0. A right value or "show" opens the
// step's numbers and asks the next step; the long sums, the fit and the level search are shown
// worked, not asked. The server keeps nothing between steps: the flight and the step asked
// travel in the form, signed with HMAC-SHA-256 under a key made when the server starts, so a
// changed field is refused and after a restart the student is told to start again.
#pragma once

#include <string>

#include "server/http.h"

namespace gustlife::server {

// Makes the key of the signatures; called once, before the server serves.
void practice_start();

// The result page of a practice server: the worked calculation cut out, a link to the exercise
// in its place.
std::string practice_result_page(const std::string& page, const std::string& answers_query);

void practice_get(const Request& req, Response& res);
void practice_post(const Request& req, Response& res);

// Whether a value the student typed is right for a result whose last shown digit is
// 10^last_digit: "145.766" for 145.76612 (last digit -3) is, "145.8" is not; a comma is read
// as the decimal point. False for a text that is not a number.
bool practice_value_right(const std::string& typed, double result, int last_digit);

}  // namespace gustlife::server
