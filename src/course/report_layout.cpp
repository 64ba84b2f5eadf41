// The classic report's lines as items, and a line read back by its items.
#include "course/report_layout.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

#include "output/encoding/cp866.h"
#include "output/language/language.h"
#include "output/report/report_lines.h"

namespace gustlife::course {
namespace {

using Kind = Item::Kind;

constexpr std::string_view kUndefined = "н/о"_866;

// The undefined value as a report in `l` prints it: "н/о", "n/d".
std::string undefined_in(lang::Language l) {
  const lang::Scope in(l);
  return std::string(lang::tr866(kUndefined));
}

bool undefined(const std::string& t) {
  return t == kUndefined || t == undefined_in(lang::Language::kEnglish);
}

// Reads a number of the form at `at`; the text read, or "" when there is none.
std::string token(const Item& item, const std::string& s, std::size_t& at) {
  const std::size_t start = at;
  std::size_t p = at;
  const auto digits = [&](std::size_t min, std::size_t max) {
    std::size_t n = 0;
    while (p < s.size() && n < max && s[p] >= '0' && s[p] <= '9') ++p, ++n;
    return n >= min;
  };
  for (const lang::Language l : {lang::Language::kRussian, lang::Language::kEnglish}) {
    std::string u = undefined_in(l);
    if (s.compare(p, u.size(), u) == 0) {
      at = p + u.size();
      return u;
    }
  }
  for (const char* inf : {"+Inf", "-Inf"}) {
    if (s.compare(p, 4, inf) == 0) {
      at = p + 4;
      return inf;
    }
  }
  if (p < s.size() && s[p] == '-') ++p;
  bool ok = false;
  switch (item.kind) {
    case Kind::kInt:
      ok = digits(1, 64);
      break;
    case Kind::kFixed:
      ok = digits(1, 64);
      if (ok && item.decimals > 0) {
        const auto d = static_cast<std::size_t>(item.decimals);
        ok = p < s.size() && s[p] == '.' && (++p, digits(d, d));
      }
      // a magnitude of 10^36 or more is printed in the scientific form with 15 digits
      if (ok && p < s.size() && s[p] == 'E') {
        ++p;
        ok = p < s.size() && (s[p] == '+' || s[p] == '-') && (++p, digits(3, 5));
      }
      break;
    case Kind::kSci: {
      const auto n = static_cast<std::size_t>(item.width < 9 ? 2 : item.width - 7);
      ok = digits(1, 1) && p < s.size() && s[p] == '.' && (++p, digits(n - 1, n - 1)) &&
           p < s.size() && s[p] == 'E' && (++p, p < s.size()) && (s[p] == '+' || s[p] == '-') &&
           (++p, digits(3, 5));
      break;
    }
    default:
      break;
  }
  if (!ok) return "";
  at = p;
  return s.substr(start, p - start);
}

// The item of the report's description as the check reads it, named for the line it is on:
// "H[3]" on the third regime's line, "d*1e8 (строка окна 2, j=5)" in the damage window.
Item read_item(const report::Item& d, const std::string& where, int j, bool window) {
  using F = report::Item::Form;
  std::string symbol(d.symbol);
  if (window)
    symbol += " (" + where + (j > 0 ? ", j=" + std::to_string(j) : "") + ")";
  else if (j > 0)
    symbol += "[" + std::to_string(j) + "]";
  switch (d.form) {
    case F::kBlanks:
      return {Kind::kText, std::string(static_cast<std::size_t>(d.width), ' '), 0, 0, ""};
    case F::kField:
      return {Kind::kRest, "", 0, 0, std::string(d.symbol)};
    case F::kFixed:
      return {Kind::kFixed, "", d.width, d.decimals, symbol};
    case F::kSci:
      return {Kind::kSci, "", d.width, 0, symbol};
    case F::kInteger:
      return {Kind::kInt, "", d.width, 0, symbol};
    default: {
      // the texts as the report's writer writes them, in the report's language
      const lang::Scope in_language(lang::report_language());
      return {Kind::kText, std::string(lang::tr866(d.text)), 0, 0, ""};
    }
  }
}

// The items [first, last) of a line for regime j (0: none) or window row r (0: none).
LineLayout read_items(const report::Item* first, const report::Item* last, int KJ, int j, int r) {
  LineLayout l;
  const std::string where = lang::said("строка окна ") + std::to_string(r);
  for (const report::Item* p = first; p != last;) {
    if (!p->each_regime) {
      l.push_back(read_item(*p++, where, j, r > 0));
      continue;
    }
    const report::Item* run = p;
    while (run != last && run->each_regime) ++run;
    for (int k = 1; k <= KJ; ++k) {
      for (const report::Item* q = p; q != run; ++q) l.push_back(read_item(*q, where, k, r > 0));
    }
    p = run;
  }
  // texts run together, as the line compares them
  LineLayout merged;
  for (Item& item : l) {
    if (item.kind == Kind::kText && !merged.empty() && merged.back().kind == Kind::kText)
      merged.back().text += item.text;
    else
      merged.push_back(std::move(item));
  }
  return merged;
}

// The end of the items of the line that `start` starts: the next item that starts a line.
const report::Item* line_end(const report::Item* start, const report::Item* end) {
  const report::Item* last = start + 1;
  while (last != end && !report::starts_line(*last)) ++last;
  return last;
}

// The lines that the described line from `start` to `last` stands for, added to `l`: a gap's
// empty lines of two blanks, a line for each regime or each row of the window, or the one line.
void add_lines(std::vector<LineLayout>& l, const report::Item* start, const report::Item* last,
               int KJ, int rows) {
  using F = report::Item::Form;
  const report::Item* first = start + 1;
  switch (start->form) {
    case F::kGap:
      for (int k = 0; k < start->width; ++k) l.push_back({{Kind::kText, "  ", 0, 0, ""}});
      break;
    case F::kRegimeLine:
      for (int j = 1; j <= KJ; ++j) l.push_back(read_items(first, last, KJ, j, 0));
      break;
    case F::kWindowLine:
      for (int r = 1; r <= rows; ++r) l.push_back(read_items(first, last, KJ, 0, r));
      break;
    default:
      l.push_back(read_items(first, last, KJ, 0, 0));
      break;
  }
}

}  // namespace

std::vector<LineLayout> layout(int KJ, int rows) {
  std::vector<LineLayout> l;
  const report::Item* const end = std::end(report::kReport);
  for (const report::Item* it = std::begin(report::kReport); it != end;) {
    const report::Item* last = line_end(it, end);
    add_lines(l, it, last, KJ, rows);
    it = last;
  }
  return l;
}

std::optional<std::vector<Value>> read_line(const LineLayout& l, const std::string& line) {
  std::vector<Value> values;
  std::size_t at = 0;
  for (const Item& item : l) {
    if (item.kind == Kind::kText) {
      // a line's trailing blanks may have been dropped: past its end a blank matches
      for (std::size_t k = 0; k < item.text.size(); ++k) {
        const char c = at + k < line.size() ? line[at + k] : ' ';
        if (c != item.text[k]) return std::nullopt;
      }
      at += item.text.size();
      continue;
    }
    if (item.kind == Kind::kRest) {
      values.push_back({item.symbol, at < line.size() ? line.substr(at) : "", 0});
      at = line.size();
      continue;
    }
    while (at < line.size() && line[at] == ' ') ++at;
    if (at >= line.size()) return std::nullopt;
    std::string t = token(item, line, at);
    if (t.empty()) return std::nullopt;
    double v = std::strtod(t.c_str(), nullptr);
    if (undefined(t)) v = std::nan("");
    if (t == "+Inf") v = HUGE_VAL;
    if (t == "-Inf") v = -HUGE_VAL;
    values.push_back({item.symbol, std::move(t), v});
  }
  if (at < line.size()) return std::nullopt;
  return values;
}

std::optional<std::pair<int, int>> shape(const std::vector<std::string>& lines) {
  // The regime rows start after the 30 lines of the heading, the input data and the table's
  // heading, and end at the two empty lines before the damage table; the window's rows start 8
  // lines further and end likewise.
  constexpr std::size_t kFirstRegime = 30;
  const auto empty = [](const std::string& l) { return l.find_first_not_of(' ') == l.npos; };
  std::size_t k = kFirstRegime;
  while (k < lines.size() && !empty(lines[k])) ++k;
  const int KJ = static_cast<int>(k - kFirstRegime);
  const std::size_t first_row = k + 8;
  k = first_row;
  while (k < lines.size() && !empty(lines[k])) ++k;
  if (k >= lines.size() || KJ < 1 || KJ > 30) return std::nullopt;
  return std::pair{KJ, static_cast<int>(k - first_row)};
}

// The last digit's power of ten is the exponent minus the decimals: "80.0" has one decimal and no
// exponent, hence 0.05; "1.2346E-005" gives -5 - 4 = -9. Text without a point or an E, including
// the undefined marker and the infinities, gives 0.5, so callers must treat those apart.
double half_unit(const std::string& text) {
  const std::size_t e = text.find('E');
  const std::string mantissa = text.substr(0, e);
  const std::size_t dot = mantissa.find('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
  const int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
  return 0.5 * std::pow(10.0, exponent - decimals);
}

}  // namespace gustlife::course
