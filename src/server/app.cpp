// The routes: each gets its request whole (the listener has read it within its bounds), then
// works.
#include "server/app.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "gustlife/flights.h"
#include "output/language/language.h"
#include "server/json_answers.h"
#include "server/log.h"
#include "server/pages.h"
#include "server/practice.h"
#include "server/texts.h"

namespace gustlife::server {
namespace {

// Turns form posts, query strings and JSON bodies into typed answers, has check() read and
// calculate them, and renders the outcome as a page, a file or JSON. Posted bodies pass through
// read_body(), which enforces the route's size limit before any calculation starts. Errors about
// the request as a whole go through fail(), which picks JSON or HTML by the path. add_routes()
// wires the handlers together with the hooks that mark a request's stages, from request_begun() to
// response_written(). The page and download handlers share one Drawings object, captured by
// reference, so it must outlive the server.
constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr char kJson[] = "application/json; charset=utf-8";

bool is_api(const Request& req) {
  return req.path.rfind("/api/", 0) == 0;
}

std::string json_error(std::string_view text) {
  return nlohmann::json{{"error", lang::tr_numbered(text)}}.dump() + "\n";
}

// The language of a request that names none (serve --lang).
lang::Language g_pages = lang::Language::kRussian;

// An error that is not about one answer: JSON for the API, a page for the browser; the texts in
// Russian or already in the request's language.
void fail(const Request& req, Response& res, int status, std::string_view title,
          std::string_view text) {
  res.status = status;
  if (is_api(req))
    res.set(json_error(text), kJson);
  else
    res.set(message_page(title, text), kHtml);
}

void busy(const Request& req, Response& res) {
  res.header("Retry-After", "1");
  fail(req, res, 503, "Сервер занят", "Сервер занят другими расчетами: повторите через секунду.");
}

std::string media_type(const Request& req);

// A form is sent as application/x-www-form-urlencoded; a multipart one is refused.
bool multipart(const Request& req, Response& res) {
  if (media_type(req) != "multipart/form-data") return false;
  fail(req, res, 415, "Неподдерживаемый запрос",
       "Форма отправляется как application/x-www-form-urlencoded.");
  return true;
}

std::string media_type(const Request& req) {
  std::string t(req.header("Content-Type"));
  t = t.substr(0, t.find(';'));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return t;
}

// The typed answers of a query string (the part of the target after "?").
Typed typed_of_query(const Request& req, bool* example) {
  std::vector<std::pair<std::string, std::string>> fields;
  if (!form_fields(req.query(), &fields)) fields.clear();
  *example = false;
  bool any = false;
  for (const auto& [key, value] : fields) {
    if (key == "example") *example = true;
    if (question_of(key)) any = true;
  }
  Typed t;
  if (*example) {
    for (std::size_t i = 0; i < kExample.size(); ++i) t.text[i] = kExample[i];
  } else if (any) {
    t = typed_from_fields(fields);
    t.problem = {};
  }
  return t;
}

void get_form(const Request& req, Response& res) {
  bool example = false;
  const Typed t = typed_of_query(req, &example);
  res.set(form_page(t, nullptr), kHtml);
}

void post_form(const Request& req, Response& res, Drawings& drawings, bool practice) {
  if (multipart(req, res)) return;
  const std::string& body = req.body;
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
    res.set(form_page(typed, &c), kHtml);
    return;
  }
  const Drawing d = drawings.get(c.result.answers, "page");
  if (d.status == Drawing::kBusy) return busy(req, res);
  if (d.status == Drawing::kFailed) {
    res.status = 422;
    res.set(form_page(typed, &c,
                      lang::filled("Расчет выполнен, но страница с рисунками не построена: {}. "
                                   "Отчет можно скачать: /download/kavrel.out",
                                   {lang::tr_numbered(d.why)})),
            kHtml);
    return;
  }
  if (practice) {
    // The practice page replaces the worked calculation with its exercise: made for the request.
    // The page in another language is another page.
    const std::string query = answers_query(typed) + (lang::english() ? "&lang=en" : "");
    res.set(practice_result_page(result_page(d.files->at("page.html"), typed), query), kHtml);
    return;
  }
  // The drawn page's own bytes are sent as they are, with this flight's links put between
  // them: a class opening the same flight costs no copy of its 1.3 MB.
  struct Held {
    std::shared_ptr<const std::map<std::string, std::string>> files;
    std::string nav;
  };
  auto held = std::make_shared<Held>(Held{d.files, result_nav(typed)});
  res.pieces = result_pieces(held->files->at("page.html"), held->nav);
  res.owner = held;
  res.type = kHtml;
}

void download(const Request& req, Response& res, Drawings& drawings) {
  const std::string file = req.path.substr(std::string_view("/download/").size());
  bool example = false;
  Typed typed = typed_of_query(req, &example);
  std::vector<std::pair<std::string, std::string>> fields;
  if (!example && !req.query().empty() && form_fields(req.query(), &fields))
    typed = typed_from_fields(fields);
  const Checked c = check(typed);
  if (!c.ok) {
    res.status = 422;
    res.set(form_page(typed, &c), kHtml);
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
    name = flight_file_name(r.answers, ".txt");
  } else if (file == "flight.csv") {
    gustlife::Flight f;
    f.label = flight_file_name(r.answers, ".txt");
    f.result = r;
    bytes = gustlife::csv_header();
    gustlife::append_csv_row(bytes, f);
    type = "text/csv; charset=utf-8";
    name = flight_file_name(r.answers, ".csv");
  } else {
    const std::size_t dot = file.rfind('.');
    const std::string figure = file.substr(0, dot),
                      ext = dot == std::string::npos ? "" : file.substr(dot);
    bool known = false;
    for (const Figure& f : kFigures) known = known || figure == f.name;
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
    // The drawing's own bytes, sent without a copy.
    res.shared = std::shared_ptr<const std::string>(d.files, &d.files->at(file));
    type = ext == ".png" ? "image/png" : "image/svg+xml";
  }
  res.header("Content-Disposition", attachment(name));
  if (res.shared)
    res.type = type;
  else
    res.set(std::move(bytes), type);
}

// The tables each flight's object holds, by ?tables= (all, summary or none, as batch's
// --json-tables; none without it); false (and the response set) for another value.
bool tables_of(const Request& req, Response& res, JsonTables* tables) {
  *tables = JsonTables::kNone;
  std::vector<std::pair<std::string, std::string>> fields;
  std::string value;
  bool given = false;
  if (form_fields(req.query(), &fields))
    for (const auto& [key, v] : fields)
      if (key == "tables" && !given) given = true, value = v;
  if (!given || parse_json_tables(value, *tables)) return true;
  fail(req, res, 400, "", lang::said("параметр tables: all, summary или none"));
  return false;
}

Flight flight_of(const Checked& c, std::string label) {
  gustlife::Flight f;
  f.label = std::move(label);
  if (!c.read) {
    f.code = c.code;
    f.cause = c.cause;
  } else {
    f.result = c.result;
  }
  return f;
}

bool api_body(const Request& req, Response& res) {
  if (media_type(req) != "application/json") {
    fail(req, res, 415, "",
         lang::said("тело запроса должно быть JSON: Content-Type: application/json"));
    return false;
  }
  return true;
}

void api_calculate(const Request& req, Response& res) {
  JsonTables tables{};
  if (!api_body(req, res) || !tables_of(req, res, &tables)) return;
  const JsonAnswers j = read_json_answers(req.body, false);
  if (!j.error.empty()) return fail(req, res, j.malformed ? 400 : 422, "", j.error);
  const Checked c = check(j.flights.front());
  std::string out;
  append_json_flight(out, flight_of(c, ""), "", tables);
  res.status = c.ok ? 200 : 422;
  res.set(out + "\n", kJson);
}

// The document is made while it is sent, a flight at a time: a thousand flights with their
// tables are some 60 MB, which a connection never holds at once.
void api_batch(const Request& req, Response& res) {
  JsonTables tables{};
  if (!api_body(req, res) || !tables_of(req, res, &tables)) return;
  auto j = std::make_shared<JsonAnswers>(read_json_answers(req.body, true, kBatchFlightsMax));
  if (!j->error.empty()) return fail(req, res, j->malformed ? 400 : 422, "", j->error);
  res.type = kJson;
  // The flights are checked while they are sent, after the handler has returned: in its language.
  res.stream = [j, tables, n = std::size_t{0}, l = lang::current()](std::string& out) mutable {
    const lang::Scope in(l);
    if (n == 0) out += json_begin();
    if (n == j->flights.size()) {
      out += json_end();
      return false;
    }
    if (n) out += ",\n";
    append_json_flight(out, flight_of(check(j->flights[n]), std::to_string(n + 1)), "", tables);
    ++n;
    return true;
  };
}

// The language of a request's response: the field "lang" (ru, en) of its query or form body, the
// switch of the form; else the first of those Accept-Language prefers (the highest q, the first
// of equal ones); else the server's (Russian unless serve --lang names another). A JSON body
// has no such field.
lang::Language language_of(const Request& req) {
  std::vector<std::pair<std::string, std::string>> fields;
  const std::string_view body = is_api(req) ? std::string_view() : std::string_view(req.body);
  for (const std::string_view part : {std::string_view(req.query()), body}) {
    fields.clear();
    if (!form_fields(std::string(part), &fields)) continue;
    for (const auto& [key, value] : fields)
      if (key == "lang")
        if (const auto l = lang::parse(value)) return *l;
  }
  const std::string_view header = req.header("Accept-Language");
  std::optional<lang::Language> best;
  double best_q = 0;
  std::size_t at = 0;
  while (at <= header.size()) {
    const std::size_t comma = std::min(header.find(',', at), header.size());
    std::string_view range = header.substr(at, comma - at);
    at = comma + 1;
    double q = 1;
    if (const std::size_t semi = range.find(';'); semi != std::string_view::npos) {
      const std::string_view param = range.substr(semi + 1);
      const std::size_t eq = param.find("q=");
      if (eq != std::string_view::npos)
        q = std::strtod(std::string(param.substr(eq + 2)).c_str(), nullptr);
      range = range.substr(0, semi);
    }
    while (!range.empty() && range.front() == ' ') range.remove_prefix(1);
    while (!range.empty() && range.back() == ' ') range.remove_suffix(1);
    std::string primary(range.substr(0, range.find('-')));
    for (char& c : primary) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::optional<lang::Language> l = lang::parse(primary);
    if (l && q > best_q) {
      best = l;
      best_q = q;
    }
  }
  return best.value_or(g_pages);
}

// A route's handler that writes its texts in the request's language.
Handler in_language(Handler h) {
  return [h = std::move(h)](const Request& req, Response& res) {
    const lang::Scope in(language_of(req));
    h(req, res);
  };
}

}  // namespace

void add_routes(Routes& routes, Drawings& drawings, bool practice, lang::Language pages) {
  g_pages = pages;
  routes.on_error([](const Request& req, Response& res, int status, std::string_view title,
                     std::string_view text) {
    const lang::Scope in(language_of(req));
    fail(req, res, status, title, text);
  });
  const auto form = [&drawings, practice](const Request& req, Response& res) {
    post_form(req, res, drawings, practice);
  };
  routes.add({"GET", "/", Match::kExact, 0, in_language(get_form)});
  routes.add({"POST", "/", Match::kExact, kFormBodyMax, in_language(form)});
  routes.add({"POST", "/flight", Match::kExact, kFormBodyMax, in_language(form)});
  routes.add({"GET", "/download/", Match::kPrefix, 0,
              in_language([&drawings](const Request& req, Response& res) {
                download(req, res, drawings);
              })});
  routes.add({"POST", "/api/v1/calculate", Match::kExact, kApiBodyMax, in_language(api_calculate)});
  routes.add({"POST", "/api/v1/batch", Match::kExact, kApiBodyMax, in_language(api_batch)});
  if (practice) {
    routes.add({"GET", "/practice", Match::kExact, 0, in_language(practice_get)});
    routes.add({"POST", "/practice", Match::kExact, kFormBodyMax, in_language(practice_post)});
  }
  routes.add({"GET", "/healthz", Match::kExact, 0,
              [](const Request&, Response& res) { res.set("ok\n", "text/plain; charset=utf-8"); }});
}

}  // namespace gustlife::server
