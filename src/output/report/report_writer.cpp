// The report: thirteen sections from the user's name to the authorship block, written from the
// one description of its lines (report_lines.h).
//
// Every line is built item by item in the write forms, in the order the description gives, and
// ended by CR LF by the sink. The items are those the sections wrote one call each before, with
// the same values of the record and the same forms, so that every byte is what it was. A Result
// is written by the same code, its values found by the items' symbols.
#include "output/report/report_writer.h"

#include <iterator>
#include <string>

#include "common/answer_fields.h"
#include "common/extended_precision.h"
#include "output/encoding/code_page.h"
#include "output/encoding/cp866.h"
#include "output/forms/text_forms.h"
#include "output/language/language.h"
#include "output/report/report_lines.h"

namespace gustlife::report {
namespace {

using Form = Item::Form;

// Where a line's values are read: a calculated record, each item through its own getter...
struct FromRecord {
  const CalcState& s;
  double number(const Item& item, int i, int j) const { return item.get(s, i, j); }
  void text(std::string& l, const Item& item) const { l.append(s.*item.field); }
  int regimes() const { return s.KJ; }
  int first_class() const { return s.IPN; }
  int last_class() const { return s.IPK; }
};

// ...or a Result, each item's value found by the item's symbol: the same double that the record
// held when the Result was made from it (its tables shifted to 0-based), the texts back in CP866
// as the record kept them. A table that the Result does not hold (a Result made without its
// tables) reads as a new record's.
class FromResult {
 public:
  explicit FromResult(const gustlife::Result& r) : r_(r) {}
  double number(const Item& item, int i, int j) const;
  void text(std::string& l, const Item& item) const {
    const std::string_view symbol = item.symbol;
    const std::string& t = symbol == symbol_of(&CalcState::NAME)   ? r_.NAME
                           : symbol == symbol_of(&CalcState::DATE) ? r_.DATE
                                                                   : r_.TPS;
    l.append(cp866::from_utf8(t));
  }
  int regimes() const { return r_.KJ; }
  int first_class() const { return r_.IPN; }
  int last_class() const { return r_.IPK; }

 private:
  static const CalcState& fresh() {
    static const CalcState s;
    return s;
  }
  // Regime j (1-based), or null when the Result holds no such regime.
  const gustlife::Regime* regime(int j) const {
    const auto k = static_cast<std::size_t>(j - 1);
    return j >= 1 && k < r_.regimes.size() ? &r_.regimes[k] : nullptr;
  }
  double scalar(std::string_view symbol) const;

  const gustlife::Result& r_;
};

// The item's quantity: "SN1" for "SN1 (5:1)", the stress printed a second time.
std::string_view quantity(std::string_view symbol) {
  return symbol.substr(0, symbol.find(" ("));
}

double FromResult::number(const Item& item, int i, int j) const {
  struct RegimeColumn {
    std::string_view symbol;
    double gustlife::Regime::*field;
  };
  static constexpr RegimeColumn kRegimeColumns[] = {
      {"H", &gustlife::Regime::H},     {"VO", &gustlife::Regime::VO},
      {"GO", &gustlife::Regime::GO},   {"L", &gustlife::Regime::L},
      {"TAU", &gustlife::Regime::TAU}, {"dj*1e7", &gustlife::Regime::MDC}};
  const std::string_view symbol = quantity(item.symbol);
  if (symbol == "j") return j;
  for (const RegimeColumn& c : kRegimeColumns) {
    if (symbol != c.symbol) continue;
    const gustlife::Regime* g = regime(j);
    if (!g) return item.get(fresh(), i, j);
    return c.field == &gustlife::Regime::MDC ? regime_damage_shown(g->MDC) : g->*c.field;
  }
  const auto k = static_cast<std::size_t>(i - 1);
  if (symbol == "W") return i >= 1 && k < r_.MW.size() ? r_.MW[k] : item.get(fresh(), i, j);
  if (symbol == "d*1e8") {
    const auto m = static_cast<std::size_t>(j - 1);
    if (i >= 1 && j >= 1 && k < r_.D.size() && m < r_.D[k].size())
      return cell_damage_shown(r_.D[k][m]);
    return item.get(fresh(), i, j);
  }
  return scalar(symbol);
}

// A number of the answers or of the results that the report prints once.
double FromResult::scalar(std::string_view symbol) const {
  for (const RealAnswer& q : kRealAnswers) {
    if (symbol == q.symbol) return r_.answers.*q.field;
  }
  struct Column {
    std::string_view symbol;
    double gustlife::Result::*field;
  };
  static constexpr Column kColumns[] = {
      {"WP", &gustlife::Result::WP},           {"NYP", &gustlife::Result::NYP},
      {"HP", &gustlife::Result::HP},           {"VP", &gustlife::Result::VP},
      {"GP", &gustlife::Result::GP},           {"DPR", &gustlife::Result::DPR},
      {"NYZVZ", &gustlife::Result::NYZVZ},     {"SMAXZVZ", &gustlife::Result::SMAXZVZ},
      {"SMINZVZ", &gustlife::Result::SMINZVZ}, {"DC", &gustlife::Result::DC},
      {"DZVZ", &gustlife::Result::DZVZ},       {"DPOL", &gustlife::Result::DPOL},
      {"C1", &gustlife::Result::C1},           {"FO1", &gustlife::Result::FO1},
      {"LCUM", &gustlife::Result::LCUM},       {"TRES", &gustlife::Result::TRES},
      {"SDIR", &gustlife::Result::SDIR},       {"SEKV", &gustlife::Result::SEKV}};
  for (const Column& c : kColumns) {
    if (symbol == c.symbol) return r_.*c.field;
  }
  return gustlife::kNotANumber;  // no item of the descriptions names another quantity
}

template <typename Source>
void put(std::string& l, const Source& s, const Item& item, int i, int j) {
  switch (item.form) {
    case Form::kText:
      // In the report's language: the catalog's translation of the description's own text.
      l.append(lang::tr866(item.text));
      break;
    case Form::kBlanks:
      l.append(static_cast<std::size_t>(item.width), ' ');
      break;
    case Form::kField:
      s.text(l, item);
      break;
    case Form::kFixed:
      text::put_fixed(l, s.number(item, i, j), item.width, item.decimals);
      break;
    case Form::kSci:
      text::put_scientific(l, s.number(item, i, j), item.width);
      break;
    case Form::kInteger:
      text::put_integer(l, static_cast<long>(s.number(item, i, j)), item.width);
      break;
    default:
      break;
  }
}

// The line of the items [first, last) for class i and regime j, a run of each_regime items
// repeated for every regime.
template <typename Source>
const std::string& build(std::string& l, const Source& s, const Item* first, const Item* last,
                         int i, int j) {
  l.clear();
  for (const Item* p = first; p != last;) {
    if (!p->each_regime) {
      put(l, s, *p++, i, j);
      continue;
    }
    const Item* run = p;
    while (run != last && run->each_regime) ++run;
    for (int k = 1; k <= s.regimes(); ++k) {
      for (const Item* q = p; q != run; ++q) put(l, s, *q, i, k);
    }
    p = run;
  }
  return l;
}

// The line, or the lines, that the items from `it` describe, up to the next item that starts a
// line (or `end`); returns that item.
template <typename Source>
const Item* write_line(const Source& s, io::LineSink& out, const Item* it, const Item* end,
                       std::string& l) {
  const Item& start = *it;
  const Item* first = it + 1;
  const Item* last = first;
  while (last != end && !starts_line(*last)) ++last;
  switch (start.form) {
    case Form::kGap:
      for (int k = 0; k < start.width; ++k) out.line("  ");
      break;
    case Form::kRegimeLine:
      for (int j = 1; j <= s.regimes(); ++j) out.line(build(l, s, first, last, 0, j));
      break;
    case Form::kWindowLine:
      for (int i = s.first_class(); i <= s.last_class(); ++i)
        out.line(build(l, s, first, last, i, 0));
      break;
    default:
      out.line(build(l, s, first, last, 0, 0));
      break;
  }
  return last;
}

// The lines of one section, from `it` to the first line of the next; returns where it ends.
template <typename Source>
const Item* write_section(const Source& s, io::LineSink& out, const Item* it, std::string& l) {
  const Item* const end = std::end(kReport);
  const int section = it->section;
  while (it != end && it->section == section) it = write_line(s, out, it, end, l);
  return it;
}

template <typename Source>
void write_lines_of(const Source& s, io::LineSink& out, const Item* first, const Item* last) {
  std::string l;
  while (first != last) first = write_line(s, out, first, last, l);
}

template <typename Source>
void write_report(const Source& s, io::LineSink& out) {  // OUT2
  // Each section entered on the sink for the time of its lines, left also when a line fails.
  struct InSection {
    io::LineSink& out;
    InSection(io::LineSink& o, int k) : out(o) { out.enter_section(k); }
    ~InSection() { out.leave_section(); }
    InSection(const InSection&) = delete;
    InSection& operator=(const InSection&) = delete;
  };
  std::string l;
  l.reserve(128);
  const Item* it = std::begin(kReport);
  while (it != std::end(kReport)) {
    InSection in(out, it->section);
    it = write_section(s, out, it, l);
  }
}

}  // namespace

// The factor must agree with the "*1e8" in the table's caption: 2.5e-7 is shown as 25.0. The long
// double constant keeps the product in extended precision where the platform has it, and the
// result is narrowed to double before the write form rounds it.
double cell_damage_shown(double D) {
  return static_cast<double>(1e8L * X(D));
}

// This scale is ten times smaller than that of the cells, as the label "dj*1e7" says: a damage of
// 4.2e-7 reads 4.2 here but 42.0 in the table by gust speed.
double regime_damage_shown(double MDC) {
  return static_cast<double>(X(MDC) * 1e7L);
}

void write_lines(const CalcState& s, io::LineSink& out, const Item* first, const Item* last) {
  write_lines_of(FromRecord{s}, out, first, last);
}

void write_lines(const gustlife::Result& r, io::LineSink& out, const Item* first,
                 const Item* last) {
  write_lines_of(FromResult(r), out, first, last);
}

void write(const CalcState& s, io::LineSink& out) {
  write_report(FromRecord{s}, out);
}

void write(const gustlife::Result& r, io::LineSink& out) {
  write_report(FromResult(r), out);
}

}  // namespace gustlife::report
