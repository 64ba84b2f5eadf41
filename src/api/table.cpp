// The table of many flights as CSV and JSON.
#include <charconv>
#include <cmath>
#include <string_view>

#include "api/json_text.h"
#include "common/answer_fields.h"
#include "gustlife/flights.h"
#include "output/encoding/code_page.h"
#include "output/forms/text_forms.h"

namespace gustlife {
namespace {

// Turns computed flights into CSV rows and JSON objects, appending to a string the caller owns.
// The CSV header and row functions walk the same answer and result column tables, so their columns
// line up only while both take the same steps in the same order. A JSON document is json_begin,
// then one object per flight from append_json_flight, then json_end; the caller puts the
// separators between the objects. Failed and refused flights still get a row or an object, with
// their values left blank or their members left out.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// A number as the numeric columns hold it: [+|-] digits [. digits] [e [+|-] digits].
bool plain_number(std::string_view t) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
    return i > from;
  };
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  // Digits may be missing on one side of the point but not on both: "+.5" and "5." pass, "-" and
  // "." do not.
  bool any = digits();
  if (i < t.size() && t[i] == '.') {
    ++i;
    any = digits() || any;
  }
  if (!any) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    // An exponent mark must be followed by digits, so "1e" and "1e+" are text.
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
  // The test looks at the whole original text, before any byte is replaced. "-12.5" is consumed to
  // its end and stays bare, while "-12.5x" stops short of the end and gets the apostrophe.
  if (!text.empty() && std::string_view("=+-@\t\r'").find(text[0]) != std::string_view::npos &&
      !plain_number(text))
    cell += '\'';
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = cp866::utf8_length(text.substr(i));
    const auto c = static_cast<unsigned char>(text[i]);
    // The last case is the C1 controls, U+0080 to U+009F, which UTF-8 encodes as C2 80 to C2 9F;
    // C2 A0 and above are printable and pass.
    const bool control = (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F ||
                         (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);
    if (n == 0 || control) {
      cell += kReplacement;
      // A malformed byte advances by one so that decoding can resume at the very next byte; a
      // valid control character is skipped whole and leaves a single U+FFFD.
      i += n == 0 ? 1 : n;
    } else {
      cell.append(text.substr(i, n));
      i += n;
    }
  }
  // TAB is not among these, so a cell holding one is not quoted for it.
  if (cell.find_first_of(",\"\r\n") == std::string::npos) {
    out += cell;
    return;
  }
  out += '"';
  for (char c : cell) {
    // An inner quote is doubled: a"b becomes "a""b".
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

// The JSON is written as it goes, value by value: strings by json::put_string, numbers with
// std::to_chars.
using json::put_string;

// JSON has no literal for NaN or the infinities, so NaN becomes null and an infinity becomes a
// string; a reader must expect all three kinds of value.
void put_real(std::string& out, double v) {
  if (std::isnan(v))
    out += "null";
  else if (std::isinf(v))
    out += v > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  else
    put_shortest(out, v);
}

void put_integer(std::string& out, long v) {
  // A 64-bit long needs at most 20 characters with its sign, so to_chars cannot run out of room
  // and its error code is not checked.
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// `"key":`, after a comma unless it is the first member.
void put_key(std::string& out, std::string_view key, bool first = false) {
  if (!first) out += ',';
  put_string(out, key);
  out += ':';
}

// `put` writes one element, and may itself be an array writer: passing put_reals gives an array of
// arrays. Empty input gives [].
template <typename Values, typename Put>
void put_array(std::string& out, const Values& values, Put put) {
  out += '[';
  bool first = true;
  for (const auto& v : values) {
    if (!first) out += ',';
    first = false;
    put(out, v);
  }
  out += ']';
}

void put_reals(std::string& out, const std::vector<double>& values) {
  put_array(out, values, put_real);
}

void put_answers(std::string& out, const gustlife::Answers& a) {
  out += '{';
  for (const TextAnswer& t : kTextAnswers) {
    // The comma is left out by question number, not by position, so question 1 has to stay first
    // in kTextAnswers.
    put_key(out, t.symbol, t.question == 1);
    put_string(out, a.*t.field);
  }
  for (const RealAnswer& q : kRealAnswers) {
    // PRM is an integer and so is not in kRealAnswers; it is slipped in just before the entry that
    // follows_material picks, the same place as in the CSV.
    if (follows_material(q)) {
      put_key(out, kMaterialSymbol);
      put_integer(out, a.PRM);
    }
    put_key(out, q.symbol);
    put_real(out, a.*q.field);
  }
  out += '}';
}

void put_results(std::string& out, const gustlife::Result& r) {
  out += '{';
  put_key(out, "KJ", true);
  put_integer(out, r.KJ);
  for (const ResultColumn& q : kResultColumns) {
    put_key(out, q.symbol);
    put_real(out, r.*q.field);
  }
  put_key(out, "gag_undefined");
  out += r.gag_undefined ? "true" : "false";
  put_key(out, "fit_undefined");
  out += r.fit_undefined ? "true" : "false";
  out += '}';
}

// The tables of a computed flight, as members of its object.
void put_tables(std::string& out, const gustlife::Result& r, JsonTables tables) {
  put_key(out, "regimes");
  put_array(out, r.regimes, [](std::string& o, const gustlife::Regime& g) {
    o += '{';
    put_key(o, "H", true);
    put_real(o, g.H);
    put_key(o, "VO");
    put_real(o, g.VO);
    put_key(o, "GO");
    put_real(o, g.GO);
    put_key(o, "L");
    put_real(o, g.L);
    put_key(o, "TAU");
    put_real(o, g.TAU);
    put_key(o, "MDC");
    put_real(o, g.MDC);
    o += '}';
  });
  // Anything short of kAll ends here with the regimes alone; the kNone case is kept out by the
  // caller.
  if (tables != JsonTables::kAll) return;
  put_key(out, "classes");
  out += '{';
  put_key(out, "MNY", true);
  put_reals(out, r.MNY);
  put_key(out, "MW");
  put_reals(out, r.MW);
  out += '}';
  put_key(out, "DN");
  put_array(out, r.DN, put_reals);
  put_key(out, "D");
  // The outer index is the class and the inner one the regime.
  put_array(out, r.D, put_reals);
  put_key(out, "curve");
  out += '{';
  put_key(out, "KIJ", true);
  put_integer(out, r.KIJ);
  // The curve is written by columns, one pass over the points for each, so the same index in VNY,
  // MDN and MFN belongs to the same point.
  for (const auto& column :
       {std::pair{"VNY", &gustlife::CurvePoint::VNY}, std::pair{"MDN", &gustlife::CurvePoint::MDN},
        std::pair{"MFN", &gustlife::CurvePoint::MFN}}) {
    put_key(out, column.first);
    const double gustlife::CurvePoint::*field = column.second;
    put_array(out, r.curve,
              [field](std::string& o, const gustlife::CurvePoint& p) { put_real(o, p.*field); });
  }
  out += '}';
}

}  // namespace

inline namespace v1 {

// NaN appends nothing, which makes an empty CSV cell; put_real catches NaN earlier because JSON
// needs a value there. The shortest digits that read back to the same double take at most 24
// characters, so the buffer suffices.
void put_shortest(std::string& out, double v) {
  if (std::isnan(v)) return;
  char buf[32];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

std::string status_text(const Flight& f) {
  // The code is tested before the result, since a flight with a nonzero code has no answers to
  // judge. Code 106 gives "error 106: " and the cause; refusal messages are joined by spaces.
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

// Any column added or moved here needs the same change in append_csv_row.
std::string csv_header() {
  std::string h = "file,NAME,DATE,TPS";
  for (const RealAnswer& q : kRealAnswers) {
    if (follows_material(q)) h += ",PRM";
    h.append(",").append(header_of(q.symbol, q.unit));
  }
  h += ",status,KJ";
  for (const ResultColumn& q : kResultColumns) h.append(",").append(header_of(q.symbol, q.unit));
  return h + ",gag_undefined,fit_undefined\n";
}

void append_csv_row(std::string& out, const Flight& f) {
  const gustlife::Result& r = f.result;
  // Two conditions blank the cells: answers need only a zero code, results need a computed flight.
  // The commas are written regardless, so each row keeps the header's column count.
  const bool read = f.code == 0;
  put_field(out, f.label);
  for (const std::string* t : {&r.answers.NAME, &r.answers.DATE, &r.answers.TPS}) {
    out += ',';
    if (read) put_field(out, *t);
  }
  for (const RealAnswer& q : kRealAnswers) {
    if (follows_material(q)) {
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
  for (const ResultColumn& q : kResultColumns) {
    out += ',';
    if (done) put_shortest(out, r.*q.field);
  }
  for (bool flag : {r.gag_undefined, r.fit_undefined}) {
    out += ',';
    if (done) out += flag ? '1' : '0';
  }
  out += '\n';
}

// On an unknown name `tables` keeps its earlier value and the result is false. The match is exact,
// including case.
bool parse_json_tables(std::string_view text, JsonTables& tables) {
  for (auto [name, value] :
       {std::pair{"none", JsonTables::kNone}, std::pair{"summary", JsonTables::kSummary},
        std::pair{"all", JsonTables::kAll}}) {
    if (text == name) {
      tables = value;
      return true;
    }
  }
  return false;
}

std::string json_begin() {
  std::string out = "{\"program\":\"gustlife\",\"version\":";
  put_string(out, gustlife::version());
  out += ",\"units\":{";
  bool first = true;
  for (const RealAnswer& q : kRealAnswers) {
    put_key(out, q.symbol, first);
    put_string(out, q.unit);
    first = false;
  }
  // These keys always take a comma, which relies on kRealAnswers having written at least one
  // member before them.
  for (const ResultColumn& q : kResultColumns) {
    put_key(out, q.symbol);
    put_string(out, q.unit);
  }
  return out + "},\"flights\":[\n";
}

std::string json_end() {
  return "\n]}\n";
}

// A refused flight still carries its answers, because they were read; an error carries only its
// code and cause. The report is added whenever it is not empty, whatever the status. No separator
// follows the object.
void append_json_flight(std::string& out, const Flight& f, const std::string& report,
                        JsonTables tables) {
  const gustlife::Result& r = f.result;
  out += '{';
  put_key(out, "file", true);
  put_string(out, f.label);
  put_key(out, "status");
  if (f.code != 0) {
    put_string(out, "error");
    put_key(out, "error");
    out += '{';
    put_key(out, "code", true);
    put_integer(out, f.code);
    put_key(out, "cause");
    put_string(out, f.cause);
    out += '}';
  } else if (!r.computed()) {
    put_string(out, "refused");
    put_key(out, "refusals");
    put_array(out, r.refusals, [](std::string& o, const gustlife::Refusal& x) {
      o += '{';
      put_key(o, "question", true);
      put_integer(o, x.question);
      put_key(o, "message");
      put_string(o, x.message);
      o += '}';
    });
  } else {
    put_string(out, "ok");
  }
  if (f.code == 0) {
    put_key(out, "answers");
    put_answers(out, r.answers);
  }
  if (computed(f)) {
    put_key(out, "results");
    put_results(out, r);
    if (tables != JsonTables::kNone) put_tables(out, r, tables);
  }
  if (!report.empty()) {
    put_key(out, "report");
    put_string(out, report);
  }
  out += '}';
}

}  // namespace v1
}  // namespace gustlife
