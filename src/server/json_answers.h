// Answers sent as JSON: an object by symbol, {"NAME": "Ivanov", "SKR": 200, "HC": "10", ...}.
//
// A number is read from its digits as written, by the dialogue's reader, exactly as the same
// digits typed in the form or in an answers file: the JSON parser's own conversion never decides
// a double. A text answer must be a JSON string, a numeric one a number or a string.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "server/answers.h"

namespace gustlife::server {

struct JsonAnswers {
  std::string error;           // UTF-8; set when the body is not such JSON (HTTP 400 or 422)
  bool malformed = false;      // the body is not JSON at all, or not UTF-8 (400)
  std::vector<Typed> flights;  // one, or each of a list
};

// The body of /api/v1/calculate: one object.
//   read_json_answers("{\"NAME\":\"I\",...}", false).flights.size() -> 1
//   read_json_answers("{\"SKR\":1,\"SKR\":2}", false).error -> "ключ SKR повторен"
// The body of /api/v1/batch (`many`): a list of such objects, or {"flights": [...]}, at most
// `max_flights` of them.
JsonAnswers read_json_answers(std::string_view body, bool many, std::size_t max_flights = 1000);

}  // namespace gustlife::server
