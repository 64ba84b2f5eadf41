// The report: thirteen sections from the user's name to the authorship block, written from the
// one description of its lines (report_lines.h).
//
// Every line is built item by item in the write forms, in the order the description gives, and
// ended by CR LF by the sink. The items are those the sections wrote one call each before, with
// the same values of the record and the same forms, so that every byte is what it was.
#include "output/report/report_writer.h"

#include <iterator>
#include <string>

#include "common/extended_precision.h"
#include "output/encoding/cp866.h"
#include "output/forms/text_forms.h"
#include "output/language/language.h"
#include "output/report/report_lines.h"

namespace gustlife::report {
namespace {

using Form = Item::Form;

void put(std::string& l, const CalcState& s, const Item& item, int i, int j) {
  switch (item.form) {
    case Form::kText:
      // In the report's language: the catalog's translation of the description's own text.
      l.append(lang::tr866(item.text));
      break;
    case Form::kBlanks:
      l.append(static_cast<std::size_t>(item.width), ' ');
      break;
    case Form::kField:
      l.append(s.*item.field);
      break;
    case Form::kFixed:
      text::put_fixed(l, item.get(s, i, j), item.width, item.decimals);
      break;
    case Form::kSci:
      text::put_scientific(l, item.get(s, i, j), item.width);
      break;
    case Form::kInteger:
      text::put_integer(l, static_cast<long>(item.get(s, i, j)), item.width);
      break;
    default:
      break;
  }
}

// The line of the items [first, last) for class i and regime j, a run of each_regime items
// repeated for every regime.
const std::string& build(std::string& l, const CalcState& s, const Item* first, const Item* last,
                         int i, int j) {
  l.clear();
  for (const Item* p = first; p != last;) {
    if (!p->each_regime) {
      put(l, s, *p++, i, j);
      continue;
    }
    const Item* run = p;
    while (run != last && run->each_regime) ++run;
    for (int k = 1; k <= s.KJ; ++k) {
      for (const Item* q = p; q != run; ++q) put(l, s, *q, i, k);
    }
    p = run;
  }
  return l;
}

// The line, or the lines, that the items from `it` describe, up to the next item that starts a
// line (or `end`); returns that item.
const Item* write_line(const CalcState& s, io::LineSink& out, const Item* it, const Item* end,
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
      for (int j = 1; j <= s.KJ; ++j) out.line(build(l, s, first, last, 0, j));
      break;
    case Form::kWindowLine:
      for (int i = s.IPN; i <= s.IPK; ++i) out.line(build(l, s, first, last, i, 0));
      break;
    default:
      out.line(build(l, s, first, last, 0, 0));
      break;
  }
  return last;
}

// The lines of one section, from `it` to the first line of the next; returns where it ends.
const Item* write_section(const CalcState& s, io::LineSink& out, const Item* it, std::string& l) {
  const Item* const end = std::end(kReport);
  const int section = it->section;
  while (it != end && it->section == section) it = write_line(s, out, it, end, l);
  return it;
}

}  // namespace

double cell_damage_shown(double D) {
  return static_cast<double>(1e8L * X(D));
}

double regime_damage_shown(double MDC) {
  return static_cast<double>(X(MDC) * 1e7L);
}

void write_lines(const CalcState& s, io::LineSink& out, const Item* first, const Item* last) {
  std::string l;
  while (first != last) first = write_line(s, out, first, last, l);
}

void write(const CalcState& s, io::LineSink& out) {  // OUT2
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

}  // namespace gustlife::report
