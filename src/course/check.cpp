// The check of reports: the report read, the expected report computed, the lines compared and the
// differing numbers named.
#include "course/check.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>

#include "batch/output.h"
#include "common/answer_fields.h"
#include "course/report_layout.h"
#include "output/encoding/code_page.h"
#include "output/encoding/cp866.h"
#include "output/errors/run_error.h"
#include "output/forms/text_forms.h"
#include "output/system/reasons.h"

namespace gustlife::course {
namespace {

using Kind = Verdict::Kind;

constexpr std::size_t kLinesShown = 20;  // differing lines listed per report; the rest counted
// Zero-based indices into the split report, so the name stands on its second line and the date on
// its third. Both hold the student's own text, which is why the counting and cut tests below
// exempt them.
constexpr std::size_t kNameLine = 1, kDateLine = 2;

// Compared with a whole line after lines_of has brought the report to CP866, so the leading blanks
// are part of the match.
constexpr std::string_view kTitle =
    "               НАГРУЗКИ ПРИ ПОЛЕТЕ В ТУРБУЛЕНТНОЙ АТМОСФЕРЕ"_866;

// The report's lines in CP866: a UTF-8 report is converted, a byte order mark dropped, LF and
// CR LF line ends alike.
std::vector<std::string> lines_of(std::string_view bytes) {
  // The mark goes before the ASCII test: its bytes are above 0x7F and would make a plain ASCII
  // report look like national text.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string text(bytes);
  bool ascii = true;
  for (unsigned char c : bytes) ascii = ascii && c < 0x80;
  // The conversion is kept only when no character had to be replaced. Otherwise the bytes are not
  // UTF-8 that CP866 can hold, and they are taken as CP866 already.
  if (!ascii) {
    std::size_t replaced = 0;
    std::string converted = cp866::from_utf8(bytes, &replaced);
    if (replaced == 0) text = std::move(converted);
  }
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A final line end adds no empty line: "a\nb\n" and "a\nb" both give two lines, while "a\n\n"
  // gives "a" and an empty one. An empty text gives no lines.
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(std::move(l));
    start = end + 1;
  }
  return lines;
}

std::string utf8(const std::string& cp866_text) {
  return cp866::to_utf8(cp866_text);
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

// What differs between the expected and the found line, read by the line's layout: the first
// quantity and a line per differing number.
struct LineDifference {
  // Symbol of the first quantity whose printed text differs. Empty when the lines could not be
  // compared by value; list_differences then names the line by its number.
  std::string first;
  std::string numbers;
};

// Values are paired by position, so both lines must follow the layout and give equally many. With
// no layout, an unreadable line or unequal counts the result stays empty, and the caller shows
// just the two whole lines.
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
    // The printed texts decide, not the numbers, so a different spelling of an equal number is
    // still listed.
    if (a.text == b.text) continue;
    if (d.first.empty()) d.first = a.symbol;
    d.numbers +=
        "           " + a.symbol + ": ожидалось " + utf8(a.text) + ", в отчете " + utf8(b.text);
    // The relative difference is taken against the expected value: 2.0 expected and 2.1 found give
    // 0.05. An expected zero would divide by zero, and a NaN or infinity has no meaningful ratio,
    // so these get the two texts alone.
    if (std::isfinite(a.number) && std::isfinite(b.number) && a.number != 0)
      d.numbers += ", относительная разница " + sci_text((b.number - a.number) / a.number);
    d.numbers += "\n";
  }
  return d;
}

// The lines of `found` that differ from `expected`, listed into v.details; the first quantity
// that differs into v.first. Returns the number of differing lines, the name and date lines
// shown but not counted.
std::size_t list_differences(const std::vector<std::string>& expected,
                             const std::vector<std::string>& found,
                             const std::vector<LineLayout>& layouts, Verdict& v,
                             const std::vector<bool>* within = nullptr) {
  std::size_t counted = 0, shown = 0;
  // Runs to the longer of the two, so a line that one side lacks is a difference too, printed as
  // absent.
  const std::size_t n = std::max(expected.size(), found.size());
  for (std::size_t i = 0; i < n; ++i) {
    const bool has_e = i < expected.size(), has_f = i < found.size();
    if (has_e && has_f && expected[i] == found[i]) continue;
    const bool own = i == kNameLine || i == kDateLine;
    // The flags cover the expected lines only; a surplus line of the report lies past their end
    // and is never tolerated.
    const bool tolerated = within && i < within->size() && (*within)[i];
    if (!own && !tolerated) ++counted;
    // Comes after both tallies have been advanced, so the returned count covers lines beyond the
    // listing limit as well.
    if (shown++ >= kLinesShown) continue;
    const std::string where = "  строка " + std::to_string(i + 1);
    v.details += where + (own ? " (текст студента)" : "") +
                 (tolerated ? " (в пределах округления)" : "") + ":\n";
    v.details +=
        "           ожидалось: " + (has_e ? "[" + utf8(expected[i]) + "]" : "нет строки") + "\n";
    v.details +=
        "           в отчете:  " + (has_f ? "[" + utf8(found[i]) + "]" : "нет строки") + "\n";
    if (has_e && has_f && !own) {
      const LineDifference d =
          compare_values(i < layouts.size() ? &layouts[i] : nullptr, expected[i], found[i]);
      v.details += d.numbers;
      // The first difference must be one that counts against the report, so a tolerated line is
      // passed over even when it comes earlier.
      if (v.first.empty() && !tolerated)
        v.first = d.first.empty() ? "строка " + std::to_string(i + 1) : d.first;
    }
  }
  if (shown > kLinesShown)
    v.details += "  ... и еще строк с отличиями: " + std::to_string(shown - kLinesShown) + "\n";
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
  // A report with as many lines as expected is never cut, even if its last line is short; that
  // shows up as an ordinary difference.
  if (found.size() >= expected.size() || found.empty()) return false;
  // Stops before the last line found, which may be partial and is tested as a prefix below: "CD"
  // passes against an expected "CDE", "CX" does not.
  for (std::size_t i = 0; i + 1 < found.size(); ++i) {
    if (i != kNameLine && i != kDateLine && found[i] != expected[i]) return false;
  }
  return expected[found.size() - 1].compare(0, found.back().size(), found.back()) == 0;
}

// Recomputes the report from the variant's answers and compares line by line, with no allowance
// for rounding, because the answers are known exactly. Answers that the calculation refuses give
// kNoAnswers: the report itself has then not been judged.
Verdict against_answers(const std::vector<std::string>& found, const gustlife::Answers& a) {
  Verdict v;
  v.name = trimmed_name(found);
  const gustlife::Result r = gustlife::calculate(a);
  if (!r.computed()) {
    v.kind = Kind::kNoAnswers;
    v.details = "  ответы варианта вне области расчета: " + r.refusals.front().message + "\n";
    return v;
  }
  const std::vector<std::string> expected = expected_lines(r);
  // Tested before the differences are listed; otherwise a truncated report would appear as a long
  // run of missing lines.
  if (cut_short(expected, found)) {
    v.kind = Kind::kCut;
    v.first = "строка " + std::to_string(found.size());
    v.details = "  отчет обрезан: строк " + std::to_string(found.size()) + " из " +
                std::to_string(expected.size()) + "\n";
    return v;
  }
  const std::size_t n = list_differences(expected, found, layout_of(r), v);
  v.kind = n == 0 ? Kind::kMatches : Kind::kDiffers;
  // The count is known only after the listing, so it is put in front of the details. A matching
  // report keeps its details too: they may show a differing name or date.
  if (n != 0) v.details = "  строк с отличиями: " + std::to_string(n) + "\n" + v.details;
  return v;
}

// The printed inputs and the half unit of each one's last printed digit.
struct PrintedInput {
  const char* symbol;
  double gustlife::Answers::*field;
  double half;
  const char* rounding;  // in words
};

const PrintedInput kPrinted[] = {
    {"SKR", &gustlife::Answers::SKR, 0.5, "SKR до 1 м2"},
    {"CYA", &gustlife::Answers::CYA, 0.0005, "CYA до 0.001"},
    {"GO0", &gustlife::Answers::GO0, 0.005, "GO0 до 0.01 т"},
    {"GOK", &gustlife::Answers::GOK, 0.005, "GOK до 0.01 т"},
    {"HC", &gustlife::Answers::HC, 0.05, "HC до 0.1 км"},
    {"VC", &gustlife::Answers::VC, 0.5, "VC до 1 км/ч"},
    {"TNAB", &gustlife::Answers::TNAB, 0.005, "TNAB до 0.01 ч"},
    {"TKR", &gustlife::Answers::TKR, 0.005, "TKR до 0.01 ч"},
    {"TCN", &gustlife::Answers::TCN, 0.005, "TCN до 0.01 ч"},
    {"NNAD", &gustlife::Answers::NNAD, 0.005, "NNAD до 0.01"},
    {"NYEXP", &gustlife::Answers::NYEXP, 0.005, "NYEXP до 0.01"},
    {"KEF", &gustlife::Answers::KEF, 0.005, "KEF до 0.01"},
    {"SN1", &gustlife::Answers::SN1, 0.05, "SN1 до 0.1 МПа"},
};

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

// The distance between two reports, used to rank the materials: surplus lines plus unequal common
// lines. Reports of 100 and 98 lines with 3 unequal common ones are 5 apart. The larger size comes
// first in the subtraction because the sizes are unsigned.
std::size_t differing(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  std::size_t n = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    n += i != kNameLine && i != kDateLine && a[i] != b[i];
  return n;
}

// The printed inputs are rounded: each one moved by half its last digit both ways moves the
// results; the tolerance of a result is the sum of those moves, value by value of each line.
std::vector<std::vector<double>> rounding_tolerance(
    const gustlife::Answers& a, const std::vector<std::string>& expected,
    const std::vector<LineLayout>& layouts, const std::vector<std::vector<Value>>& e_values) {
  // Has the same shape as e_values, a number per value of each expected line, so that
  // within_rounding can index both alike.
  std::vector<std::vector<double>> tolerance(expected.size());
  for (std::size_t i = 0; i < e_values.size(); ++i) tolerance[i].assign(e_values[i].size(), 0);
  for (const PrintedInput& p : kPrinted) {
    std::vector<std::vector<double>> moves(expected.size());
    for (std::size_t i = 0; i < e_values.size(); ++i) moves[i].assign(e_values[i].size(), 0);
    // The larger of the two moves is kept, since a result need not respond equally both ways: 0.02
    // down and 0.03 up contribute 0.03. With 13 printed inputs this takes 26 calculations.
    for (double sign : {-1.0, 1.0}) {
      gustlife::Answers moved = a;
      moved.*p.field = a.*p.field + sign * p.half;
      const gustlife::Result r = gustlife::calculate(moved);
      // A move can leave the domain of the calculation, as a cruise time of 0 moved to -0.005
      // does; that direction then contributes nothing.
      if (!r.computed()) continue;
      const std::vector<std::string> m = expected_lines(r);
      // A moved input can change the number of table rows, after which lines of equal index no
      // longer hold the same quantity. Such a report is left out.
      if (m.size() != expected.size()) continue;
      const auto m_values = values_of(m, layouts);
      for (std::size_t i = 0; i < e_values.size(); ++i) {
        if (m_values[i].size() != e_values[i].size()) continue;
        for (std::size_t k = 0; k < e_values[i].size(); ++k) {
          const double dv = std::fabs(m_values[i][k].number - e_values[i][k].number);
          // A NaN or infinite change is skipped, since it would make the tolerance useless for
          // comparison.
          if (std::isfinite(dv)) moves[i][k] = std::max(moves[i][k], dv);
        }
      }
    }
    for (std::size_t i = 0; i < e_values.size(); ++i) {
      // The moves of different inputs are added as if all roundings worked in the same direction,
      // the worst case to first order.
      for (std::size_t k = 0; k < e_values[i].size(); ++k) tolerance[i][k] += moves[i][k];
    }
  }
  return tolerance;
}

// The lines that differ from the expected ones only within the tolerance and the rounding of
// both printed forms.
std::vector<bool> within_rounding(const std::vector<std::string>& expected,
                                  const std::vector<std::string>& found,
                                  const std::vector<std::vector<Value>>& values,
                                  const std::vector<std::vector<Value>>& e_values,
                                  const std::vector<std::vector<double>>& tolerance) {
  std::vector<bool> within(expected.size(), false);
  for (std::size_t i = 0; i < expected.size() && i < found.size(); ++i) {
    // Equal lines keep false, which does no harm: list_differences passes them by before it looks
    // at the flag. A line without readable values cannot be excused by rounding.
    if (expected[i] == found[i] || values[i].size() != e_values[i].size() || values[i].empty())
      continue;
    bool ok = true;
    for (std::size_t k = 0; k < values[i].size(); ++k) {
      const Value& f = values[i][k];
      const Value& e = e_values[i][k];
      if (f.text == e.text) continue;
      // Both printed forms carry their own rounding on top of the inputs' effect: a tolerance of
      // 0.03 and two values printed to 0.01 allow 0.03 + 0.005 + 0.005 = 0.04.
      const double allowed = tolerance[i][k] + half_unit(f.text) + half_unit(e.text);
      ok = ok && std::isfinite(f.number) && std::isfinite(e.number) &&
           std::fabs(f.number - e.number) <= allowed;
    }
    within[i] = ok;
  }
  return within;
}

// Checks a report against itself when no answers are known: the inputs are read back from its own
// lines, the calculation is run for each material, and the nearest result is compared, first
// exactly and then within what the rounding of the printed inputs permits.
Verdict from_printed_data(const std::vector<std::string>& found) {
  Verdict v;
  v.name = trimmed_name(found);
  const auto sh = shape(found);
  if (!sh) {
    v.kind = Kind::kCut;
    v.first = "таблица режимов";
    v.details = "  нет таблиц отчета целиком: отчет обрезан или правлен вручную\n";
    return v;
  }
  // The layout comes from the table sizes found in the report, as no result has been computed yet;
  // the expected lines are later read by the same layout.
  const std::vector<LineLayout> layouts = layout(sh->first, sh->second);
  const auto values = values_of(found, layouts);
  gustlife::Answers a;
  // The texts are copied from the report, so they should not cause differences of their own. The
  // min keeps substr from throwing on a line shorter than its indent.
  a.NAME = found.size() > 1 ? utf8(found[1].substr(std::min<std::size_t>(2, found[1].size()))) : "";
  a.DATE = found.size() > 2 ? utf8(found[2].substr(std::min<std::size_t>(2, found[2].size()))) : "";
  a.TPS = found.size() > 9 ? utf8(found[9].substr(std::min<std::size_t>(34, found[9].size()))) : "";
  std::map<std::string, double> printed;
  for (std::size_t i = 15; i <= 24 && i < values.size(); ++i) {
    if (values[i].empty() && !layouts[i].empty() && layouts[i].size() > 1) {
      v.kind = Kind::kDoesNotFollow;
      v.first = "строка " + std::to_string(i + 1);
      v.details = "  входные данные не читаются: строка " + std::to_string(i + 1) + " [" +
                  utf8(found[i]) + "]\n";
      return v;
    }
    for (const Value& x : values[i]) printed[x.symbol] = x.number;
  }
  // An input missing here would silently stay at its default in `a`, so the check stops at the
  // first one not found.
  for (const PrintedInput& p : kPrinted) {
    if (!printed.count(p.symbol)) {
      v.kind = Kind::kDoesNotFollow;
      v.first = p.symbol;
      v.details = std::string("  во входных данных нет ") + p.symbol + "\n";
      return v;
    }
    a.*p.field = printed[p.symbol];
  }
  // The material is not printed: the one whose report is nearest.
  std::size_t best = SIZE_MAX;
  gustlife::Result base;
  for (int PRM = kMaterialFirst; PRM <= kMaterialLast; ++PRM) {
    a.PRM = PRM;
    gustlife::Result r = gustlife::calculate(a);
    if (!r.computed()) {
      // The codes tried are all valid, so a refusal of the first one concerns the printed data and
      // ends the check. It also means that `base` is filled once the loop is over.
      if (PRM == kMaterialFirst) {
        v.kind = Kind::kDoesNotFollow;
        v.first = "исходные данные";
        v.details =
            "  напечатанные данные вне области расчета: " + r.refusals.front().message + "\n";
        return v;
      }
      continue;
    }
    const std::size_t n = differing(expected_lines(r), found);
    // Strictly less, so on a tie the lower material code stays: distances 7, 3, 3 choose material
    // 2.
    if (n < best) {
      best = n;
      base = std::move(r);
    }
  }
  // The loop leaves `a` at the last code tried. The chosen one must be put back, because
  // rounding_tolerance computes from `a`.
  a.PRM = base.answers.PRM;
  const std::string material = "материал " + std::to_string(a.PRM) + " (в отчете не напечатан)";
  const std::vector<std::string> expected = expected_lines(base);
  if (cut_short(expected, found)) {
    v.kind = Kind::kCut;
    v.first = "строка " + std::to_string(found.size());
    v.details = "  отчет обрезан: строк " + std::to_string(found.size()) + " из " +
                std::to_string(expected.size()) + "\n";
    return v;
  }
  // With no counted difference the listing is still made, for the sake of the name and date lines;
  // its count is not needed.
  if (best == 0) {
    v.kind = Kind::kFollows;
    v.details = "  результаты следуют из напечатанных данных; " + material + "\n";
    list_differences(expected, found, layouts, v);
    return v;
  }
  // A result agrees when it lies within the moves of the rounded inputs and its own rounding.
  const auto e_values = values_of(expected, layouts);
  const std::vector<bool> within = within_rounding(
      expected, found, values, e_values, rounding_tolerance(a, expected, layouts, e_values));
  const std::size_t n = list_differences(expected, found, layouts, v, &within);
  std::string rounding;
  for (const PrintedInput& p : kPrinted)
    rounding += std::string(rounding.empty() ? "" : ", ") + p.rounding;
  const std::string note = "  входные данные в отчете округлены (" + rounding +
                           "); результаты сравнены с точностью, которую допускает это "
                           "округление; " +
                           material + "\n";
  // Zero here means that every counted line was excused by rounding, since an exact match has
  // already returned above.
  v.kind = n == 0 ? Kind::kFollowsRounded : Kind::kDoesNotFollow;
  v.details = note +
              (n == 0 ? "" : "  строк, которые не следуют из данных: " + std::to_string(n) + "\n") +
              v.details;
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

}  // namespace

// The words serve both the printed verdict and the table's verdict column. The switch has no
// default, which lets a compiler warn when a new Kind lacks its word.
std::string verdict_word(const Verdict& v) {
  switch (v.kind) {
    case Kind::kMatches:
      return "совпадает";
    case Kind::kDiffers:
      return "не совпадает";
    case Kind::kFollows:
      return "следует из своих данных";
    case Kind::kFollowsRounded:
      return "следует из своих данных в пределах округления";
    case Kind::kDoesNotFollow:
      return "не следует из своих данных";
    case Kind::kNotReport:
      return "не отчет программы";
    case Kind::kCut:
      return "отчет обрезан";
    case Kind::kNoAnswers:
      return "нет ответов варианта";
  }
  return "";
}

// Splits the report, makes sure it carries the title, and then picks the comparison: with the
// given answers, or with the report's own printed data when `answers` is null.
Verdict check_report(std::string_view report, const gustlife::Answers* answers) {
  const std::vector<std::string> found = lines_of(report);
  bool titled = false;
  for (std::size_t i = 0; i < found.size() && i < 12; ++i) titled = titled || found[i] == kTitle;
  if (!titled) {
    Verdict v;
    v.kind = Kind::kNotReport;
    v.details =
        "  в файле нет заголовка отчета (\"НАГРУЗКИ ПРИ ПОЛЕТЕ В ТУРБУЛЕНТНОЙ АТМОСФЕРЕ\")\n";
    return v;
  }
  return answers ? against_answers(found, *answers) : from_printed_data(found);
}

// Finds the variant number in the file name, or failing that in the report's name line, and
// derives the answer file from it: "variant-07-a.txt" leads to variant-07.txt in `dir`. The digits
// stay text, so a leading zero is kept. Whether the answer file exists is not tested here.
CheckCase case_in(const std::string& dir, const std::string& report) {
  CheckCase c;
  c.report = report;
  const std::string base = std::filesystem::path(report).filename().string();
  std::string digits;
  const std::size_t at = base.find("variant-");
  if (at != std::string::npos) {
    // 8 is the length of "variant-"; the digits must follow it directly.
    for (std::size_t k = at + 8; k < base.size() && base[k] >= '0' && base[k] <= '9'; ++k)
      digits += base[k];
  }
  if (digits.empty()) {
    std::ifstream f(report, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const std::vector<std::string> lines = lines_of(bytes.substr(0, 4096));
    constexpr std::string_view kWord = "Вариант "_866;
    if (lines.size() > kNameLine) {
      // The searched word is CP866, as lines_of delivers the lines.
      const std::size_t w = lines[kNameLine].find(kWord);
      if (w != std::string::npos) {
        for (std::size_t k = w + kWord.size();
             k < lines[kNameLine].size() && lines[kNameLine][k] >= '0' &&
             lines[kNameLine][k] <= '9';
             ++k)
          digits += lines[kNameLine][k];
      }
    }
  }
  // Without a number both `variant` and `answers` stay empty, which makes run_check judge the
  // report by its own printed data.
  if (digits.empty()) return c;
  c.variant = "variant-" + digits;
  c.answers = (std::filesystem::path(dir) / (c.variant + ".txt")).string();
  return c;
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
    why = "похоже на UTF-8: запустите с -u.";
  } else if (s.utf8) {
    std::ifstream f(file, std::ios::binary);
    std::string bytes(std::size_t{1} << 20, '\0');
    f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Cut to what was actually read; the zero bytes left over from the 1 MiB buffer are not part
    // of the file.
    bytes.resize(static_cast<std::size_t>(f.gcount()));
    if (!cp866::valid_utf8(bytes, true)) why = "это не UTF-8 (похоже на CP866): запустите без -u.";
  }
  if (!why.empty())
    s.diagnostics->line(
        cp866::from_utf8("gustlife check: предупреждение: файл ответов \"" + file + "\": " + why));
}

}  // namespace

// Each report's verdict is printed as soon as it is reached, while the table is gathered in memory
// and written after the last one. Returns 0 when every verdict is ok, 1 when some is not, and an
// I/O code when the table could not be written.
int run_check(const CheckSettings& s) {
  std::string table = "report,variant,name,verdict,first_difference\n";
  bool all = true;
  for (const CheckCase& c : s.cases) {
    Verdict v;
    std::ifstream f(c.report, std::ios::binary);
    if (!f) {
      v.kind = Kind::kNotReport;
      // errno still belongs to the failed open, as nothing is called in between. The unreadable
      // report gets a verdict and a table row like any other, and the run goes on.
      v.details = "  файл отчета не прочитан: " + cp866::to_utf8(io::system_reason(errno)) + "\n";
    } else {
      const std::string bytes((std::istreambuf_iterator<char>(f)),
                              std::istreambuf_iterator<char>());
      // A variant without an answer file is not judged by its own data: that would hide the
      // missing answers. Only a report with neither takes the printed-data route.
      if (c.answers.empty() && !c.variant.empty()) {
        v.kind = Kind::kNoAnswers;
      } else if (c.answers.empty()) {
        v = check_report(bytes, nullptr);
      } else {
        const gustlife::AnswerReading r = gustlife::read_answer_file(c.answers, s.utf8);
        warn_encoding(s, c.answers, r);
        if (r.read) {
          v = check_report(bytes, &r.answers);
        } else {
          v.kind = Kind::kNoAnswers;
          v.details = "  " + r.cause + "\n";
        }
      }
    }
    all = all && v.ok();
    std::string out = "отчет " + c.report;
    if (!c.answers.empty()) out += " (ответы " + c.answers + ")";
    out += ": " + verdict_word(v) + "\n" + v.details;
    io::put_text(1, out, s.texts_utf8);
    table += csv_field(c.report) + "," + csv_field(c.variant) + "," + csv_field(v.name) + "," +
             csv_field(verdict_word(v)) + "," + csv_field(v.first) + "\n";
  }
  if (!s.csv.empty()) {
    batch::Output out;
    int err = out.open(s.csv);
    // finish must succeed as well as put before the table counts as written; the error number is
    // asked for only after one of them has failed.
    if (err == 0 && !(out.put(table) && out.finish())) err = out.failed_errno();
    if (err != 0) {
      if (s.diagnostics)
        s.diagnostics->line(cp866::from_utf8("gustlife check: файл таблицы \"" + s.csv + "\": ") +
                            io::system_reason(err) + ".");
      // Takes precedence over the 0 or 1 of the verdicts, which have already been printed by now.
      return run_error::io_code(err, run_error::IoOp::kWrite);
    }
  }
  return all ? 0 : 1;
}

}  // namespace gustlife::course
