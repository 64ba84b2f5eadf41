// The table of many flights as CSV and JSON.
#include "batch/table.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string_view>

#include "batch/fields.h"
#include "common/answer_fields.h"
#include "output/forms/text_forms.h"

namespace gustlife::batch {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed UTF-8 character at the start of `s`, 0 if there is none.
std::size_t utf8_length(std::string_view s) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  std::size_t n = c >= 0xC2 && c <= 0xDF   ? 2
                  : c >= 0xE0 && c <= 0xEF ? 3
                  : c >= 0xF0 && c <= 0xF4 ? 4
                                           : 0;
  if (n == 0 || s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i)
    if ((b(i) & 0xC0) != 0x80) return 0;
  // No overlong form, no surrogate, nothing above U+10FFFF.
  if ((c == 0xE0 && b(1) < 0xA0) || (c == 0xED && b(1) > 0x9F) || (c == 0xF0 && b(1) < 0x90) ||
      (c == 0xF4 && b(1) > 0x8F))
    return 0;
  return n;
}

// A number as the numeric columns hold it: [+|-] digits [. digits] [e [+|-] digits].
bool plain_number(std::string_view t) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > from;
  };
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool any = digits();
  if (i < t.size() && t[i] == '.') {
    ++i;
    any = digits() || any;
  }
  if (!any) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == t.size();
}

// A text cell (file, NAME, DATE, TPS, status): valid UTF-8, a malformed byte and a control
// character other than TAB, CR and LF becoming U+FFFD; a cell that a spreadsheet would take for a
// formula (it begins with = + - @ TAB or CR) gets a ' in front, and so does one that begins with '
// itself, so that one ' less always gives the text back; a plain number such as -12.5 stays as
// it is. Then quoted as RFC 4180 has it when it holds a comma, a quote or a line end:
//   =1+1 -> '=1+1     'x -> ''x     -12.5 -> -12.5     a,b -> "a,b"     \xFF -> U+FFFD
void put_field(std::string& out, std::string_view text) {
  std::string cell;
  cell.reserve(text.size() + 1);
  if (!text.empty() && std::string_view("=+-@\t\r'").find(text[0]) != std::string_view::npos &&
      !plain_number(text))
    cell += '\'';
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = utf8_length(text.substr(i));
    const auto c = static_cast<unsigned char>(text[i]);
    const bool control = (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F ||
                         (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
    if (n == 0 || control) {
      cell += kReplacement;
      i += n == 0 ? 1 : n;
    } else {
      cell.append(text.substr(i, n));
      i += n;
    }
  }
  if (cell.find_first_of(",\"\r\n") == std::string::npos) {
    out += cell;
    return;
  }
  out += '"';
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string header_of(std::string_view symbol, std::string_view unit) {
  std::string h(symbol);
  if (!unit.empty()) h.append(" [").append(unit).append("]");
  return h;
}

// nlohmann's own dump writes doubles in its Grisu2 form, which reads back exactly but is not
// always the shortest; the numbers here are written with std::to_chars, the rest by the library.
void dump(std::string& out, const Json& j) {
  switch (j.type()) {
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, value] : j.items()) {
        if (!first) out += ',';
        first = false;
        out += Json(key).dump(-1, ' ', false, Json::error_handler_t::replace);
        out += ':';
        dump(out, value);
      }
      out += '}';
      break;
    }
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const Json& value : j) {
        if (!first) out += ',';
        first = false;
        dump(out, value);
      }
      out += ']';
      break;
    }
    case Json::value_t::number_float: {
      const double v = j.get<double>();
      if (std::isnan(v))
        out += "null";
      else if (std::isinf(v))
        out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
      else
        put_shortest(out, v);
      break;
    }
    default:
      // Strings (invalid UTF-8 in a file name becomes U+FFFD), integers, booleans, null.
      out += j.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
}

Json answers_json(const gustlife::Answers& a) {
  Json j = Json::object();
  j["NAME"] = a.NAME;
  j["DATE"] = a.DATE;
  j["TPS"] = a.TPS;
  for (const RealAnswer& q : kRealAnswers) {
    if (q.question == 17) j["PRM"] = a.PRM;
    j[std::string(q.symbol)] = a.*q.field;
  }
  return j;
}

Json results_json(const gustlife::Result& r) {
  Json j = Json::object();
  j["KJ"] = r.KJ;
  for (const RealResult& q : kRealResults) j[std::string(q.symbol)] = r.*q.field;
  j["gag_undefined"] = r.gag_undefined;
  j["fit_undefined"] = r.fit_undefined;
  return j;
}

// The tables of a computed flight, into its object.
void add_tables(const gustlife::Result& r, Json& j) {
  Json regimes = Json::array();
  for (const gustlife::Regime& g : r.regimes)
    regimes.push_back(
        Json{{"H", g.H}, {"VO", g.VO}, {"GO", g.GO}, {"L", g.L}, {"TAU", g.TAU}, {"MDC", g.MDC}});
  j["regimes"] = std::move(regimes);
  j["classes"] = Json{{"MNY", r.MNY}, {"MW", r.MW}};
  j["DN"] = r.DN;
  j["D"] = r.D;
  Json VNY = Json::array(), MDN = Json::array(), MFN = Json::array();
  for (const gustlife::CurvePoint& p : r.curve) {
    VNY.push_back(p.VNY);
    MDN.push_back(p.MDN);
    MFN.push_back(p.MFN);
  }
  j["curve"] = Json{{"KIJ", r.KIJ}, {"VNY", VNY}, {"MDN", MDN}, {"MFN", MFN}};
}

}  // namespace

void put_shortest(std::string& out, double v) {
  if (std::isnan(v)) return;
  char buf[32];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string status_text(const Flight& f) {
  if (f.code != 0) {
    std::string s = "error ";
    text::put_integer(s, f.code, 0);
    return s.append(": ").append(f.cause);
  }
  if (f.result.computed()) return "ok";
  std::string s = "refused:";
  for (const gustlife::Refusal& r : f.result.refusals) s.append(" ").append(r.message);
  return s;
}

std::string csv_header() {
  std::string h = "file,NAME,DATE,TPS";
  for (const RealAnswer& q : kRealAnswers) {
    if (q.question == 17) h += ",PRM";
    h.append(",").append(header_of(q.symbol, q.unit));
  }
  h += ",status,KJ";
  for (const RealResult& q : kRealResults) h.append(",").append(header_of(q.symbol, q.unit));
  return h + ",gag_undefined,fit_undefined\n";
}

void append_csv_row(std::string& out, const Flight& f) {
  const gustlife::Result& r = f.result;
  const bool read = f.code == 0;
  put_field(out, f.label);
  for (const std::string* t : {&r.answers.NAME, &r.answers.DATE, &r.answers.TPS}) {
    out += ',';
    if (read) put_field(out, *t);
  }
  for (const RealAnswer& q : kRealAnswers) {
    if (q.question == 17) {
      out += ',';
      if (read) text::put_integer(out, r.answers.PRM, 0);
    }
    out += ',';
    if (read) put_shortest(out, r.answers.*q.field);
  }
  out += ',';
  put_field(out, status_text(f));
  const bool done = computed(f);
  out += ',';
  if (done) text::put_integer(out, r.KJ, 0);
  for (const RealResult& q : kRealResults) {
    out += ',';
    if (done) put_shortest(out, r.*q.field);
  }
  for (bool flag : {r.gag_undefined, r.fit_undefined}) {
    out += ',';
    if (done) out += flag ? '1' : '0';
  }
  out += '\n';
}

std::string json_begin() {
  Json units = Json::object();
  for (const RealAnswer& q : kRealAnswers) units[std::string(q.symbol)] = q.unit;
  for (const RealResult& q : kRealResults) units[std::string(q.symbol)] = q.unit;
  std::string out = "{\"program\":\"gustlife\",\"version\":";
  dump(out, Json(std::string(gustlife::version())));
  out += ",\"units\":";
  dump(out, units);
  return out + ",\"flights\":[\n";
}

std::string json_end() {
  return "\n]}\n";
}

void append_json_flight(std::string& out, const Flight& f, const std::string& report, bool tables) {
  Json j = Json::object();
  j["file"] = f.label;
  const gustlife::Result& r = f.result;
  if (f.code != 0) {
    j["status"] = "error";
    j["error"] = Json{{"code", f.code}, {"cause", f.cause}};
  } else if (!r.computed()) {
    j["status"] = "refused";
    Json refusals = Json::array();
    for (const gustlife::Refusal& x : r.refusals)
      refusals.push_back(Json{{"question", x.question}, {"message", x.message}});
    j["refusals"] = std::move(refusals);
  } else {
    j["status"] = "ok";
  }
  if (f.code == 0) j["answers"] = answers_json(r.answers);
  if (computed(f)) {
    j["results"] = results_json(r);
    if (tables) add_tables(r, j);
  }
  if (!report.empty()) j["report"] = report;
  dump(out, j);
}

}  // namespace gustlife::batch
