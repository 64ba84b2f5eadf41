// The check of reports: a hand-in read safely, its text decoded whatever it was saved in, the
// expected report computed, and one verdict of a fixed kind named with its first quantity.
#include "course/check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include "batch/output.h"
#include "course/report_layout.h"
#include "course/roster.h"
#include "course/variants.h"
#include "gustlife/questions.h"
#include "output/encoding/code_page.h"
#include "output/encoding/cp866.h"
#include "output/errors/run_error.h"
#include "output/forms/text_forms.h"
#include "output/language/language.h"
#include "output/report/report_lines.h"
#include "output/system/out_file.h"
#include "output/system/reasons.h"

namespace gustlife::course {
namespace {

using Kind = Verdict::Kind;
using lang::said;

// The verdicts' codes and words, in the order the class summary counts them; the words are
// looked up in the catalog of the language of the run, the codes never change.
struct VerdictText {
  Kind kind;
  std::string_view code;
  std::string_view word;
};
constexpr VerdictText kVerdictTexts[] = {
    {Kind::kMatch, "match", "совпадает"},
    {Kind::kFollows, "follows", "следует из своих данных"},
    {Kind::kTypo, "typo", "опечатка в ответе"},
    {Kind::kResultsEdited, "results-edited", "изменен отчет"},
    {Kind::kForeign, "foreign", "чужой вариант"},
    {Kind::kNoVariant, "no-variant", "нет варианта"},
    {Kind::kNotReport, "not-a-report", "не отчет программы"},
    {Kind::kTruncated, "truncated", "отчет обрезан"},
};

constexpr std::size_t kLinesShown = 20;  // differing lines listed per report; the rest counted
constexpr std::size_t kNameLine = 1, kDateLine = 2, kTypeLine = 9;
constexpr std::size_t kFirstInputLine = 15, kLastInputLine = 24;

constexpr std::string_view kTitle = "НАГРУЗКИ ПРИ ПОЛЕТЕ В ТУРБУЛЕНТНОЙ АТМОСФЕРЕ"_866;
constexpr lang::Language kReportLanguages[] = {lang::Language::kRussian, lang::Language::kEnglish};

// The report's title as a report in `l` prints it (CP866), without the blanks that centre it:
// the description's title line in that language.
std::string title_in(lang::Language l) {
  for (const report::Item& i : report::kReport) {
    if (i.form != report::Item::Form::kText || i.text.find(kTitle) == std::string_view::npos)
      continue;
    const lang::Scope in(l);
    const std::string t(lang::tr866(i.text));
    return t.substr(std::min(t.size(), t.find_first_not_of(' ')));
  }
  return std::string(kTitle);
}

bool has_title(std::string_view text) {
  for (const lang::Language l : kReportLanguages)
    if (text.find(title_in(l)) != std::string_view::npos) return true;
  return false;
}

// The language of a report's lines, by the title among its first lines; none for no report.
std::optional<lang::Language> language_of(const std::vector<std::string>& lines) {
  for (const lang::Language l : kReportLanguages) {
    const std::string title = title_in(l);
    for (std::size_t i = 0; i < lines.size() && i < 12; ++i)
      if (lines[i].find(title) != std::string::npos) return l;
  }
  return std::nullopt;
}

// The material's name in the language of the run: "лонжерон Д16чТ", "spar D16chT".
std::string material_shown(int PRM) {
  const std::string_view name = material_name(PRM);
  return name.empty() ? std::string() : said(name);
}

std::string utf8(const std::string& cp866_text) {
  return cp866::to_utf8(cp866_text);
}

// The report's lines as an editor may have left them: LF or CR LF, each line without its
// trailing blanks, no empty lines at the end. The expected report is read the same way.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string l(text.substr(start, end - start));
    while (!l.empty() && (l.back() == '\r' || l.back() == ' ' || l.back() == '\t')) l.pop_back();
    lines.push_back(std::move(l));
    start = end + 1;
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

std::string trimmed_name(const std::vector<std::string>& lines) {
  // A report of one line or none has no name line; the name is then empty rather than an error.
  if (lines.size() <= kNameLine) return "";
  const std::string& l = lines[kNameLine];
  return utf8(l.compare(0, 2, "  ") == 0 ? l.substr(2) : l);
}

// The leading blanks that pad the number are cut off, since it goes into the middle of a sentence
// and not into a column.
std::string sci_text(double v) {
  std::string t;
  text::put_scientific(t, v, 10);
  return utf8(t.substr(t.find_first_not_of(' ')));
}

// "0.0005" for 3 decimals: half a unit of the last of `decimals` printed digits.
double half_of_decimals(int decimals) {
  return 0.5 / std::pow(10.0, decimals);
}

std::string plain(double v, int decimals) {
  std::string t;
  text::put_fixed(t, v, 1, decimals);
  return utf8(t.substr(t.find_first_not_of(' ')));
}

// What differs between the expected and the found line, read by the line's layout: the first
// quantity and a line per differing number.
struct LineDifference {
  std::string first, expected, found;
  std::string numbers;
};

LineDifference compare_values(const LineLayout* l, const std::string& expected,
                              const std::string& found) {
  LineDifference d;
  if (!l) return d;
  const auto e = read_line(*l, expected);
  const auto f = read_line(*l, found);
  if (!e || !f || e->size() != f->size()) return d;
  for (std::size_t k = 0; k < e->size(); ++k) {
    const Value& a = (*e)[k];
    const Value& b = (*f)[k];
    if (a.text == b.text) continue;
    if (d.first.empty()) {
      d.first = a.symbol;
      d.expected = utf8(a.text);
      d.found = utf8(b.text);
    }
    d.numbers += "           " + a.symbol + said(": ожидалось ") + utf8(a.text) +
                 said(", в отчете ") + utf8(b.text);
    if (std::isfinite(a.number) && std::isfinite(b.number) && a.number != 0)
      d.numbers += said(", относительная разница ") + sci_text((b.number - a.number) / a.number);
    d.numbers += "\n";
  }
  return d;
}

bool own_line(std::size_t i) {
  return i == kNameLine || i == kDateLine;
}

// The lines of `found` that differ from `expected`, listed into v.details; the first quantity
// that differs into v.what, v.expected and v.found. Returns the number of differing lines, the
// name and date lines shown but not counted.
std::size_t list_differences(const std::vector<std::string>& expected,
                             const std::vector<std::string>& found,
                             const std::vector<LineLayout>& layouts, Verdict& v,
                             const std::vector<bool>* within = nullptr) {
  std::size_t counted = 0, shown = 0;
  const std::size_t n = std::max(expected.size(), found.size());
  for (std::size_t i = 0; i < n; ++i) {
    const bool has_e = i < expected.size(), has_f = i < found.size();
    if (has_e && has_f && expected[i] == found[i]) continue;
    const bool own = own_line(i);
    const bool tolerated = within && i < within->size() && (*within)[i];
    if (!own && !tolerated) ++counted;
    if (shown++ >= kLinesShown) continue;
    const std::string where = said("  строка ") + std::to_string(i + 1);
    v.details += where + (own ? said(" (текст студента)") : "") +
                 (tolerated ? said(" (в пределах округления)") : "") + ":\n";
    v.details += said("           ожидалось: ") +
                 (has_e ? "[" + utf8(expected[i]) + "]" : said("нет строки")) + "\n";
    v.details += said("           в отчете:  ") +
                 (has_f ? "[" + utf8(found[i]) + "]" : said("нет строки")) + "\n";
    if (own || tolerated || !v.what.empty()) {
      if (has_e && has_f && !own)
        v.details +=
            compare_values(i < layouts.size() ? &layouts[i] : nullptr, expected[i], found[i])
                .numbers;
      continue;
    }
    if (has_e && has_f) {
      const LineDifference d =
          compare_values(i < layouts.size() ? &layouts[i] : nullptr, expected[i], found[i]);
      v.details += d.numbers;
      v.what = d.first.empty() ? said("строка ") + std::to_string(i + 1) : d.first;
      v.expected = d.first.empty() ? utf8(expected[i]) : d.expected;
      v.found = d.first.empty() ? utf8(found[i]) : d.found;
    } else {
      v.what = said("строка ") + std::to_string(i + 1);
      v.expected = has_e ? utf8(expected[i]) : said("нет строки");
      v.found = has_f ? utf8(found[i]) : said("нет строки");
    }
  }
  if (shown > kLinesShown)
    v.details +=
        said("  ... и еще строк с отличиями: ") + std::to_string(shown - kLinesShown) + "\n";
  return counted;
}

std::vector<LineLayout> layout_of(const gustlife::Result& r) {
  // The window of classes includes both ends, hence the + 1: IPN = 10 and IPK = 14 make 5 rows.
  return layout(r.KJ, r.IPK - r.IPN + 1);
}

std::vector<std::string> expected_lines(const gustlife::Result& r) {
  // The computed report goes through the same splitting as the one read, so line ends and encoding
  // cannot cause a difference.
  return lines_of(gustlife::classic_report(r, gustlife::Encoding::kCp866));
}

// A report cut short: its lines are the expected ones up to a point, the last perhaps partial.
bool cut_short(const std::vector<std::string>& expected, const std::vector<std::string>& found) {
  if (found.size() >= expected.size() || found.empty()) return false;
  for (std::size_t i = 0; i + 1 < found.size(); ++i) {
    if (!own_line(i) && found[i] != expected[i]) return false;
  }
  return own_line(found.size() - 1) ||
         expected[found.size() - 1].compare(0, found.back().size(), found.back()) == 0;
}

Verdict truncated(const std::vector<std::string>& found, std::size_t expected) {
  Verdict v;
  v.kind = Kind::kTruncated;
  v.name = trimmed_name(found);
  v.what = said("строка ") + std::to_string(found.size());
  v.reason =
      said("строк ") + std::to_string(found.size()) + said(" из ") + std::to_string(expected);
  return v;
}

std::size_t differing(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += !own_line(i) && a[i] != b[i];
  return n;
}

// The values of every line by the layout; a line that does not follow it has none.
std::vector<std::vector<Value>> values_of(const std::vector<std::string>& lines,
                                          const std::vector<LineLayout>& layouts) {
  // One entry per line even where nothing could be read, so that an index into the result is also
  // a line index. Lines past the end of the layouts stay empty.
  std::vector<std::vector<Value>> out(lines.size());
  for (std::size_t i = 0; i < lines.size() && i < layouts.size(); ++i) {
    if (auto v = read_line(layouts[i], lines[i])) out[i] = std::move(*v);
  }
  return out;
}

// A printed input: its answer, and the half unit of its last printed digit, which the layout's
// decimals give.
struct PrintedInput {
  const RealAnswer* answer;
  int decimals;
  double half;
};

std::vector<PrintedInput> printed_inputs(const std::vector<LineLayout>& layouts) {
  std::vector<PrintedInput> out;
  for (const RealAnswer& a : kRealAnswers) {
    for (std::size_t i = kFirstInputLine; i <= kLastInputLine && i < layouts.size(); ++i) {
      for (const Item& item : layouts[i]) {
        if (item.kind == Item::Kind::kFixed && item.symbol == a.symbol)
          out.push_back({&a, item.decimals, half_of_decimals(item.decimals)});
      }
    }
  }
  return out;
}

// The printed inputs are rounded: each one moved by half its last digit both ways moves the
// results; the tolerance of a result is the sum of those moves, value by value of each line.
std::vector<std::vector<double>> rounding_tolerance(const gustlife::Answers& a,
                                                    const std::vector<std::string>& expected,
                                                    const std::vector<LineLayout>& layouts,
                                                    const std::vector<std::vector<Value>>& e_values,
                                                    const std::vector<PrintedInput>& inputs) {
  std::vector<std::vector<double>> tolerance(expected.size());
  for (std::size_t i = 0; i < e_values.size(); ++i) tolerance[i].assign(e_values[i].size(), 0);
  for (const PrintedInput& p : inputs) {
    std::vector<std::vector<double>> moves(expected.size());
    for (std::size_t i = 0; i < e_values.size(); ++i) moves[i].assign(e_values[i].size(), 0);
    for (double sign : {-1.0, 1.0}) {
      gustlife::Answers moved = a;
      moved.*p.answer->field = a.*p.answer->field + sign * p.half;
      const gustlife::Result r = gustlife::calculate(moved);
      if (!r.computed()) continue;
      const std::vector<std::string> m = expected_lines(r);
      if (m.size() != expected.size()) continue;
      const auto m_values = values_of(m, layouts);
      for (std::size_t i = 0; i < e_values.size(); ++i) {
        if (m_values[i].size() != e_values[i].size()) continue;
        for (std::size_t k = 0; k < e_values[i].size(); ++k) {
          const double dv = std::fabs(m_values[i][k].number - e_values[i][k].number);
          if (std::isfinite(dv)) moves[i][k] = std::max(moves[i][k], dv);
        }
      }
    }
    for (std::size_t i = 0; i < e_values.size(); ++i) {
      for (std::size_t k = 0; k < e_values[i].size(); ++k) tolerance[i][k] += moves[i][k];
    }
  }
  return tolerance;
}

// The widest tolerance a differing result needed, for the verdict to state.
struct Allowed {
  std::string symbol, value;
  double allowed = 0, share = 0;  // ... and how much of it the difference took
};

// The lines that differ from the expected ones only within the tolerance and the rounding of
// both printed forms.
std::vector<bool> within_rounding(const std::vector<std::string>& expected,
                                  const std::vector<std::string>& found,
                                  const std::vector<std::vector<Value>>& values,
                                  const std::vector<std::vector<Value>>& e_values,
                                  const std::vector<std::vector<double>>& tolerance,
                                  Allowed& widest) {
  std::vector<bool> within(expected.size(), false);
  for (std::size_t i = 0; i < expected.size() && i < found.size(); ++i) {
    if (expected[i] == found[i] || values[i].size() != e_values[i].size() || values[i].empty())
      continue;
    bool ok = true;
    for (std::size_t k = 0; k < values[i].size(); ++k) {
      const Value& f = values[i][k];
      const Value& e = e_values[i][k];
      if (f.text == e.text) continue;
      const double allowed = tolerance[i][k] + half_unit(f.text) + half_unit(e.text);
      const double off = std::fabs(f.number - e.number);
      const bool in = std::isfinite(f.number) && std::isfinite(e.number) && off <= allowed;
      if (in && allowed > 0 && off / allowed >= widest.share)
        widest = {e.symbol, e.text, allowed, off / allowed};
      ok = ok && in;
    }
    within[i] = ok;
  }
  return within;
}

// The report checked against its own printed inputs, and the inputs and material it was found
// to follow from.
struct SelfCheck {
  Verdict v;
  gustlife::Answers answers;   // as printed, with the material found
  std::vector<Value> printed;  // the printed inputs in question order
};

// An input the report prints a second time (SN1 beside the life) is the same stored value both
// times: the second print must be a rounding of a value the first print allows. True, with the
// verdict, when it is not.
bool twice_printed_differs(const std::vector<std::vector<Value>>& values,
                           const std::map<std::string, Value>& printed, Verdict& v) {
  for (std::size_t i = kLastInputLine + 1; i < values.size(); ++i) {
    for (const Value& x : values[i]) {
      const std::size_t paren = x.symbol.find(" (");
      if (paren == std::string::npos) continue;
      const auto in = printed.find(x.symbol.substr(0, paren));
      if (in == printed.end()) continue;
      const Value& p = in->second;
      const double hp = half_unit(p.text), hx = half_unit(x.text);
      const bool same_form = hp == hx;
      if (same_form ? x.text == p.text : std::fabs(x.number - p.number) <= hp + hx) continue;
      v.kind = Kind::kResultsEdited;
      v.what = p.symbol;
      v.expected = utf8(p.text);
      v.found = utf8(x.text);
      v.reason =
          said("входное данное напечатано дважды по-разному: строка ") + std::to_string(i + 1);
      return true;
    }
  }
  return false;
}

// The report's texts (name, date, aircraft type) and its printed inputs into out.answers and
// out.printed, and every printed input value by its symbol into `printed`. False, with the
// verdict, when an input line does not read or an input is missing.
bool read_printed_inputs(const std::vector<std::string>& found,
                         const std::vector<LineLayout>& layouts,
                         const std::vector<std::vector<Value>>& values,
                         const std::vector<PrintedInput>& inputs,
                         std::map<std::string, Value>& printed, SelfCheck& out) {
  Verdict& v = out.v;
  gustlife::Answers& a = out.answers;
  const auto text_at = [&](std::size_t line, std::size_t from) {
    return found.size() > line ? utf8(found[line].substr(std::min(from, found[line].size())))
                               : std::string();
  };
  a.NAME = text_at(kNameLine, 2);
  a.DATE = text_at(kDateLine, 2);
  a.TPS = text_at(kTypeLine, 34);
  for (std::size_t i = kFirstInputLine; i <= kLastInputLine && i < values.size(); ++i) {
    if (values[i].empty() && layouts[i].size() > 1) {
      v.kind = Kind::kResultsEdited;
      v.what = said("строка ") + std::to_string(i + 1);
      v.found = utf8(found[i]);
      v.reason = said("входные данные не читаются");
      v.details = said("  входные данные не читаются: строка ") + std::to_string(i + 1) + " [" +
                  utf8(found[i]) + "]\n";
      return false;
    }
    for (const Value& x : values[i]) printed[x.symbol] = x;
  }
  for (const PrintedInput& p : inputs) {
    const auto at = printed.find(std::string(p.answer->symbol));
    if (at == printed.end()) {
      v.kind = Kind::kResultsEdited;
      v.what = std::string(p.answer->symbol);
      v.reason = said("во входных данных нет ") + v.what;
      return false;
    }
    a.*p.answer->field = at->second.number;
    out.printed.push_back(at->second);
  }
  return true;
}

// The material, which the report does not print: the one whose report differs from the one found
// in the fewest lines, into `base`, with that count in `best`, and into out.answers. False, with
// the verdict, when the printed inputs are outside the calculation's domain.
bool nearest_material(const std::vector<std::string>& found, SelfCheck& out, gustlife::Result& base,
                      std::size_t& best) {
  gustlife::Answers& a = out.answers;
  best = SIZE_MAX;
  for (int PRM = kMaterialFirst; PRM <= kMaterialLast; ++PRM) {
    a.PRM = PRM;
    gustlife::Result r = gustlife::calculate(a);
    if (!r.computed()) {
      if (PRM == kMaterialFirst) {
        out.v.kind = Kind::kResultsEdited;
        out.v.what = said("исходные данные");
        out.v.reason =
            said("напечатанные данные вне области расчета: ") + r.refusals.front().message;
        return false;
      }
      continue;
    }
    const std::size_t n = differing(expected_lines(r), found);
    if (n < best) {
      best = n;
      base = std::move(r);
    }
  }
  a.PRM = base.answers.PRM;
  return true;
}

// The verdict on a report whose results are not exactly those of its printed inputs: a result
// agrees when it lies within the moves of the rounded inputs and its own rounding.
void judge_within_rounding(const gustlife::Answers& a, const std::vector<std::string>& found,
                           const std::vector<std::string>& expected,
                           const std::vector<std::vector<Value>>& values,
                           const std::vector<LineLayout>& layouts,
                           const std::vector<PrintedInput>& inputs, const std::string& material,
                           Verdict& v) {
  std::string rounding;
  for (const PrintedInput& p : inputs)
    rounding += std::string(rounding.empty() ? "" : ", ") + std::string(p.answer->symbol) + " ±" +
                plain(p.half, p.decimals + 1);
  const auto e_values = values_of(expected, layouts);
  Allowed widest;
  const std::vector<bool> within =
      within_rounding(expected, found, values, e_values,
                      rounding_tolerance(a, expected, layouts, e_values, inputs), widest);
  const std::size_t n = list_differences(expected, found, layouts, v, &within);
  const std::string note = said(
                               "  допуск: половина последней напечатанной цифры каждого входного "
                               "данного (") +
                           rounding + said(") и каждого результата; ") + material + "\n";
  v.kind = n == 0 ? Kind::kFollows : Kind::kResultsEdited;
  if (n == 0) {
    v.what.clear();
    if (!widest.symbol.empty())
      v.reason = said("в пределах округления данных: ") + widest.symbol + " " + utf8(widest.value) +
                 " ±" + sci_text(widest.allowed);
  } else {
    v.reason = said("результат вне допуска округления данных");
  }
  v.details =
      note +
      (n == 0 ? "" : said("  строк, которые не следуют из данных: ") + std::to_string(n) + "\n") +
      v.details;
}

// The report checked against its own printed data: its tables' shape, its printed inputs read,
// the material found, and the results compared, exactly or within the inputs' rounding.
SelfCheck from_printed_data(const std::vector<std::string>& found) {
  SelfCheck out;
  Verdict& v = out.v;
  v.name = trimmed_name(found);
  const auto sh = shape(found);
  if (!sh) {
    v.kind = Kind::kTruncated;
    v.what = said("таблица режимов");
    v.reason = said("нет таблиц отчета целиком");
    v.details = said("  нет таблиц отчета целиком: отчет обрезан или правлен вручную\n");
    return out;
  }
  const std::vector<LineLayout> layouts = layout(sh->first, sh->second);
  const auto values = values_of(found, layouts);
  const std::vector<PrintedInput> inputs = printed_inputs(layouts);
  std::map<std::string, Value> printed;
  if (!read_printed_inputs(found, layouts, values, inputs, printed, out)) return out;
  if (twice_printed_differs(values, printed, v)) return out;
  gustlife::Result base;
  std::size_t best = 0;
  if (!nearest_material(found, out, base, best)) return out;
  const int PRM = out.answers.PRM;
  const std::string material = said("материал ") + std::to_string(PRM) + " (" +
                               material_shown(PRM) +
                               said(", найден по результатам: в отчете не напечатан)");
  const std::vector<std::string> expected = expected_lines(base);
  if (cut_short(expected, found)) {
    out.v = truncated(found, expected.size());
    return out;
  }
  if (best == 0) {
    v.kind = Kind::kFollows;
    v.details = said("  результаты следуют из напечатанных данных точно; ") + material + "\n";
    list_differences(expected, found, layouts, v);
    v.what.clear();
    return out;
  }
  judge_within_rounding(out.answers, found, expected, values, layouts, inputs, material, v);
  return out;
}

// The printed inputs of a report in question order, read by the layout of the input lines.
std::vector<Value> inputs_of(const std::vector<std::string>& lines) {
  const std::vector<LineLayout> layouts = layout(1, 1);
  std::vector<Value> out;
  for (std::size_t i = kFirstInputLine; i <= kLastInputLine && i < lines.size(); ++i) {
    if (auto v = read_line(layouts[i], lines[i])) out.insert(out.end(), v->begin(), v->end());
  }
  return out;
}

bool same_inputs(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  for (std::size_t i = kTypeLine; i <= kLastInputLine; ++i) {
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) return false;
  }
  return true;
}

std::string_view question_symbol(const std::string& symbol, int& question) {
  for (const RealAnswer& a : kRealAnswers) {
    if (a.symbol == symbol) {
      question = a.question;
      return a.symbol;
    }
  }
  question = 0;
  return {};
}

Verdict against_answers(const std::vector<std::string>& found, const gustlife::Answers& a,
                        const std::vector<ClassVariant>* others, std::string_view own) {
  Verdict v;
  v.name = trimmed_name(found);
  const gustlife::Result r = gustlife::calculate(a);
  if (!r.computed()) {
    v.kind = Kind::kNoVariant;
    v.reason = said("ответы варианта вне области расчета: ") + r.refusals.front().message;
    return v;
  }
  const std::vector<std::string> expected = expected_lines(r);
  if (differing(expected, found) == 0) {
    v.kind = Kind::kMatch;
    list_differences(expected, found, layout_of(r), v);  // the student's own lines, shown
    v.what.clear();
    return v;
  }
  if (cut_short(expected, found)) return truncated(found, expected.size());
  // Another variant's report of the class: its printed inputs are that variant's.
  if (others) {
    for (const ClassVariant& o : *others) {
      if (o.label == own) continue;
      const gustlife::Result ro = gustlife::calculate(o.answers);
      if (!ro.computed() || !same_inputs(expected_lines(ro), found)) continue;
      v.kind = Kind::kForeign;
      v.what = o.label;
      v.expected = std::string(own);
      v.found = o.label;
      v.reason =
          said("отчет варианта ") + o.label + (o.student.empty() ? "" : " (" + o.student + ")");
      return v;
    }
  }
  // The printed inputs against the variant's: a real run with a typed answer wrong has results
  // that follow from what it prints.
  const std::vector<Value> e_in = inputs_of(expected), f_in = inputs_of(found);
  std::string typos;
  Verdict first;
  const auto note = [&](int question, std::string_view symbol, const std::string& e,
                        const std::string& f) {
    typos += said("  ответ ") + std::to_string(question) + " (" + std::string(symbol) +
             said("): в варианте ") + e + said(", в отчете ") + f + "\n";
    if (first.what.empty()) {
      first.what = std::to_string(question) + " " + std::string(symbol);
      first.expected = e;
      first.found = f;
    }
  };
  const std::string e_type = expected.size() > kTypeLine ? expected[kTypeLine] : "";
  const std::string f_type = found.size() > kTypeLine ? found[kTypeLine] : "";
  if (e_type != f_type)
    note(question_of(&Answers::TPS), symbol_of(&Answers::TPS),
         utf8(e_type.substr(std::min<std::size_t>(34, e_type.size()))),
         utf8(f_type.substr(std::min<std::size_t>(34, f_type.size()))));
  bool readable = f_in.size() == e_in.size();
  // the material comes before SN1 in the order of the questions
  const SelfCheck self = from_printed_data(found);
  bool material_told = false;
  const auto tell_material = [&] {
    material_told = true;
    if (!self.v.ok() || self.answers.PRM == a.PRM) return;
    note(kMaterialQuestion, kMaterialSymbol,
         std::to_string(a.PRM) + " (" + material_shown(a.PRM) + ")",
         std::to_string(self.answers.PRM) + " (" + material_shown(self.answers.PRM) + ")");
  };
  for (std::size_t k = 0; readable && k < e_in.size(); ++k) {
    int question = 0;
    const std::string_view symbol = question_symbol(e_in[k].symbol, question);
    if (question > kMaterialQuestion && !material_told) tell_material();
    if (e_in[k].text != f_in[k].text)
      note(question, symbol, utf8(e_in[k].text), utf8(f_in[k].text));
  }
  if (!material_told) tell_material();
  if (self.v.ok() && !first.what.empty()) {
    v.kind = Kind::kTypo;
    v.what = first.what;
    v.expected = first.expected;
    v.found = first.found;
    v.details = typos + said("  результаты следуют из напечатанных данных\n") + self.v.details;
    return v;
  }
  // Results that do not follow from the printed inputs, or inputs that are the variant's with
  // results that are not: the report was changed.
  v.kind = Kind::kResultsEdited;
  const std::size_t n = list_differences(expected, found, layout_of(r), v);
  if (!first.what.empty() && readable) {
    // an input edited: named first, the results it would give do not follow
    v.what = first.what.substr(first.what.find(' ') + 1);
    v.expected = first.expected;
    v.found = first.found;
    v.reason = said("входные данные изменены, результаты из них не следуют");
  } else if (self.v.ok()) {
    v.reason = said("входные данные варианта, результаты изменены");
  } else {
    v.reason = said("результаты не следуют из напечатанных данных");
  }
  v.details = said("  строк с отличиями: ") + std::to_string(n) + "\n" + typos + v.details;
  return v;
}

std::string csv_field(const std::string& s) {
  // A field is quoted only when it holds a comma, a quote or a line end; quotes inside are
  // doubled, so a"b becomes "a""b".
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

const VerdictText& text_of(Kind kind) {
  for (const VerdictText& t : kVerdictTexts)
    if (t.kind == kind) return t;
  return kVerdictTexts[0];
}

}  // namespace

std::string_view verdict_code(Kind kind) {
  return text_of(kind).code;
}

std::string_view verdict_word(Kind kind) {
  return lang::tr(text_of(kind).word);
}

std::string report_text(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  if (cp866::beyond_ascii(bytes) && cp866::valid_utf8(bytes)) {
    std::size_t replaced = 0;
    std::string converted = cp866::from_utf8(bytes, &replaced);
    if (replaced == 0) return converted;
  }
  if (!has_title(bytes)) {
    std::string converted = cp866::from_cp1251(bytes);
    if (has_title(converted)) return converted;
  }
  return std::string(bytes);
}

Verdict check_report(std::string_view report, const gustlife::Answers* answers,
                     const std::vector<ClassVariant>* others, std::string_view own) {
  const std::vector<std::string> found = lines_of(report_text(report));
  const std::optional<lang::Language> language = language_of(found);
  if (!language) {
    Verdict v;
    v.kind = Kind::kNotReport;
    if (report.empty())
      v.reason = said("пустой файл");
    else if (report.find('\0') != std::string_view::npos)
      v.reason = said("двоичный файл, а не текст");
    else
      v.reason = said("нет заголовка отчета \"НАГРУЗКИ ПРИ ПОЛЕТЕ В ТУРБУЛЕНТНОЙ АТМОСФЕРЕ\"");
    return v;
  }
  // The expected reports, and the lines they are read by, in the language of the one handed in.
  const lang::ReportScope in_language(*language);
  return answers ? against_answers(found, *answers, others, own) : from_printed_data(found).v;
}

HandIn read_hand_in(const std::string& path) {
  HandIn h;
  io::Place p;
  io::FileRefusal why = io::FileRefusal::kNone;
  if (const int err = io::find_place(path, true, &p, &why)) {
    h.why = why == io::FileRefusal::kForeignLink
                ? said("ссылка чужого пользователя в общей папке - не читается")
                : utf8(io::system_reason(err));
    return h;
  }
  if (!p.exists) {
    h.why = utf8(io::system_reason(ENOENT));
    return h;
  }
  // Opened without waiting and without following a link put there since the look: a FIFO or a
  // device is told by its status, never read.
  const int nofollow = p.kernel_rest ? 0 : O_NOFOLLOW;
  const int fd =
      ::openat(p.dir, p.base.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | nofollow);
  if (fd < 0) {
    h.why = utf8(io::system_reason(errno));
    return h;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    h.why = utf8(io::system_reason(errno));
  } else if (S_ISDIR(st.st_mode)) {
    h.why = said("это папка");
  } else if (!S_ISREG(st.st_mode)) {
    h.why = S_ISFIFO(st.st_mode)  ? said("это канал (FIFO), а не файл")
            : S_ISCHR(st.st_mode) ? said("это устройство, а не файл")
                                  : said("это не обычный файл");
  } else if (static_cast<std::uintmax_t>(st.st_size) > kHandInMax) {
    h.why = said("файл больше 1 МиБ (") + std::to_string(st.st_size) +
            said(" байт): отчет программы - ") + said("около 10 кБ");
  } else {
    h.modified = st.st_mtime;
    // at most one byte more than the limit: a file that grows while it is read is refused too.
    // The buffer starts at the file's size and a byte (so that the end is seen by the first
    // read of nothing) and doubles, up to that bound, only for a file that grows: a report of
    // 10 kB does not zero and fault in a MiB.
    const std::size_t bound = kHandInMax + 1;
    std::string bytes(std::min(bound, static_cast<std::size_t>(st.st_size) + 1), '\0');
    std::size_t n = 0;
    while (n < bound) {
      if (n == bytes.size()) bytes.resize(std::min(bound, 2 * bytes.size()));
      const ssize_t got = ::read(fd, bytes.data() + n, bytes.size() - n);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) {
        h.why = utf8(io::system_reason(errno));
        break;
      }
      if (got == 0) break;
      n += static_cast<std::size_t>(got);
    }
    if (h.why.empty() && n > kHandInMax)
      h.why = said("файл больше 1 МиБ: отчет программы - около 10 кБ");
    if (h.why.empty()) {
      bytes.resize(n);
      h.bytes = std::move(bytes);
      h.read = true;
    }
  }
  ::close(fd);
  return h;
}

namespace {

// A line on standard error when an answer file seems to be in the other encoding than the one it
// is read in: its texts would then be expected wrong in every report (a CP866 file read with -u
// expects "?????" for "Вариант").
void warn_encoding(const CheckSettings& s, const std::string& file,
                   const gustlife::AnswerReading& r) {
  if (!s.diagnostics) return;
  std::string why;
  if (r.looks_utf8) {
    why = said("похоже на UTF-8: запустите с -u.");
  } else if (s.utf8) {
    std::ifstream f(file, std::ios::binary);
    std::string bytes(std::size_t{1} << 20, '\0');
    f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(f.gcount()));
    if (!cp866::valid_utf8(bytes, true))
      why = said("это не UTF-8 (похоже на CP866): запустите без -u.");
  }
  if (!why.empty())
    s.diagnostics->line(cp866::from_utf8(said("gustlife check: предупреждение: файл ответов \"") +
                                         file + "\": " + why));
}

// The digits after "variant-" in a file name, or after "Вариант " in a name line; "" for none.
std::string number_after(std::string_view text, std::string_view word) {
  const std::size_t at = text.find(word);
  if (at == std::string_view::npos) return "";
  std::string digits;
  for (std::size_t k = at + word.size(); k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
    digits += text[k];
  return digits;
}

// The variants of a class's folder, by their files variant-NN.txt; a file that cannot be read
// leaves its variant without answers (cause said in `unread`).
struct ClassFolder {
  std::vector<ClassVariant> variants;
  std::map<std::string, std::string> unread;     // label -> cause
  bool roster = false;                           // a roster's class: labels are the students' ids
  std::map<std::string, std::string> by_report;  // the report's file name -> id
  std::map<std::string, std::string> by_name_line;  // the surname answer (CP866) -> id
  std::map<std::string, std::string> names;         // id -> the student's name
};

// A roster's class, by the manifest that variants wrote beside the answer files.
bool read_manifest(const CheckSettings& s, ClassFolder& c) {
  const std::filesystem::path dir(s.variants_dir);
  const HandIn m = read_hand_in((dir / "manifest.csv").string());
  if (!m.read) return false;
  c.roster = true;
  const std::string text = utf8_of_any(m.bytes);
  std::size_t start = text.find('\n');  // after the header
  while (start != std::string::npos && start + 1 < text.size()) {
    const std::size_t end = text.find('\n', start + 1);
    const auto f = csv_fields(std::string_view(text).substr(
        start + 1, (end == std::string::npos ? text.size() : end) - start - 1));
    start = end;
    if (f.size() < 5 || f[0].empty()) continue;
    const std::string file = (dir / f[2]).string();
    const gustlife::AnswerReading r = gustlife::read_answer_file(file, s.utf8);
    warn_encoding(s, file, r);
    if (r.read)
      c.variants.push_back({f[0], f[1], r.answers});
    else
      c.unread[f[0]] = r.cause;
    c.by_report[f[3]] = f[0];
    c.by_name_line[cp866::from_utf8(f[4])] = f[0];
    c.names[f[0]] = f[1];
  }
  return true;
}

ClassFolder read_class(const CheckSettings& s) {
  ClassFolder c;
  if (read_manifest(s, c)) return c;
  std::error_code ec;
  std::vector<std::string> labels;
  for (const auto& e : std::filesystem::directory_iterator(s.variants_dir, ec)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("variant-", 0) == 0 && name.size() > 12 &&
        name.compare(name.size() - 4, 4, ".txt") == 0 &&
        number_after(name, "variant-").size() == name.size() - 12)
      labels.push_back(name.substr(0, name.size() - 4));
  }
  std::sort(labels.begin(), labels.end());
  for (const std::string& label : labels) {
    const std::string file = (std::filesystem::path(s.variants_dir) / (label + ".txt")).string();
    const gustlife::AnswerReading r = gustlife::read_answer_file(file, s.utf8);
    warn_encoding(s, file, r);
    if (r.read)
      c.variants.push_back({label, "", r.answers});
    else
      c.unread[label] = r.cause;
  }
  return c;
}

// The label of a variant of the class whose number is `digits` ("7" and "07" alike).
std::string label_of(const ClassFolder& c, const std::string& digits) {
  if (digits.empty()) return "";
  const auto number = [](const std::string& d) {
    std::size_t k = d.find_first_not_of('0');
    return k == std::string::npos ? std::string("0") : d.substr(k);
  };
  for (const ClassVariant& v : c.variants)
    if (number(v.label.substr(8)) == number(digits)) return v.label;
  for (const auto& [label, cause] : c.unread)
    if (number(label.substr(8)) == number(digits)) return label;
  return "";
}

// The variant a hand-in's file name names: a roster's report name (s01.out) or a student's id
// before the first dot (s01.kavrel.out), or variant-NN.
std::string tied_by_file(const ClassFolder& c, const std::string& base) {
  if (!c.roster) return label_of(c, number_after(base, "variant-"));
  if (const auto at = c.by_report.find(base); at != c.by_report.end()) return at->second;
  const std::string stem = base.substr(0, base.find('.'));
  return c.names.count(stem) ? stem : "";
}

// The variant a report's name line (CP866) names: a roster's surname answer, or "Вариант NN".
std::string tied_by_name_line(const ClassFolder& c, const std::string& line) {
  if (!c.roster) return label_of(c, number_after(line, "Вариант "_866));
  std::string name = line.compare(0, 2, "  ") == 0 ? line.substr(2) : line;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  const auto at = c.by_name_line.find(name);
  if (at != c.by_name_line.end()) return at->second;
  // a surname typed at the question instead of the answer file's form: the one student whose
  // form begins with it
  std::string found;
  for (const auto& [form, id] : c.by_name_line) {
    if (name.empty() || form.compare(0, name.size(), name) != 0 ||
        (form.size() > name.size() && form[name.size()] != ' '))
      continue;
    if (!found.empty()) return "";  // two students: no one
    found = id;
  }
  return found;
}

struct Row {
  std::string file, variant;
  Verdict v;
  std::time_t modified = 0;
  bool counts = true;
  std::string note;  // several hand-ins of one variant
};

std::string verdict_line(const Verdict& v) {
  std::string l(verdict_word(v.kind));
  switch (v.kind) {
    case Kind::kTypo: {
      const std::size_t sp = v.what.find(' ');
      l += " " + v.what.substr(0, sp) + " (" + v.what.substr(sp + 1) + said("): в варианте ") +
           v.expected + said(", в отчете ") + v.found;
      break;
    }
    case Kind::kResultsEdited:
      if (!v.what.empty())
        l += ": " + v.what + said(": ожидалось ") + v.expected + said(", в отчете ") + v.found;
      if (!v.reason.empty()) l += " (" + v.reason + ")";
      break;
    case Kind::kFollows:
      if (!v.reason.empty()) l += " (" + v.reason + ")";
      break;
    default:
      if (!v.reason.empty()) l += ": " + v.reason;
  }
  return l;
}

// The verdict of one hand-in, whatever it holds: a failure in it is its verdict, never the end of
// the class's check.
void check_case(const CheckSettings& s, const ClassFolder& folder, const CheckCase& c, Row& row) {
  Verdict& v = row.v;
  try {
    // The file name says who handed the report in, whatever the file holds.
    const std::string base = std::filesystem::path(c.report).filename().string();
    if (!s.variants_dir.empty()) row.variant = tied_by_file(folder, base);
    HandIn h = read_hand_in(c.report);
    row.modified = h.modified;
    if (!h.read) {
      v.kind = Kind::kNotReport;
      v.reason = h.why;
    } else if (!c.answers.empty()) {
      const gustlife::AnswerReading r = gustlife::read_answer_file(c.answers, s.utf8);
      warn_encoding(s, c.answers, r);
      if (r.read) {
        v = check_report(h.bytes, &r.answers);
      } else {
        v.kind = Kind::kNoVariant;
        v.reason = r.cause;
      }
    } else if (!s.variants_dir.empty()) {
      // After the file name, the name line in whatever encoding the report was saved.
      if (row.variant.empty()) {
        const std::vector<std::string> lines = lines_of(report_text(h.bytes));
        if (lines.size() > kNameLine) row.variant = tied_by_name_line(folder, lines[kNameLine]);
      }
      const auto at = std::find_if(folder.variants.begin(), folder.variants.end(),
                                   [&](const ClassVariant& x) { return x.label == row.variant; });
      if (at != folder.variants.end()) {
        v = check_report(h.bytes, &at->answers, &folder.variants, row.variant);
      } else {
        v = check_report(h.bytes, nullptr);
        if (v.kind != Kind::kNotReport) {
          const std::string name = v.name;
          v = Verdict();
          v.kind = Kind::kNoVariant;
          v.name = name;
          v.reason = row.variant.empty()
                         ? said("ни имя файла, ни строка фамилии не называют вариант папки")
                         : said("файл ответов ") + row.variant + said(".txt не прочитан: ") +
                               folder.unread.at(row.variant);
        }
      }
    } else {
      v = check_report(h.bytes, nullptr);
    }
  } catch (const std::exception& e) {
    v = Verdict();
    v.kind = Kind::kNotReport;
    v.reason = std::string(said("проверка не удалась: ")) + e.what();
  }
}

}  // namespace

int run_check(const CheckSettings& s) {
  const ClassFolder folder = s.variants_dir.empty() ? ClassFolder{} : read_class(s);
  std::vector<Row> rows;
  for (const CheckCase& c : s.cases) {
    Row row;
    row.file = c.report;
    check_case(s, folder, c, row);
    rows.push_back(std::move(row));
  }
  // Several hand-ins of one variant: the newest counts.
  std::map<std::string, std::vector<std::size_t>> by_variant;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (!rows[i].variant.empty()) by_variant[rows[i].variant].push_back(i);
  for (const auto& [label, list] : by_variant) {
    if (list.size() < 2) continue;
    std::size_t newest = list.front();
    for (std::size_t i : list)
      if (rows[i].modified >= rows[newest].modified) newest = i;
    for (std::size_t i : list) {
      rows[i].counts = i == newest;
      rows[i].note = i == newest ? said("сдан несколько раз, засчитывается этот (самый новый)")
                                 : said("сдан несколько раз, не засчитывается: есть новее");
    }
  }
  std::string table =
      "\xEF\xBB\xBFid,name,variant,file,code,verdict,quantity,expected,found,counts\n";
  bool all = true;
  std::map<Kind, std::size_t> counts;
  std::size_t counted = 0;
  for (const Row& r : rows) {
    if (r.counts) {
      all = all && r.v.ok();
      ++counts[r.v.kind];
      ++counted;
    }
    const auto named = folder.names.find(r.variant);
    const std::string student = named == folder.names.end() ? "" : named->second;
    std::string out = r.file;
    if (!r.variant.empty()) out += " (" + r.variant + (student.empty() ? "" : ", " + student) + ")";
    out += ": " + verdict_line(r.v) + "\n";
    if (!r.note.empty()) out += "  " + r.note + "\n";
    if (s.verbose) out += r.v.details;
    io::put_text(1, out, s.texts_utf8);
    // a roster's class names the student by id and name; otherwise the report's name line
    table += csv_field(folder.roster ? r.variant : "") + "," +
             csv_field(folder.roster ? student : r.v.name) + "," +
             csv_field(folder.roster && !r.variant.empty() ? r.variant + ".txt" : r.variant) + "," +
             csv_field(r.file) + "," + std::string(verdict_code(r.v.kind)) + "," +
             csv_field(std::string(verdict_word(r.v.kind))) + "," + csv_field(r.v.what) + "," +
             csv_field(r.v.expected) + "," + csv_field(r.v.found) + "," +
             (r.counts ? "yes" : "no") + "\n";
  }
  std::string summary = said("итого: отчетов ") + std::to_string(rows.size());
  if (counted != rows.size()) summary += said(", засчитано ") + std::to_string(counted);
  std::string by_kind;
  for (const VerdictText& t : kVerdictTexts) {
    if (counts[t.kind] == 0) continue;
    by_kind += std::string(by_kind.empty() ? "" : ", ") + std::string(verdict_word(t.kind)) + " " +
               std::to_string(counts[t.kind]);
  }
  io::put_text(1, summary + (by_kind.empty() ? "" : "; " + by_kind) + "\n", s.texts_utf8);
  if (!s.csv.empty()) {
    batch::Output out;
    int err = out.open(s.csv);
    if (err == 0 && !(out.put(table) && out.finish())) err = out.failed_errno();
    if (err != 0) {
      if (s.diagnostics)
        s.diagnostics->line(
            cp866::from_utf8(said("gustlife check: файл таблицы \"") + s.csv + "\": ") +
            io::system_reason(err) + ".");
      return run_error::io_code(err, run_error::IoOp::kWrite);
    }
  }
  return all ? 0 : 1;
}

}  // namespace gustlife::course
