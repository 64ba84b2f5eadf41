// The routes: each reads its request whole within the listener's deadline, then works.
#include "server/app.h"

#include <nlohmann/json.hpp>
#include <string>

#include "batch/table.h"
#include "server/json_answers.h"
#include "server/log.h"
#include "server/pages.h"
#include "server/texts.h"

namespace gustlife::server {
namespace {

using httplib::ContentReader;
using httplib::Request;
using httplib::Response;

// Turns form posts, query strings and JSON bodies into typed answers, has check() read and
// calculate them, and renders the outcome as a page, a file or JSON. Posted bodies pass through
// read_body(), which enforces the route's size limit before any calculation starts. Errors about
// the request as a whole go through fail(), which picks JSON or HTML by the path. add_routes()
// wires the handlers together with the hooks that mark a request's stages, from request_begun() to
// response_written(). The page and download handlers share one Drawings object, captured by
// reference, so it must outlive the server.
constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kJson[] = "application/json; charset=utf-8";

// No script anywhere; the pages' own style sheets and inline figures only; forms post here only;
// no framing by another site. The form carries no token against a post from another site: a post
// changes nothing here (no accounts, no cookies, nothing stored), and the other site's page cannot
// read the answer; the API takes only application/json, which another site's page cannot send
// without a preflight that this server never allows.
constexpr char kPolicy[] =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'self' data:; form-action 'self'; "
    "base-uri 'none'; frame-ancestors 'none'";

bool is_api(const Request& req) {
  return req.path.rfind("/api/", 0) == 0;
}

// dump() escapes quotes and control characters, and throws on text that is not valid UTF-8, so
// callers must pass UTF-8.
std::string json_error(std::string_view text) {
  return nlohmann::json{{"error", std::string(text)}}.dump() + "\n";
}

// An error that is not about one answer: JSON for the API, a page for the browser.
void fail(const Request& req, Response& res, int status, std::string_view title,
          std::string_view text) {
  res.status = status;
  // The JSON form has no place for the title, which is why the API handlers pass "" for it.
  if (is_api(req))
    res.set_content(json_error(text), kJson);
  else
    res.set_content(message_page(title, text), kHtml);
}

void busy(const Request& req, Response& res) {
  res.set_header("Retry-After", "1");
  fail(req, res, 503, "Сервер занят", "Сервер занят другими расчетами: повторите через секунду.");
}

// The body, read whole; false (and the response set) when it is over `limit`.
bool read_body(const Request& req, Response& res, const ContentReader& reader, std::size_t limit,
               std::string* body) {
  bool over = false;
  if (req.is_multipart_form_data()) {
    reader([](const httplib::MultipartFormData&) { return false; },
           [](const char*, std::size_t) { return false; });
    fail(req, res, 415, "Неподдерживаемый запрос",
         "Форма отправляется как application/x-www-form-urlencoded.");
    return false;
  }
  // The size is tested before the append, so the body never grows past the limit: with a limit of
  // 65536, exactly 65536 bytes pass and one more sets `over`. Returning false makes httplib stop
  // reading.
  reader([&](const char* data, std::size_t n) {
    if (body->size() + n > limit) {
      over = true;
      return false;
    }
    body->append(data, n);
    return true;
  });
  // Reading ends here, before the slow work, so calculation and drawing time does not count
  // against the deadline for receiving the request.
  reading_done();
  if (over) {
    // The rest of the body is still unread on the connection; kept alive, it would be taken for
    // the start of the next request.
    res.set_header("Connection", "close");
    fail(req, res, 413, "Слишком большой запрос",
         "Запрос больше " + std::to_string(limit / 1024) + " КиБ.");
    return false;
  }
  return true;
}

// The media type alone, in lower case, for exact comparison: "Application/JSON ; charset=utf-8"
// gives "application/json". A missing header gives "", which matches no accepted type.
std::string media_type(const Request& req) {
  std::string t = req.get_header_value("Content-Type");
  t = t.substr(0, t.find(';'));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  // std::tolower is undefined for negative values, which a plain char can hold for bytes above
  // 127.
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

// The typed answers of a query string (the part of the target after "?").
Typed typed_of_query(const Request& req, bool* example) {
  const std::size_t q = req.target.find('?');
  std::vector<std::pair<std::string, std::string>> fields;
  // A query that cannot be decoded counts as no query at all, so the caller gets blank answers
  // instead of an error. The npos test must come first, since substr(q + 1) would otherwise start
  // at 0 and parse the whole target.
  if (q == std::string::npos || !form_fields(std::string_view(req.target).substr(q + 1), &fields))
    fields.clear();
  *example = false;
  bool any = false;
  for (const auto& [key, value] : fields) {
    if (key == "example") *example = true;
    if (question_of(key)) any = true;
  }
  Typed t;
  // The example takes precedence: with ?example, answers given in the same query are ignored.
  if (*example) {
    for (std::size_t i = 0; i < kExample.size(); ++i) t.text[i] = kExample[i];
  } else if (any) {
    t = typed_from_fields(fields);
    // A link may fill in just some of the answers; dropping the problems keeps the form from
    // complaining about the others before the user has submitted anything.
    t.problem = {};
  }
  return t;
}

void get_form(const Request& req, Response& res) {
  reading_done();
  bool example = false;
  const Typed t = typed_of_query(req, &example);
  res.set_content(form_page(t, nullptr), kHtml);
}

// The body is read before its type is checked. Then the answers pass in stages: undecodable form
// 400, unreadable or out-of-domain answers 422 with the form refilled as typed, no free worker
// 503.
void post_form(const Request& req, Response& res, const ContentReader& reader, Drawings& drawings) {
  std::string body;
  if (!read_body(req, res, reader, kFormBodyMax, &body)) return;
  if (media_type(req) != "application/x-www-form-urlencoded") {
    fail(req, res, 415, "Неподдерживаемый запрос",
         "Форма отправляется как application/x-www-form-urlencoded.");
    return;
  }
  std::vector<std::pair<std::string, std::string>> fields;
  if (!form_fields(body, &fields)) {
    fail(req, res, 400, "Запрос не прочитан", "Тело формы искажено: знак % без двух цифр.");
    return;
  }
  const Typed typed = typed_from_fields(fields);
  const Checked c = check(typed);
  if (!c.ok) {
    res.status = 422;
    res.set_content(form_page(typed, &c), kHtml);
    return;
  }
  // The drawing is looked up by the values read, not by the typed text, so different spellings of
  // the same number share one drawing.
  const Drawing d = drawings.get(c.result.answers, "page");
  if (d.status == Drawing::kBusy) return busy(req, res);
  // The calculation itself succeeded here, so the user gets the typed answers back along with a
  // pointer to the report, which needs no drawing.
  if (d.status == Drawing::kFailed) {
    res.status = 422;
    res.set_content(form_page(typed, &c,
                              "Расчет выполнен, но страница с рисунками не построена: " + d.why +
                                  ". Отчет можно скачать: /download/kavrel.out"),
                    kHtml);
    return;
  }
  res.set_content(result_page(d.files->at("page.html"), typed), kHtml);
}

void download(const Request& req, Response& res, Drawings& drawings) {
  reading_done();
  // The route's pattern limits this name to Latin letters, digits, dots and hyphens, so it holds
  // no slash.
  const std::string file = req.matches[1];
  bool example = false;
  Typed typed = typed_of_query(req, &example);
  // typed_of_query() drops the problems of missing or repeated fields, but a download needs the
  // full set of answers. The query is therefore read again with its problems kept, so that check()
  // sees them.
  const std::size_t q = req.target.find('?');
  std::vector<std::pair<std::string, std::string>> fields;
  if (!example && q != std::string::npos &&
      form_fields(std::string_view(req.target).substr(q + 1), &fields))
    typed = typed_from_fields(fields);
  const Checked c = check(typed);
  if (!c.ok) {
    res.status = 422;
    res.set_content(form_page(typed, &c), kHtml);
    return;
  }
  const gustlife::Result& r = c.result;
  std::string name = file, type = "application/octet-stream", bytes;
  if (file == "kavrel.out") {
    bytes = gustlife::classic_report(r, gustlife::Encoding::kCp866);
    type = "text/plain; charset=cp866";
  } else if (file == "kavrel-utf8.out") {
    bytes = gustlife::classic_report(r, gustlife::Encoding::kUtf8);
    type = "text/plain; charset=utf-8";
  } else if (file == "answers.txt") {
    bytes = c.answers_file;
    type = "text/plain; charset=cp866";
    // The answers and the CSV row are saved under a name made from the flight; the reports and
    // figures keep the name in the URL.
    name = flight_file_name(r.answers, ".txt");
  } else if (file == "flight.csv") {
    batch::Flight f;
    f.label = flight_file_name(r.answers, ".txt");
    f.result = r;
    bytes = batch::csv_header();
    batch::append_csv_row(bytes, f);
    type = "text/csv; charset=utf-8";
    name = flight_file_name(r.answers, ".csv");
  } else {
    // Splits at the last dot: "profile.png" gives "profile" and ".png". A name without a dot gets
    // an empty extension and ends in the 404 below.
    const std::size_t dot = file.rfind('.');
    const std::string figure = file.substr(0, dot),
                      ext = dot == std::string::npos ? "" : file.substr(dot);
    bool known = false;
    for (const Figure& f : kFigures) known = known || figure == f.name;
    // `file` becomes a command-line argument of the drawing program, so only the names in kFigures
    // with one of these two extensions get past this point.
    if (!known || (ext != ".png" && ext != ".svg")) {
      fail(req, res, 404, "Нет такого файла", "Такого файла у расчета нет.");
      return;
    }
    // A figure to download is drawn as the program draws it into --figures, apart from the
    // page's figures, which PLplot writes as SVG text laid out by the browser, half the size.
    const Drawing d = drawings.get(r.answers, file);
    if (d.status == Drawing::kBusy) return busy(req, res);
    if (d.status == Drawing::kFailed) {
      fail(req, res, 422, "Рисунок не построен", d.why);
      return;
    }
    // Relies on the worker naming its output exactly as it was asked; a missing name makes at()
    // throw, and the exception handler answers 500.
    bytes = d.files->at(file);
    type = ext == ".png" ? "image/png" : "image/svg+xml";
  }
  res.set_header("Content-Disposition", attachment(name));
  res.set_content(bytes, type);
}

// The tables each flight's object holds, by ?tables= (all, summary or none, as batch's
// --json-tables; none without it); false (and the response set) for another value.
bool tables_of(const Request& req, Response& res, batch::JsonTables* tables) {
  *tables = batch::JsonTables::kNone;
  if (!req.has_param("tables") || batch::parse_json_tables(req.get_param_value("tables"), *tables))
    return true;
  fail(req, res, 400, "", "параметр tables: all, summary или none");
  return false;
}

// Tests `read`, not `ok`: a flight whose answers were read but lie outside the domain still
// carries its result, while an unreadable one carries just the error code and cause.
batch::Flight flight_of(const Checked& c, std::string label) {
  batch::Flight f;
  f.label = std::move(label);
  if (!c.read) {
    f.code = c.code;
    f.cause = c.cause;
  } else {
    f.result = c.result;
  }
  return f;
}

bool api_body(const Request& req, Response& res, const ContentReader& reader, std::string* body) {
  if (!read_body(req, res, reader, kApiBodyMax, body)) return false;
  if (media_type(req) != "application/json") {
    fail(req, res, 415, "", "тело запроса должно быть JSON: Content-Type: application/json");
    return false;
  }
  return true;
}

void api_calculate(const Request& req, Response& res, const ContentReader& reader) {
  std::string body;
  batch::JsonTables tables{};
  if (!api_body(req, res, reader, &body) || !tables_of(req, res, &tables)) return;
  const JsonAnswers j = read_json_answers(body, false);
  // Malformed JSON is 400; JSON that parses but does not hold acceptable answers is 422.
  if (!j.error.empty()) return fail(req, res, j.malformed ? 400 : 422, "", j.error);
  const Checked c = check(j.flights.front());
  std::string out;
  batch::append_json_flight(out, flight_of(c, ""), "", tables);
  // The flight's object is sent in both cases, so a client that gets 422 still finds the details
  // in the body.
  res.status = c.ok ? 200 : 422;
  res.set_content(out + "\n", kJson);
}

// Flights that fail do not change the status of the batch: each is reported in its own object,
// labelled by its place in the list, starting from "1". A client must look at the objects, not
// only at the HTTP status.
void api_batch(const Request& req, Response& res, const ContentReader& reader) {
  std::string body;
  batch::JsonTables tables{};
  if (!api_body(req, res, reader, &body) || !tables_of(req, res, &tables)) return;
  const JsonAnswers j = read_json_answers(body, true, kBatchFlightsMax);
  if (!j.error.empty()) return fail(req, res, j.malformed ? 400 : 422, "", j.error);
  std::string out = batch::json_begin();
  for (std::size_t n = 0; n < j.flights.size(); ++n) {
    if (n) out += ",\n";
    batch::append_json_flight(out, flight_of(check(j.flights[n]), std::to_string(n + 1)), "",
                              tables);
  }
  out += batch::json_end();
  res.set_content(out, kJson);
}

}  // namespace

void add_routes(Http& http, Drawings& drawings) {
  http.set_default_headers({{"Content-Security-Policy", kPolicy},
                            {"X-Content-Type-Options", "nosniff"},
                            {"Referrer-Policy", "no-referrer"},
                            {"X-Frame-Options", "DENY"},
                            {"Cache-Control", "no-store"}});
  http.set_keep_alive_max_count(100);
  http.set_keep_alive_timeout(2);
  http.set_read_timeout(5, 0);
  http.set_write_timeout(5, 0);
  // Applies to all routes, so it has to be the larger of the two limits; the smaller form limit is
  // enforced by the pre-routing handler and read_body().
  http.set_payload_max_length(kApiBodyMax);
  http.set_pre_routing_handler([](const Request& req, Response& res) {
    request_begun();
    // A declared body over the limit of its route is refused before a byte of it is read.
    const bool form = req.path == "/" || req.path == "/flight";
    const std::size_t limit = form ? kFormBodyMax : kApiBodyMax;
    if (req.has_header("Content-Length")) {
      const std::string v = req.get_header_value("Content-Length");
      // The length test keeps std::stoull from overflowing, and the leading "0" keeps it from
      // throwing when the value has no digits. On "/", "65536" passes and "65537" is refused;
      // "abc" becomes "0" and passes here. A body sent without Content-Length is counted by
      // read_body() instead.
      if (v.size() > 12 ||
          std::stoull("0" + v.substr(0, v.find_first_not_of("0123456789"))) > limit) {
        res.set_header("Connection", "close");
        fail(req, res, 413, "Слишком большой запрос",
             "Запрос больше " + std::to_string(limit / 1024) + " КиБ.");
        // No route handler runs after Handled, so the end of reading has to be marked here.
        reading_done();
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  http.set_post_routing_handler([](const Request&, Response&) { response_ready(); });
  http.set_logger([](const Request& req, const Response& res) {
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                                request_start())
                          .count();
    // A request that could not be parsed may have no method or path; "-" keeps the log's columns
    // in place. The path excludes the query, so answers typed there are not logged.
    log_request(req.method.empty() ? "-" : req.method, req.path.empty() ? "-" : req.path,
                res.status, ms);
    response_written();
  });
  http.set_error_handler([](const Request& req, Response& res) {
    // httplib calls this for every error status, including those the handlers set themselves; a
    // body already present, such as the form with its messages, must not be overwritten.
    if (!res.body.empty()) return;
    std::string title = "Ошибка " + std::to_string(res.status), text = "Запрос не выполнен.";
    if (res.status == 404)
      title = "Нет такой страницы", text = "Форма расчета — на главной странице.";
    if (res.status == 400) title = "Запрос не прочитан", text = "Запрос HTTP искажен.";
    if (res.status == 413) title = "Слишком большой запрос", text = "Запрос больше допустимого.";
    if (res.status == 414) title = "Слишком длинный адрес", text = "Адрес запроса слишком длинный.";
    fail(req, res, res.status, title, text);
  });
  // The client gets a general text; the exception's own message is not passed on.
  http.set_exception_handler([](const Request& req, Response& res, const std::exception_ptr&) {
    fail(req, res, 500, "Внутренняя ошибка", "Запрос не выполнен из-за внутренней ошибки.");
  });

  http.Get("/", get_form);
  // Taking a ContentReader makes httplib leave the body to the handler, so read_body() can stop it
  // at the form's limit instead of buffering it first.
  http.Post("/", [&](const Request& req, Response& res, const ContentReader& r) {
    post_form(req, res, r, drawings);
  });
  http.Post("/flight", [&](const Request& req, Response& res, const ContentReader& r) {
    post_form(req, res, r, drawings);
  });
  http.Get(R"(/download/([A-Za-z0-9.\-]+))",
           [&](const Request& req, Response& res) { download(req, res, drawings); });
  http.Post("/api/v1/calculate", api_calculate);
  http.Post("/api/v1/batch", api_batch);
  http.Get("/healthz", [](const Request&, Response& res) {
    reading_done();
    res.set_content("ok\n", "text/plain; charset=utf-8");
  });
}

}  // namespace gustlife::server
