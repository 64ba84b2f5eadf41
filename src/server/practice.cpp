// The exercise of the worked calculation: a page per step asked, made from the form alone.
#include "server/practice.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "figures/forms.h"
#include "figures/worked.h"
#include "output/encoding/html.h"
#include "output/language/language.h"
#include "server/answers.h"
#include "server/pages.h"
#include "server/texts.h"

namespace gustlife::server {
namespace {

constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr double kZeroTolerance = 5e-7;  // half a unit of the sixth decimal, for a result of 0

std::array<unsigned char, 32> key{};  // made once at the start, read only after

// Every text of the exercise, in one place.
constexpr std::string_view kTitle = "Ход расчета: упражнение";
constexpr std::string_view kIntro =
    "Каждый шаг — формула и та же формула с числами этого полета. Вычислите результат сами и "
    "введите его (шесть значащих цифр, как на странице; запятая или точка); после верного "
    "ответа или по кнопке «Показать ответ» шаг открывается, и начинается следующий. Длинные "
    "суммы, подбор закона превышения и поиск уровня цикла ЗВЗ показаны готовыми.";
constexpr std::string_view kRight = "Верно.";
constexpr std::string_view kWrong = "Неверно: проверьте вычисление и введите результат еще раз.";
constexpr std::string_view kUnread =
    "Число не прочитано: введите число, например 145.766 или 1.44633E-05.";
constexpr std::string_view kShown = "Ответ показан.";
constexpr std::string_view kBadForm =
    "Подпись формы не сходится: поле формы изменено или сервер перезапущен после начала "
    "упражнения. Начните упражнение заново.";
constexpr std::string_view kNoStep = "Такого шага в расчете нет. Начните упражнение заново.";
constexpr std::string_view kNotCalculated =
    "Полет не рассчитан: исправьте ответы в форме, затем начните упражнение.";
constexpr std::string_view kDone = "Упражнение пройдено: все шаги решены.";
constexpr std::string_view kCheck = "Проверить";
constexpr std::string_view kShow = "Показать ответ";
constexpr std::string_view kYourValue = "Ваш результат:";
constexpr std::string_view kStart = "Решить ход расчета самому, шаг за шагом";
constexpr std::string_view kStartNote =
    "Этот сервер работает в режиме упражнения: ход расчета не показан сразу, его шаги решаются "
    "по одному.";
constexpr std::string_view kFullPage = "К форме этого полета";
constexpr std::string_view kHeading = "Ход расчета";
constexpr std::string_view kLife = " T<sub>рес</sub> = {} полетов.";

constexpr std::string_view kStyle = R"(
body { font-family: "DejaVu Sans", Arial, sans-serif; font-size: 15px; color: #202020;
       margin: 2em auto; max-width: 72em; padding: 0 1em; line-height: 1.4; }
div.step { margin: 0.5em 0 0.9em 0; }
p.what { margin: 0 0 0.15em 0; color: #333; }
p.eq { margin: 0; padding: 0.2em 0 0.2em 1.2em; font-size: 1.08em; overflow-x: auto; }
span.eqs { margin: 0 0.4em; }
span.sym, span.report { color: #666; }
p.worked-note { color: #444; padding-left: 1.2em; }
math { font-family: "DejaVu Math TeX Gyre", math; font-size: 1.1em; }
mtable.sum { font-size: 0.85em; }
div.asked { border-left: 3px solid #1f77b4; padding-left: 0.6em; }
p.verdict { font-weight: bold; padding: 0.2em 0.5em; display: inline-block; }
p.right { color: #2c7a2c; background: #eaf6ea; }
p.wrong { color: #b03030; background: #fbeaea; }
form.answer input[name=step] { font-size: 1em; width: 12em; }
)";

// Attribute values in double quotes: the page's own set, the double quote with & < >.
std::string escaped(std::string_view text) {
  return html::escaped(text, html::Quotes::kDouble);
}

std::string hex(const unsigned char* p, std::size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    out += kDigits[p[i] >> 4];
    out += kDigits[p[i] & 15];
  }
  return out;
}

// The signature of the flight and the step asked: HMAC-SHA-256 in hex.
std::string signature(std::string_view flight, std::string_view id) {
  const std::string message = std::string(flight) + '\n' + std::string(id);
  std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(message.data()), message.size(), mac.data(), &length);
  return hex(mac.data(), length);
}

bool signed_right(std::string_view flight, std::string_view id, std::string_view sig) {
  const std::string expected = signature(flight, id);
  return sig.size() == expected.size() &&
         CRYPTO_memcmp(sig.data(), expected.data(), sig.size()) == 0;
}

// A number as a student types it: spaces dropped, a comma or a typographic minus read as the
// point and the minus, "1.2E-05" or "1.2e-5" in exponent form.
bool read_value(const std::string& typed, double* v) {
  std::string t;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const char c = typed[i];
    if (c == ' ' || c == '\t') continue;
    if (c == ',') {
      t += '.';
    } else if (typed.compare(i, 3, "\xE2\x88\x92") == 0) {  // U+2212
      t += '-';
      i += 2;
    } else {
      t += c;
    }
  }
  if (t.empty()) return false;
  const char* begin = t.data() + (t[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(begin, t.data() + t.size(), *v);
  return error == std::errc() && end == t.data() + t.size() && std::isfinite(*v);
}

std::string page(std::string_view body) {
  return std::string("<!DOCTYPE html>\n<html lang=\"") + (lang::english() ? "en" : "ru") +
         "\">\n<head>\n<meta charset=\"utf-8\">\n<meta "
         "name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         lang::said(kTitle) + "</title>\n<style>" + std::string(kStyle) +
         "</style>\n</head>\n<body>\n<h1>" + lang::said(kTitle) + "</h1>\n<p>" +
         lang::said(kIntro) + "</p>\n" + std::string(body) + "</body>\n</html>\n";
}

// The language the exercise's links and forms carry on: the one the request named, else English
// where the browser asked for it; none for Russian the request did not name, which is the
// server's own.
std::string carried_language(const Request& req) {
  std::vector<std::pair<std::string, std::string>> fields;
  for (const std::string& part : {std::string(req.query()), req.body}) {
    fields.clear();
    if (!form_fields(part, &fields)) continue;
    for (const auto& [name, value] : fields)
      if (name == "lang" && lang::parse(value)) return value;
  }
  return lang::english() ? "en" : "";
}

void refuse(Response& res, int status, std::string_view text) {
  res.status = status;
  res.set(message_page(kTitle, text), kHtml);
}

struct Flight {
  bool ok = false;
  std::string query;  // the answers' query string, as the form carries it
  gustlife::Result result;
  std::vector<figures::WorkedStep> steps;
  std::string language;  // carried on by the exercise's forms and links ("" for none)
};

Flight flight_of(std::string_view query) {
  Flight f;
  std::vector<std::pair<std::string, std::string>> fields;
  if (!form_fields(query, &fields)) return f;
  const Typed typed = typed_from_fields(fields);
  const Checked c = check(typed);
  if (!c.ok) return f;
  f.ok = true;
  f.query = answers_query(typed);
  f.result = c.result;
  f.steps = figures::worked_steps(c.result);
  return f;
}

// The first step asked at or after `k`: the steps shown worked are passed over.
std::size_t asked_from(const Flight& f, std::size_t k) {
  while (k < f.steps.size() && !f.steps[k].by_hand) ++k;
  return k;
}

std::string verdict(std::string_view text, bool right) {
  return std::string("<p class=\"verdict ") + (right ? "right" : "wrong") + "\" id=\"verdict\">" +
         lang::said(text) + "</p>\n";
}

// The exercise with the steps before `asked` open and step `asked` asked (the end when there is
// none left); `message` goes after the step the student answered last, `typed` back into the
// field of a step asked again.
std::string exercise(const Flight& f, std::size_t asked, const std::string& message,
                     std::size_t message_after, const std::string& typed) {
  const bool english = lang::english();
  std::string body = "<section id=\"worked\">\n";
  for (std::size_t k = 0; k < asked && k < f.steps.size(); ++k) {
    body += f.steps[k].before + f.steps[k].whole;
    if (k == message_after) body += message;
  }
  if (asked < f.steps.size()) {
    const figures::WorkedStep& s = f.steps[asked];
    body += s.before;
    body += "<div class=\"step asked\" id=\"" + s.id + "\">\n<p class=\"what\">" + s.title +
            "</p>\n<p class=\"eq\"><math class=\"formula\" display=\"inline\">" + s.formula +
            "</math><span class=\"eqs\">=</span><math class=\"sub\" display=\"inline\">" +
            s.numbers + "</math><span class=\"eqs\">= ?</span>" +
            (s.unit.empty() ? std::string() : " " + s.unit) + " <span class=\"sym\">(" + s.symbol +
            ")</span></p>\n";
    if (message_after == asked) body += message;
    body += "<form class=\"answer\" method=\"post\" action=\"/practice\">\n<label>" +
            lang::said(kYourValue) + " <input name=\"step\" inputmode=\"decimal\" " +
            "autocomplete=\"off\" value=\"" + escaped(typed) + "\"></label>\n" +
            "<input type=\"hidden\" name=\"id\" value=\"" + s.id + "\">\n" +
            "<input type=\"hidden\" name=\"flight\" value=\"" + escaped(f.query) + "\">\n" +
            "<input type=\"hidden\" name=\"sig\" value=\"" + signature(f.query, s.id) + "\">\n" +
            "<button name=\"action\" value=\"check\">" + lang::said(kCheck) + "</button>\n" +
            "<button name=\"action\" value=\"show\">" + lang::said(kShow) + "</button>\n" +
            // The switch of the language: the same step asked again, the value typed kept; the
            // language carried on after it, so that the switch, sent first, counts.
            "<button class=\"lang\" name=\"lang\" value=\"" +
            (english ? "ru\" id=\"lang-ru\" lang=\"ru\">Русский"
                     : "en\" id=\"lang-en\" lang=\"en\">English") +
            "</button>\n" +
            (f.language.empty()
                 ? std::string()
                 : "<input type=\"hidden\" name=\"lang\" value=\"" + f.language + "\">\n") +
            "</form>\n</div>\n";
  } else {
    body += "<p class=\"verdict right\" id=\"done\">" + lang::said(kDone) +
            lang::filled(kLife, {figures::fixed(f.result.TRES, 0)}) + "</p>\n";
  }
  const std::string back = f.language.empty() ? f.query : f.query + "&lang=" + f.language;
  body +=
      "</section>\n<p><a href=\"/?" + escaped(back) + "\">" + lang::said(kFullPage) + "</a></p>\n";
  return page(body);
}

}  // namespace

void practice_start() {
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
    throw std::runtime_error("no random bytes for the practice key");
}

bool practice_value_right(const std::string& typed, double result, int last_digit) {
  double v = 0;
  if (!read_value(typed, &v)) return false;
  if (result == 0) return std::fabs(v) <= kZeroTolerance;
  // One unit of the last digit shown, and a hair more for the decimal's own rounding.
  const double unit = std::pow(10.0, last_digit);
  return std::fabs(v - result) <= unit * (1 + 1e-9);
}

std::string practice_result_page(const std::string& page_html, const std::string& query) {
  const std::size_t start = page_html.find("<section id=\"worked\">");
  if (start == std::string::npos) return page_html;
  const std::size_t end = page_html.find("</section>", start);
  if (end == std::string::npos) return page_html;
  const std::string link = "<section id=\"worked\">\n<h2>" + lang::said(kHeading) + "</h2>\n<p>" +
                           lang::said(kStartNote) +
                           "</p>\n<p><a id=\"practice\" href=\"/practice?" + escaped(query) +
                           "\">" + lang::said(kStart) + "</a></p>\n</section>";
  return page_html.substr(0, start) + link +
         page_html.substr(end + std::string_view("</section>").size());
}

void practice_get(const Request& req, Response& res) {
  Flight f = flight_of(req.query());
  if (!f.ok) return refuse(res, 422, kNotCalculated);
  f.language = carried_language(req);
  res.set(exercise(f, asked_from(f, 0), "", std::string::npos, ""), kHtml);
}

void practice_post(const Request& req, Response& res) {
  std::vector<std::pair<std::string, std::string>> fields;
  if (!form_fields(req.body, &fields)) return refuse(res, 400, kBadForm);
  std::string value, id, flight, sig, action, switched;
  for (const auto& [name, v] : fields) {
    if (name == "lang") switched = v;
    if (name == "step") value = v;
    if (name == "id") id = v;
    if (name == "flight") flight = v;
    if (name == "sig") sig = v;
    if (name == "action") action = v;
  }
  if (!signed_right(flight, id, sig)) return refuse(res, 400, kBadForm);
  Flight f = flight_of(flight);
  if (!f.ok) return refuse(res, 422, kNotCalculated);
  f.language = carried_language(req);
  std::size_t k = 0;
  while (k < f.steps.size() && f.steps[k].id != id) ++k;
  if (k == f.steps.size()) return refuse(res, 400, kNoStep);
  const figures::WorkedStep& s = f.steps[k];
  if (action.empty() && !switched.empty()) {  // the language switched: the same step asked again
    res.set(exercise(f, k, "", std::string::npos, value), kHtml);
    return;
  }
  if (action == "show") {
    res.set(exercise(f, asked_from(f, k + 1), verdict(kShown, true), k, ""), kHtml);
    return;
  }
  double v = 0;
  if (!read_value(value, &v)) {
    res.set(exercise(f, k, verdict(kUnread, false), k, value), kHtml);
    return;
  }
  if (!practice_value_right(value, s.result, s.last_digit)) {
    res.set(exercise(f, k, verdict(kWrong, false), k, value), kHtml);
    return;
  }
  res.set(exercise(f, asked_from(f, k + 1), verdict(kRight, true), k, ""), kHtml);
}

}  // namespace gustlife::server
