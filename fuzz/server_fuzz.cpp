// Fuzz target: any bytes as the body of a request to the web front end, read both ways: as the
// form's application/x-www-form-urlencoded answers and as the API's JSON (one flight, and a
// batch). Every input must end in a page or a document, never a crash, an exception or a
// sanitizer finding, and what comes back keeps its shape:
//   - the form page, with whatever was typed in it, is well-formed UTF-8 and has no markup of
//     the client's: no "<script", no "<" that the page did not write;
//   - a download's Content-Disposition has no quote, CR or LF that could end it early;
//   - the API's answer is JSON that parses.
#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "batch/table.h"
#include "server/answers.h"
#include "server/json_answers.h"
#include "server/pages.h"
#include "server/texts.h"

using namespace gustlife::server;  // NOLINT(google-build-using-namespace)

namespace {

void require(bool holds) {
  if (!holds) std::abort();
}

// The page written for no client text at all has its own "<" count; a page with typed text must
// have the same, since every typed "<" is written as "&lt;".
std::size_t tags(const std::string& page) {
  std::size_t n = 0;
  for (char c : page) n += c == '<' ? 1 : 0;
  return n;
}

void form(std::string_view body) {
  std::vector<std::pair<std::string, std::string>> fields;
  if (!form_fields(body, &fields)) return;
  const Typed typed = typed_from_fields(fields);
  const Checked checked = check(typed);
  const std::string page = form_page(typed, &checked);
  require(valid_utf8(page));
  require(page.find("<script") == std::string::npos);
  // The same form with every answer empty and the same messages shown: the "<" of the page's own
  // markup. The materials' radio buttons add one "<" pair for a code typed outside 1..5.
  Typed blank;
  blank.text[15] = typed.text[15];
  require(tags(page) == tags(form_page(blank, &checked)));
  const std::string disposition = attachment(flight_file_name(checked.result.answers, ".txt"));
  require(disposition.find_first_of("\r\n") == std::string::npos);
  const std::size_t quoted = disposition.find("filename=\"") + 10;
  require(disposition.find('"', quoted) == disposition.find("\"; filename*="));
}

void api(std::string_view body, bool many) {
  const JsonAnswers j = read_json_answers(body, many, 8);
  if (!j.error.empty()) {
    require(j.flights.empty());
    require(valid_utf8(j.error));
    return;
  }
  for (const Typed& t : j.flights) {
    const Checked c = check(t);
    gustlife::batch::Flight f;
    if (c.read) {
      f.result = c.result;
    } else {
      f.code = c.code;
      f.cause = c.cause;
    }
    std::string out;
    gustlife::batch::append_json_flight(out, f, "", gustlife::batch::JsonTables::kNone);
    require(nlohmann::json::accept(out));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  form(body);
  api(body, false);
  api(body, true);
  return 0;
}
