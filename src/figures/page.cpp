// The page, written top to bottom in the order a reader follows the calculation.
#include "figures/page.h"

#include <cmath>
#include <string_view>

#include "figures/charts.h"
#include "figures/forms.h"
#include "figures/worked.h"
#include "gustlife/questions.h"
#include "gustlife/worked.h"
#include "output/encoding/code_page.h"
#include "output/encoding/html.h"
#include "output/language/language.h"

namespace gustlife::figures {
namespace {

using lang::said;

using gustlife::Result;

// Copied into the page as it stands, between the style tags that page() writes. The class names
// are shared with the code below: undef comes from cell(), worst from regimes() and window(),
// cell-mark, sum-mark and window from window(), and compact from both wide tables. Renaming one
// means changing both places.
constexpr std::string_view kStyle = R"(
body { font-family: "DejaVu Sans", "Liberation Sans", Arial, sans-serif; font-size: 15px;
       color: #202020; margin: 2em auto; max-width: 72em; padding: 0 1em; line-height: 1.4; }
h1 { font-size: 1.6em; margin-bottom: 0.2em; }
h2 { font-size: 1.25em; border-bottom: 2px solid #1f77b4; padding-bottom: 0.15em; margin-top: 1.8em; }
p.flight { color: #555; margin-top: 0; }
table { border-collapse: collapse; margin: 0.6em 0; }
th, td { border: 1px solid #c8c8c8; padding: 0.25em 0.6em; vertical-align: top; }
th { background: #f0f4f8; text-align: left; font-weight: 600; }
td.n, th.n { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.sym { font-family: "DejaVu Sans Mono", monospace; white-space: nowrap; }
td.undef { color: #b03030; }
tr.worst td, .sum-mark { background: #fff3d6; }
.cell-mark { outline: 2px solid #d62728; outline-offset: -2px; }
div.wide { overflow-x: auto; }
table.compact { font-size: 0.88em; }
table.compact th, table.compact td { padding: 0.2em 0.4em; }
table.window td.n { min-width: 3.2em; }
.note { background: #fff8dc; border: 1px solid #e0c890; padding: 0.5em 0.8em; }
.ok { color: #2c7a2c; }
figure { margin: 1.2em 0; }
figure svg { width: 100%; height: auto; display: block; border: 1px solid #e0e0e0; }
figcaption { color: #444; font-size: 0.95em; margin-top: 0.3em; }
section#worked div.step { margin: 0.5em 0 0.9em 0; break-inside: avoid; }
section#worked p.what { margin: 0 0 0.15em 0; color: #333; }
section#worked p.eq { margin: 0; padding: 0.2em 0 0.2em 1.2em; font-size: 1.08em; overflow-x: auto; overflow-y: hidden; }
section#worked span.eqs { margin: 0 0.4em; }
section#worked span.sym { color: #555; }
section#worked span.report { color: #666; margin-left: 0.6em; font-size: 0.92em; }
section#worked p.worked-note { color: #444; padding-left: 1.2em; }
section#worked math { font-family: "DejaVu Math TeX Gyre", math; font-size: 1.1em; math-style: normal; }
section#worked mtable.sum { font-size: 0.85em; }
section#worked mtable.sum mtd { text-align: left; }
section#worked ul.sens { padding-left: 1.2em; }
section#worked svg.sens-chart { width: 100%; max-width: 48em; height: auto; display: block; }
footer { color: #777; font-size: 0.85em; margin-top: 3em; }
/* A narrow screen (a phone): the symbol and the explanation columns give way to the values, and
   a table still too wide scrolls within its box, not the page. */
@media (max-width: 640px) {
  body { padding: 0 0.4em; font-size: 14px; }
  th, td { padding: 0.2em 0.3em; }
  th.sym, td.sym, th.meaning, td.meaning { display: none; }
  table { display: block; overflow-x: auto; max-width: 100%; }
}
p.warning { margin: 0.2em 0; color: #8a4b00; }
@media print {
  @page { size: A4; margin: 14mm 12mm; }
  body { margin: 0; max-width: none; font-size: 10pt; }
  /* A heading stays with what follows it; a step, a table row and a figure stay whole. */
  h1, h2, h3, p.what { break-after: avoid; page-break-after: avoid; }
  h2 { margin-top: 1.2em; }
  /* A long table may go on to the next sheet between its rows (its header repeated there); two
     figures share a sheet. */
  tr, figure, .note, section#worked div.step, svg { break-inside: avoid; page-break-inside: avoid; }
  thead { display: table-header-group; }
  figure svg { width: auto; max-width: 100%; max-height: 112mm; margin: 0 auto; }
  section#worked p.eq { overflow: visible; }
  div.wide { overflow: visible; }
  table.compact { font-size: 7.5pt; }
  figure svg { border: none; }
  figure { break-before: auto; }
  /* The footer stays on the sheet of the last figure instead of a sheet of its own. */
  footer { break-before: avoid; margin-top: 0.5em; }
}
)";

// For plain text about to be joined to markup. The fragments passed to said() that contain tags
// are already markup and must not go through here, or the tags would show as text. Double quotes
// are covered too, so the result also fits inside an attribute value.
std::string escaped(std::string_view text) {
  return html::escaped(text, html::Quotes::kDouble);
}

// A numeric cell; "н/о" cells are marked so that they stand out.
std::string cell(const std::string& value, const std::string& id = "") {
  // The class attribute is left open here so that the next line can add a second class before the
  // quote is closed.
  std::string out = "<td class=\"n";
  // The comparison is with the marker in the current language, so a value is highlighted when its
  // whole text equals that marker, not when it merely contains it.
  if (value == said("н/о")) out += " undef";
  out += '"';
  // An id of "TRES" gives id="r-TRES". Cells of the repeating rows pass no id, because an id must
  // occur once in a document.
  if (!id.empty()) out += " id=\"r-" + id + '"';
  return out + ">" + escaped(value) + "</td>";
}

// One line of a quantity table. The strings are plain text: table() and cell() escape them, so
// markup put here would be shown literally.
struct Row {
  std::string name;    // what it is
  std::string symbol;  // as in the report and the summary
  std::string value;   // in the report's form
  std::string unit;
  std::string meaning;  // one line
  // Converted to a std::string when handed to cell(), so it must point to terminated text that
  // lives as long as the row, and must not be null.
  const char* id;       // the Result field
};

// Appends a complete table to the page built so far. The flag with_meaning governs both the last
// heading and the last cell of the rows; the two tests must stay in step or the columns no longer
// line up with their headings.
void table(std::string& out, const std::vector<Row>& rows, bool with_meaning) {
  out += said(
      "<table><thead><tr><th>Величина</th><th class=\"sym\">Обозначение</th><th "
      "class=\"n\">Значение</th><th>Единица</th>");
  if (with_meaning) out += said("<th class=\"meaning\">Что это значит</th>");
  out += "</tr></thead><tbody>\n";
  for (const Row& row : rows) {
    // The value is passed on unescaped because cell() escapes it and first compares it with the
    // undefined marker; escaping it here as well would turn an ampersand into a visible entity.
    out += "<tr><td>" + escaped(row.name) + "</td><td class=\"sym\">" + escaped(row.symbol) +
           "</td>" + cell(row.value, row.id) + "<td>" + escaped(row.unit) + "</td>";
    if (with_meaning) out += "<td class=\"meaning\">" + escaped(row.meaning) + "</td>";
    out += "</tr>\n";
  }
  out += "</tbody></table>\n";
}

// A text that is empty or made of spaces becomes a dash, so that a blank answer does not leave a
// hole in the page. Any other text is returned unchanged, with its outer spaces.
std::string text_or_dash(const std::string& t) {
  return t.find_first_not_of(' ') == std::string::npos ? "—" : t;
}

// The unit column of the answers: the unit as the answers' table shows it, a dash for a number
// without one, nothing for a text or the material code.
std::string unit_cell(int k) {
  // Looked up by question number, not by position: the table holds the numeric questions, so a
  // position in it is not a question number. A question that is not found falls through to the
  // empty string.
  for (const RealAnswer& a : kRealAnswers)
    if (a.question == k) return a.shown.empty() ? "—" : std::string(lang::tr(a.shown));
  return {};
}

// An answer as it was typed: the shortest decimal that reads back as the number exactly, so
// that 184.2 stays 184.2 and 100 stays 100.
std::string typed(double v) {
  // Tested first because shortest_decimal() finds no form for NaN or an infinity either, and they
  // would otherwise go on to the scientific form below.
  if (!std::isfinite(v)) return said("н/о");
  // The decimals are tried in rising order. For 184.2, no decimals gives "184", which reads back
  // as a different number; one decimal gives "184.2", which reads back equal, and the search stops
  // there.
  if (auto f = shortest_decimal(v)) return *f;
  // Reached by finite numbers that 17 decimals cannot hold, such as 1E-20, which would read back
  // as zero. Width 17 leaves 10 significant digits, so this form may be rounded.
  return sci(v, 17);
}

// The console's warnings of answers that lie in the domain but are hardly meant, in its words
// without the program's name: "предупреждение: минимальный вес (вопрос 7) больше ...".
std::vector<std::string> warnings(const Result& r) {
  std::vector<std::string> out;
  // Taken by value because the prefix is cut from the copy.
  for (std::string w : worked_values(r).warnings) {
    const std::string_view program = "gustlife: ";
    // Only a prefix at the very start is removed; a warning without it is kept whole.
    if (w.compare(0, program.size(), program) == 0) w.erase(0, program.size());
    out.push_back(w);
  }
  return out;
}

// Writes the table of the seventeen answers, then a box of warnings when there are any. The
// question numbers are not stored with the rows: they come from the order of the array.
void inputs(std::string& out, const Result& r) {
  const gustlife::Answers& a = r.answers;
  out += said(
      "<h2>Исходные данные</h2>\n<table><thead><tr><th class=\"n\">№</th><th>Вопрос</th>"
      "<th class=\"sym\">Обозначение</th><th class=\"n\">Ответ</th><th>Единица</th></tr></thead>"
      "<tbody>\n");
  struct Input {
    std::string question;
    std::string value;
  };
  // The order is the numbering of the questions, from 1 for the name to 17 for the stress. Moving
  // or inserting a row shifts the number, symbol and unit of those after it, since all three are
  // found from the position.
  const Input rows[] = {
      {said("Фамилия"), text_or_dash(a.NAME)},
      {said("Дата расчета"), text_or_dash(a.DATE)},
      {said("Тип самолета"), text_or_dash(a.TPS)},
      {said("Площадь крыла"), typed(a.SKR)},
      {said("Производная коэффициента подъемной силы по углу атаки"), typed(a.CYA)},
      {said("Взлетный (максимальный) вес"), typed(a.GO0)},
      {said("Минимальный вес в типовом полете"), typed(a.GOK)},
      {said("Высота крейсерского полета"), typed(a.HC)},
      {said("Скорость крейсерского полета"), typed(a.VC)},
      {said("Время набора высоты"), typed(a.TNAB)},
      {said("Время крейсерского полета"), typed(a.TKR)},
      {said("Время снижения"), typed(a.TCN)},
      {said("Суммарный коэффициент надежности"), typed(a.NNAD)},
      {said("Эксплуатационная перегрузка"), typed(a.NYEXP)},
      {said("Эффективный коэффициент концентрации напряжений"), typed(a.KEF)},
      {said("Материал (признак)"), integer(a.PRM) + " — " + material_name(a.PRM)},
      {said("Напряжение при перегрузке 1 и взлетном весе"), typed(a.SN1)}};
  int k = 0;
  for (const Input& row : rows) {
    // Incremented before use, so the first row is question 1, as answer_symbol() and unit_cell()
    // expect.
    ++k;
    out += "<tr><td class=\"n\">" + integer(k) + "</td><td>" + escaped(row.question) +
           "</td><td class=\"sym\">" + std::string(answer_symbol(k)) + "</td><td class=\"n\">" +
           escaped(row.value) + "</td><td>" + unit_cell(k) + "</td></tr>\n";
  }
  out += "</tbody></table>\n";
  // The box is left out altogether when there is nothing to warn of, so the element with id
  // "warnings" exists only on pages that have a warning.
  const std::vector<std::string> w = warnings(r);
  if (!w.empty()) {
    out += "<div class=\"note\" id=\"warnings\">\n";
    for (const std::string& line : w) out += "<p class=\"warning\">" + escaped(line) + "</p>\n";
    out += "</div>\n";
  }
}

// The constants of the calculation as the page names them, from the library.
std::string knee_cycles() {  // "500000"
  // The cast drops any fraction, so the count is written as a whole number without a decimal
  // point.
  return integer(static_cast<long>(model_constants().knee_cycles));
}
std::string gust_threshold() {  // "0.694"
  // Text for the reader, used in the results, the notes and a caption so that all three quote the
  // same figure; no comparison is made with it.
  return fixed(model_constants().gusts_max, 3);
}
// The last level searched and the load factor beyond the levels: "2.4995", "3.5".
std::string last_level() {
  // Four decimals, since with three the last digit of 2.4995 would be lost and the text would name
  // a different level.
  return fixed(model_constants().last_level, 4);
}
std::string top_load_factor() {
  return fixed(model_constants().top_load_factor, 1);
}
// The band boundaries, "3, 5, 7, 9 и 12".
std::string band_tops() {
  const std::vector<double> tops = model_constants().band_tops;
  std::string out;
  // For 3, 5, 7, 9, 12 the first value gets no separator, the next three a comma and the last the
  // word for "and". The first index is tested before the last, so a single boundary is written
  // alone.
  for (std::size_t b = 0; b < tops.size(); ++b)
    out += (b == 0 ? "" : b + 1 == tops.size() ? said(" и ") : ", ") + fixed(tops[b], 0);
  return out;
}

void material(std::string& out, const Result& r) {
  // The sentence is assembled from translated fragments with the numbers between them. The
  // fragments carry their own tags; the material's name is plain text and is escaped.
  out += said("<h2>Материал и кривая усталости</h2>\n<p>Элемент: <b>") +
         escaped(material_name(r.answers.PRM)) +
         said(
             "</b>. Кривая материала N·S<sup>m</sup> = C (S в единицах 10 МПа); кривая элемента "
             "берет ее при K<sub>эф</sub>·S/3 и ломается в точке ") +
         knee_cycles() + said(" циклов: выше излома N = ") + knee_cycles() +
         said("·(S<sub>p</sub>/S)<sup>m</sup>, ниже — с показателем ") +
         integer(model_constants().knee_exponent) + ".</p>\n";
  // The knee stress follows from the two statements above. The element takes the material's curve
  // at Kэф·S/3, so at the knee Kэф·Sp/3 = (C/knee)^(1/m), which gives Sp = 3·(C/knee)^(1/m)/Kэф.
  // Sp is in units of 10 MPa, hence the factor 10 in the explanation: 12.5 there reads as 125.0
  // MPa.
  table(out,
        {{said("Показатель кривой"), "m", fixed(r.M, 2), "—", said("наклон кривой в логарифмах"),
          "M"},
         {said("Постоянная кривой"), "C", sci(r.CFL, 12), said("циклов·(10 МПа)^m"),
          said("N·S^m = C для гладкого материала"), "CFL"},
         {said("Напряжение излома элемента"), "Sp", fixed(r.SP, 4), said("10 МПа"),
          "3·(C/" + knee_cycles() + said(")^(1/m)/Kэф; в МПа ") + fixed(10 * r.SP, 1), "SP"},
         {said("Эффективный коэффициент концентрации"), said("Kэф"), fixed(r.answers.KEF, 2), "—",
          said("во столько раз местное напряжение выше номинального"),
          symbol_of(&Answers::KEF).data()}},
        true);
}

// One row for a regime, in the order of r.regimes. The headings are written by hand, so a column
// added to the rows needs its heading here, in the same position.
void regimes(std::string& out, const Result& r) {
  out += said(
      "<h2>Режимы типового полета</h2>\n<div class=\"wide\"><table "
      "class=\"compact\"><thead><tr><th class=\"n\">j</th>"
      "<th class=\"n\">Высота H,<br>км</th><th class=\"n\">Скорость V,<br>км/ч</th>"
      "<th class=\"n\">Вес G,<br>т</th><th class=\"n\">Путь L,<br>км</th>"
      "<th class=\"n\">Время τ,<br>ч</th><th class=\"n\">Плотность ρ,<br>кгс·с²/м⁴</th>"
      "<th class=\"n\">Vi,<br>м/с</th><th class=\"n\">Порывов<br>на км</th>"
      "<th class=\"n\">Δn порыва<br>зоны</th><th class=\"n\">d<sub>j</sub>·10⁷</th>"
      "</tr></thead><tbody>\n");
  for (std::size_t j = 0; j < r.regimes.size(); ++j) {
    const gustlife::Regime& g = r.regimes[j];
    // The row is recognised by exact equality, which holds as long as DPR is the unrounded damage
    // of one of the regimes. Without the test for a positive DPR, a flight with no damage would
    // have all its zero rows highlighted. Regimes with equal largest damage are all marked.
    out += std::string("<tr") + (g.MDC == r.DPR && r.DPR > 0 ? " class=\"worst\"" : "") +
           "><td class=\"n\">" + integer(static_cast<long>(j + 1)) + "</td>" + cell(fixed(g.H, 1)) +
           cell(fixed(g.VO, 0)) + cell(fixed(g.GO, 2)) + cell(fixed(g.L, 0)) +
           cell(fixed(g.TAU, 2)) + cell(sci(g.R, 11)) + cell(fixed(g.VI, 1)) +
           cell(sci(g.FOJ, 11)) + cell(fixed(g.CNJ, 4)) +
           cell(fixed(report_regime_damage(g.MDC), 1)) + "</tr>\n";
  }
  out += said(
      "</tbody></table></div>\n<p>Время τ — середина режима от взлета; режим длится L/V. "
      "Строка наиболее повреждающего режима выделена.</p>\n");
}

// The quantities with their explanations, under the ids of their Result fields. The rows for W and
// Δn come from different choices, the largest sum of a class and the largest single cell, so they
// need not belong to the same class.
void results(std::string& out, const Result& r) {
  out += said("<h2>Итоги расчета</h2>\n");
  table(
      out,
      {{said("Повреждение за полет от спектра порывов"), "dc", sci(r.DC, 12), "—",
        said("сумма d[i,j] по всем классам и режимам"), "DC"},
       {said("Повреждение за полет от цикла ЗВЗ"), "dzvz", sci(r.DZVZ, 12), "—",
        said("1/N цикла земля-воздух-земля"), "DZVZ"},
       {said("Повреждение за полет суммарное"), "Dpol", sci(r.DPOL, 12), "—", "dc + dzvz", "DPOL"},
       {said("Ресурс элемента"), "Tres", fixed(r.TRES, 0), said("полетов"),
        said("1/Dpol, деленное на коэффициент надежности"), "TRES"},
       {said("Директивное расчетное напряжение"), said("Sдир"), fixed(r.SDIR, 2), said("МПа"),
        said("1.5·Sn1·ny: напряжение, которое закладывают в проект"), "SDIR"},
       {said("Эквивалентное напряжение гладкого материала"), "Sekv", fixed(r.SEKV, 2),
        said("10 МПа"), said("напряжение кривой материала, дающее Tres циклов"), "SEKV"},
       {said("Перегрузка цикла ЗВЗ"), said("nyзвз"), fixed(r.NYZVZ, 3), "—",
        said("1 + первый уровень, превышаемый не чаще ") + gust_threshold() +
            said(" раза за полет"),
        "NYZVZ"},
       {said("Наибольшее напряжение цикла ЗВЗ"), "Szvzmax", fixed(r.SMAXZVZ, 2), said("МПа"),
        said("nyзвз·Sn1, в полете"), "SMAXZVZ"},
       {said("Наименьшее напряжение цикла ЗВЗ"), "Szvzmin", fixed(r.SMINZVZ, 2), said("МПа"),
        said("−0.5·Sn1, на земле"), "SMINZVZ"},
       {said("Параметр закона превышения"), "c", fixed(r.C1, 3), "—",
        said("N(Δn) = Fo·exp(−Δn/c): чем больше c, тем чаще большие приращения"), "C1"},
       {said("Число превышений нулевого уровня"), "Fo", fixed(r.FO1, 2), said("циклов за полет"),
        said("Fo закона превышения"), "FO1"},
       {said("Коэффициент надежности"), said("Nнадежн"), fixed(r.answers.NNAD, 1), "—",
        said("делитель ресурса"), symbol_of(&Answers::NNAD).data()},
       {said("Дальность полета"), "L", fixed(r.LCUM, 0), said("км"), said("сумма путей режимов"),
        "LCUM"},
       {said("Наиболее повреждающая скорость порыва"), "W", fixed(r.WP, 2), said("м/с"),
        said("класс, сумма повреждений которого по режимам наибольшая"), "WP"},
       {said("Приращение перегрузки наиболее повреждающей клетки"), "Δn", fixed(r.NYP, 2), "—",
        said("центр класса с наибольшим d[i,j]"), "NYP"},
       {said("Наиболее повреждающий режим: высота"), "H", fixed(r.HP, 2), said("км"), "", "HP"},
       {said("Наиболее повреждающий режим: скорость"), "V", fixed(r.VP, 0), said("км/ч"), "", "VP"},
       {said("Наиболее повреждающий режим: вес"), "G", fixed(r.GP, 2), said("т"), "", "GP"},
       {said("Повреждение за полет на этом режиме"), "dj", sci(r.DPR, 11), "—",
        said("наибольшая сумма по режиму"), "DPR"}},
      true);
}

// The class whose damage summed over the regimes is the largest (the report's W is its gust
// speed) and the regime of the most damaging cell, as the calculation found them: the first
// index that holds the calculation's own value; 0 where it selected nothing.
int largest_sum_class(const Result& r) {
  // The gust speed stands in for the class number, so the match must be exact: a WP that had been
  // rounded would be found nowhere, and no row would be highlighted. The index is returned counted
  // from 1, like IP.
  for (std::size_t i = 0; i < r.MW.size(); ++i)
    if (r.MW[i] == r.WP && r.WP > 0) return static_cast<int>(i + 1);
  return 0;
}

int worst_cell_regime(const Result& r) {
  // IP counts from 1, so its range is checked before it is used as an index into D. Written as a
  // negation, the last test also turns away a NaN.
  if (r.IP < 1 || static_cast<std::size_t>(r.IP) > r.D.size() || !(r.DP > 0)) return 0;
  const std::vector<double>& row = r.D[static_cast<std::size_t>(r.IP - 1)];
  // Only the row of class IP is searched, so an equal value in another class cannot be taken for
  // the cell. If two regimes of the row hold it, the earlier one is chosen.
  for (std::size_t j = 0; j < row.size(); ++j)
    if (row[j] == r.DP) return static_cast<int>(j + 1);
  // Zero is no regime's number, so window() then marks no cell.
  return 0;
}

// Shows classes IPN to IPK of the damage matrix with two independent marks: a shaded row for the
// class with the largest sum and a framed cell for the largest single damage. Both positions are
// found once, before the text that names them.
void window(std::string& out, const Result& r) {
  const int sum_class = largest_sum_class(r);
  const int cell_regime = worst_cell_regime(r);
  out += said("<h2>Повреждение за полет в окне отчета</h2>\n<p>Классы ") + integer(r.IPN) + "–" +
         integer(r.IPK) +
         said(
             " вокруг наиболее повреждающей клетки; в клетках d[i,j]·10⁸, как в отчете. "
             "<span class=\"cell-mark\">Рамка</span> — наиболее повреждающая клетка (класс ") +
         integer(r.IP) + said(", режим ") + integer(cell_regime) +
         said(
             "); <span class=\"sum-mark\">подсвечена</span> строка класса с наибольшей суммой по "
             "режимам (класс ") +
         integer(sum_class) +
         said(
             ", его скорость порыва W). Они могут не совпадать: у одной клетки может быть самое "
             "большое "
             "повреждение, а у соседнего класса — самая большая сумма по всем режимам.</p>\n"
             "<div class=\"wide\"><table class=\"window compact\"><thead><tr><th "
             "class=\"n\">i</th><th "
             "class=\"n\">Δn</th>"
             "<th class=\"n\">W, м/с</th>");
  // The headings are counted by KJ, the cells by the length of the row in D and the footer by the
  // regimes; the three must agree for the columns to line up.
  for (int j = 1; j <= r.KJ; ++j) out += "<th class=\"n\">j = " + integer(j) + "</th>";
  out += "</tr></thead><tbody>\n";
  // Both ends are included and count from 1, so IPN must be at least 1 and IPK no greater than the
  // lengths of MNY, MW and D. With IPN above IPK the body stays empty.
  for (int i = r.IPN; i <= r.IPK; ++i) {
    const std::size_t row = static_cast<std::size_t>(i - 1);
    out += std::string("<tr") + (i == sum_class ? " class=\"worst\"" : "") + "><td class=\"n\">" +
           integer(i) + "</td>" + cell(fixed(r.MNY[row], 2)) + cell(fixed(r.MW[row], 1));
    for (std::size_t j = 0; j < r.D[row].size(); ++j) {
      const std::string shown = fixed(report_cell_damage(r.D[row][j]), 1);
      // Row and column must both match, so at most one cell gets the frame and the id. That cell
      // is written out here because cell() has no way to add the class cell-mark.
      out += i == r.IP && static_cast<int>(j + 1) == cell_regime
                 ? "<td class=\"n cell-mark\" id=\"worst-cell\">" + escaped(shown) + "</td>"
                 : cell(shown);
    }
    out += "</tr>\n";
  }
  // The heading spans the three label columns i, Δn and W. The unit differs from the cells': they
  // are in 10⁻⁸ and the footer in 10⁻⁷, so a cell damage of 20.0 would read 2.0 here. The footer
  // gives the damage of the whole regime, not of the window's classes.
  out += said("</tbody><tfoot><tr><th colspan=\"3\">d<sub>j</sub>·10⁷ режима</th>");
  for (const gustlife::Regime& g : r.regimes) out += cell(fixed(report_regime_damage(g.MDC), 1));
  out += "</tr></tfoot></table></div>\n";
}

// Says why results are missing. The two causes are independent, so the section may hold two notes;
// with neither it says that everything is defined.
void reasons(std::string& out, const Result& r) {
  out += said("<h2>Неопределенные результаты</h2>\n");
  std::vector<std::string> lines;
  // The same flag replaces the headline in page(), which points the reader to this section by its
  // title.
  if (r.gag_undefined)
    lines.push_back(
        said("Перегрузка цикла ЗВЗ не найдена: даже на последнем уровне поиска (") + last_level() +
        said(") порывов за полет больше ") + gust_threshold() +
        said(", так что перегрузка цикла больше ") + top_load_factor() +
        said(
            ". Цикл ЗВЗ (nyзвз, Szvzmax, dzvz), Dpol, Tres и Sekv не определены (н/о); повреждение "
            "от порывов, Sдир и закон превышения показаны."));
  if (r.fit_undefined)
    lines.push_back(said(
        "Закон превышения N = Fo·exp(−Δn/c) не определен: кривая сохранила меньше двух точек, "
        "точку с нулевым числом циклов или точки с одинаковым приращением; c и Fo не вычислены."));
  if (lines.empty()) {
    out += said("<p class=\"ok\">Все результаты определены.</p>\n");
    return;
  }
  // The notes are escaped as plain text, so no tags may be used in the lines collected above.
  for (const std::string& l : lines) out += "<p class=\"note\">" + escaped(l) + "</p>\n";
}

// Places the drawn figures, which must arrive in the order of charts(): the title, the id and the
// caption are all chosen by position.
void figures_section(std::string& out, const std::vector<std::string>& svgs) {
  // One caption for each chart, in the order of charts(). The loop is bounded by the figures and
  // the charts but not by this array, so a new chart needs its caption here. Captions go into the
  // page unescaped and must be valid markup.
  const std::string captions[] = {
      said("Высота и скорость режимов против времени; каждый режим — ступень длиной L/V с его "
           "номером, штрих — границы высотных зон ") +
          band_tops() + said(" км."),
      std::string(said("Число циклов за полет с приращением не меньше Δn (лог. шкала): учтенные "
                       "точки, отброшенные срезом и подобранный закон.")),
      std::string(
          said("Повреждение за полет по классам и режимам (лог. цветовая шкала), окно отчета в "
               "рамке, справа — повреждение каждого режима.")),
      std::string(
          said("Кривая усталости элемента с изломом (с учетом Kэф), клетки спектра (площадь "
               "кружка ~ повреждению) и цикл ЗВЗ.")),
      said("Ожидаемое число порывов за полет выше каждого уровня поиска, порог ") +
          gust_threshold() + said(" и найденный уровень.")};
  out += said("<h2>Рисунки</h2>\n");
  for (std::size_t k = 0; k < svgs.size() && k < charts().size(); ++k) {
    // The number passed to inline_svg() is the figure's number on the page, which keeps the ids of
    // different figures apart.
    out += "<figure id=\"fig-" + std::string(charts()[k].name) + "\">\n" +
           inline_svg(svgs[k], static_cast<int>(k + 1)) + said("\n<figcaption>Рис. ") +
           integer(static_cast<long>(k + 1)) + ". " + escaped(title(charts()[k])) + ". " +
           captions[k] + "</figcaption>\n</figure>\n";
  }
}

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text. The replacements used here contain the text they
  // replace, so starting again at the same place would find it once more and the loop would not
  // end. The pattern must not be empty.
  for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
    s.replace(at, from.size(), to);
}

}  // namespace

// Makes a standalone SVG file fit to stand inside the page. Several figures then share one
// document and one set of ids: two drawings that both define "clip1" would collide, so figure 1
// gets "f1-clip1" and figure 2 "f2-clip1".
std::string inline_svg(const std::string& svg, int k) {
  // Whatever precedes the root element, such as an XML declaration, has no place inside an HTML
  // body and is cut off. A text without the element gives an empty string.
  const std::size_t start = svg.find("<svg");
  std::string s = start == std::string::npos ? std::string() : svg.substr(start);
  const std::string prefix = "f" + integer(k) + "-";
  // The definitions and both forms of reference must get the same prefix. A reference left without
  // it would point to an id that no longer exists, and the clip or glyph it names would be lost.
  replace_all(s, "id=\"", "id=\"" + prefix);
  replace_all(s, "url(#", "url(#" + prefix);
  replace_all(s, "href=\"#", "href=\"#" + prefix);
  // The page sizes the figure; the view box keeps its proportions.
  const std::size_t tag_end = s.find('>');
  if (tag_end != std::string::npos) {
    // The opening tag is edited as a copy, so widths and heights of elements inside the drawing
    // are untouched and tag_end remains a valid position in s.
    std::string tag = s.substr(0, tag_end);
    // The leading space keeps a longer name such as stroke-width from matching.
    for (const char* attribute : {" width=\"", " height=\""}) {
      const std::size_t at = tag.find(attribute);
      if (at == std::string::npos) continue;
      const std::size_t end = tag.find('"', at + std::string_view(attribute).size());
      // Removes the attribute from its leading space to its closing quote. With width="720" and
      // the space at 4, the value starts at 12 and the quote is at 15, so 15 - 4 + 1 = 12
      // characters go.
      tag.erase(at, end - at + 1);
    }
    s = tag + " role=\"img\"" + s.substr(tag_end);
  }
  return s;
}

// Builds the whole document in memory and returns it; storing or sending it is the caller's task.
// The language must be set before the call, since said() and the lang attribute follow the current
// one. The callers check that the result was computed, and svgs must follow the order of charts().
std::string page(const Result& r, const std::vector<std::string>& svgs) {
  const gustlife::Answers& a = r.answers;
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"" + std::string(lang::code(lang::current())) +
      "\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  out += said("Ресурс элемента крыла: ") + escaped(text_or_dash(a.TPS)) + "</title>\n<style>";
  out += kStyle;
  out += said(
      "</style>\n</head>\n<body>\n<h1>Ресурс нижней панели крыла по порывам типового "
      "полета</h1>\n");
  out += said("<p class=\"flight\">Самолет: ") + escaped(text_or_dash(a.TPS)) +
         said(" · расчет выполнил: ") + escaped(text_or_dash(a.NAME)) + said(" · дата: ") +
         escaped(text_or_dash(a.DATE)) + "</p>\n";
  // Without the ground-air-ground cycle there is no life to quote, so the headline says so in
  // words. Both branches give their element the id "r-headline", which can therefore be looked up
  // in either case.
  if (r.gag_undefined) {
    out += said(
        "<p>Ресурс <b id=\"r-headline\">не определен</b>: перегрузка цикла ЗВЗ не найдена "
        "(см. «Неопределенные результаты»).</p>\n");
  } else {
    out += said("<p>Ресурс: <b id=\"r-headline\">") + escaped(fixed(r.TRES, 0)) +
           said("</b> полетов; повреждение за полет ") + escaped(sci(r.DPOL, 12)) + ".</p>\n";
  }
  inputs(out, r);
  material(out, r);
  regimes(out, r);
  results(out, r);
  window(out, r);
  reasons(out, r);
  // Appended as finished markup, without escaping.
  out += worked_section(r);
  figures_section(out, svgs);
  out += "<footer>gustlife " + std::string(gustlife::version()) +
         said(
             ": учебная программа по прочности авиаконструкций. Значения — в формах отчета "
             "kavrel.out; н/о — не определено.</footer>\n</body>\n</html>\n");
  return out;
}

}  // namespace gustlife::figures
