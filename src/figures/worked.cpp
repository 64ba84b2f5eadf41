// The worked calculation of the page, top to bottom in the order of the stages.
#include "figures/worked.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "figures/forms.h"
#include "gustlife/questions.h"
#include "gustlife/worked.h"
#include "output/language/language.h"

namespace gustlife::figures {
namespace {

using lang::said;

// worked_section() quotes this count and the two below in its introduction, so the text of the
// page follows when one of them changes. num() uses it by default.
constexpr int kInputDigits = 9;   // significant digits of a number put into a formula
// The formula of c subtracts Σx² from (Σx)²/n. If the two agree in their first four digits, twelve
// digits leave eight in the difference where nine would leave five.
constexpr int kSumDigits = 12;    // ... of the fit's sums, whose differences lose digits
// put() also hands this to last_digit_power(), so the last digit recorded with a collected step is
// the last one its printed result shows.
constexpr int kResultDigits = 6;  // ... and of a step's result

// The constants of the model, as the library gives them.
const ModelConstants& model() {
  // Fetched on the first call and kept for the life of the program, so the returned reference
  // stays valid and the steps can ask for a constant as often as they like.
  static const ModelConstants constants = model_constants();
  return constants;
}
// A constant of the model as a formula shows it: the shortest decimal that reads back as the
// number exactly, "3.6", "1000", "0.04".
std::string decimal(double v) {
  // The fallback prints six decimals, so in that case the text may no longer read back as exactly
  // the same number.
  if (auto f = shortest_decimal(v)) return *f;
  return std::to_string(v);
}
// The knee of the S-N curve, cycles, as its formulas show it: "500000".
std::string knee_text() {
  // The cast drops a fraction. The text goes into the formula and into the numbers alike, so both
  // sides of a step show the same knee.
  return std::to_string(static_cast<long>(model().knee_cycles));
}

// ---- MathML pieces -------------------------------------------------------------------------

using M = std::string;

// The text goes in as it is, without escaping, here and in the helpers below. Callers pass
// markup-ready text, as the entity in fn() or the Greek letters of the steps.
M mi(const std::string& s) {
  return "<mi>" + s + "</mi>";
}
// The index is one identifier however long it is, so "max" or "j−1" is set as a single item and
// not as a product of letters.
M sub(const std::string& s, const std::string& index) {
  return "<msub><mi>" + s + "</mi><mi>" + index + "</mi></msub>";
}
M mo(const std::string& s) {
  return "<mo>" + s + "</mo>";
}
M mn(const std::string& s) {  // a constant of the formula
  return "<mn>" + s + "</mn>";
}
// Groups several elements into one. frac() and power() need this because mfrac and msup take
// exactly two children: a sum put in bare would add children and make the element invalid.
M row(const M& a) {
  return "<mrow>" + a + "</mrow>";
}
M paren(const M& a) {
  return "<mrow><mo>(</mo>" + a + "<mo>)</mo></mrow>";
}
M frac(const M& a, const M& b) {
  return "<mfrac>" + row(a) + row(b) + "</mfrac>";
}
// No row() here: msqrt accepts a run of children and treats them as one group.
M root(const M& a) {
  return "<msqrt>" + a + "</msqrt>";
}
M power(const M& a, const M& b) {
  return "<msup>" + row(a) + row(b) + "</msup>";
}
// The invisible operator U+2061 means "function applied to", which keeps "exp" followed by a
// bracket from reading as a multiplication.
M fn(const std::string& name, const M& a) {
  return "<mi>" + name + "</mi><mo>&#x2061;</mo>" + paren(a);
}
// A long sum as a column of rows, `per_row` terms each, the rows after the first led by "+".
M rows_of(const std::vector<M>& terms, std::size_t per_row) {
  M out = "<mtable class=\"sum\" columnalign=\"left\">";
  // per_row must be above zero, or k never advances. Twelve terms at four to a row give three
  // rows; a last row may be shorter, and an empty list gives a table without rows.
  for (std::size_t k = 0; k < terms.size(); k += per_row) {
    out += "<mtr><mtd>";
    // The sign depends on q > 0 and not on q > k, so only the very first term of the sum goes
    // without "+", and a continued row starts with one.
    for (std::size_t q = k; q < terms.size() && q < k + per_row; ++q)
      out += (q > 0 ? std::string("<mo>+</mo>") : std::string()) + terms[q];
    out += "</mtd></mtr>";
  }
  return out + "</mtable>";
}

// The operators the steps join their pieces with. They carry no spacing or grouping of their own,
// so precedence must come from paren(), row() or frac() around the operands.
const M kTimes = mo("·");
const M kMinus = mo("−");
const M kPlus = mo("+");

// A number of the calculation with `digits` significant digits: 17285.1 or 1.4463314·10⁻⁵. A
// number that a shorter decimal reads back as exactly (an answer, a constant of the model) is
// shown in that shortest form, 100 and not 100.000000, and marked exact: its digits are all of
// it. A result is never shortened, so that its last digit always says how far it is rounded.
M number(double v, int digits, bool shorten, bool parens) {
  // Handled first because the code below looks for an exponent in the printed text, which an
  // infinity or a NaN does not have.
  if (!std::isfinite(v)) return said("<mi class=\"undef\">н/о</mi>");
  // Zero is exact and has no meaningful power of ten. Returning here also means that a negative
  // zero is shown without a minus.
  if (v == 0) return "<mrow class=\"n\" data-exact=\"1\"><mn>0</mn></mrow>";
  std::string t;
  text::put_scientific(t, v, digits + 7);
  // The exponent is read from the printed text and not from a logarithm, so it agrees with the
  // mantissa that is cut from the same text below, also where rounding carries into the next power
  // of ten.
  const std::size_t e = t.find('E');
  const int exponent = std::stoi(t.substr(e + 1));
  // With six digits, 17285.1 (exponent 4) and 0.00123456 (exponent −3) are written plainly, while
  // 1234567 (exponent 6) and 0.000123456 (exponent −4) get a power of ten.
  const bool plain = exponent >= -3 && exponent < digits;
  std::string digits_text;  // the number's decimal without its sign and its power of ten
  if (plain) {
    std::string f;
    // Decimals are what remains of the significant digits after the leading one and the exponent:
    // 17285.1 at six digits has 6 − 1 − 4 = 1, and 0.04 at nine has 9 − 1 + 2 = 10. The sign is
    // added at the end, hence the absolute value.
    text::put_fixed(f, std::fabs(v), 0, std::max(0, digits - 1 - exponent));
    digits_text = f.substr(f.find_first_not_of(' '));
  } else {
    const std::string mantissa = t.substr(0, e);
    // Padding and the sign are both cut off, so digits_text is unsigned on this path as on the
    // plain one.
    digits_text = mantissa.substr(mantissa.find_first_not_of(" -"));
  }
  bool exact = false;
  // Without a decimal point the trailing zeros are part of the value: cutting them would turn 100
  // into 1. Such a number keeps its digits and is not marked exact.
  if (shorten && digits_text.find('.') != std::string::npos) {
    std::string s = digits_text;
    // The search stops at the decimal point at the latest, so zeros of the integer part survive:
    // "500000.000" becomes "500000." and then, with the point dropped, "500000".
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.') s.pop_back();
    // A mantissa alone would read back as a different number, so the power of ten is put back
    // before the comparison.
    const std::string read = plain ? s : s + "e" + std::to_string(exponent);
    double back = 0;
    const auto [end, error] = std::from_chars(read.data(), read.data() + read.size(), back);
    // The equality is meant to be exact, without a tolerance: 0.0400000000 cut to 0.04 reads back
    // as the same double and is accepted. A longer number that was rounded fails, and keeps its
    // trailing zeros as a sign of the precision shown.
    if (error == std::errc() && end == read.data() + read.size() && back == std::fabs(v)) {
      digits_text = s;
      exact = true;
    }
  }
  std::string body = "<mn>" + digits_text + "</mn>";
  // The power of ten gets its own typographic minus and the absolute exponent, so −5 appears as
  // 10⁻⁵ with the same minus as the rest of the formula.
  if (!plain)
    body += "<mo>·</mo><msup><mn>10</mn><mn>" + std::string(exponent < 0 ? "−" : "") +
            std::to_string(std::abs(exponent)) + "</mn></msup>";
  const std::string open =
      std::string("<mrow class=\"n\"") + (exact ? " data-exact=\"1\"" : "") + ">";
  // The sign comes from v itself because the digits were made from its absolute value. Zero has
  // already returned, so a set sign bit here means a negative number.
  if (!std::signbit(v)) return open + body + "</mrow>";
  // Inside a formula a negative number may follow an operator: brackets give "5 − (−3)" and not
  // two signs in a row. A result stands alone after "=" and goes without them.
  if (parens) return open + "<mo>(</mo><mo>−</mo>" + body + "<mo>)</mo></mrow>";
  return open + "<mo>−</mo>" + body + "</mrow>";
}

// A number put into a formula, and a step's result.
M num(double v, int digits = kInputDigits) {
  // May be shortened and takes brackets when negative. The fit passes kSumDigits in place of the
  // default.
  return number(v, digits, true, true);
}
// Not shortened and not bracketed, so a result of exactly 100 reads 100.000, with its six digits
// in view.
M result_number(double v) {
  return number(v, kResultDigits, false, false);
}

// One step as the functions below fill it, by position in braces: moving a field here would
// silently shift the texts of the steps, many of which are strings of the same type. The tail has
// defaults, so a step without a report form ends at its symbol.
struct Step {
  std::string title;           // what the step finds
  M formula;                   // the formula, its left side included
  M numbers;                   // the right side with the numbers put in
  // Printed as given. put() does not evaluate the formula, so formula, numbers and result agree
  // only if the function that writes the step keeps them matched to the library's calculation.
  double result;               // the calculation's value
  std::string unit;            // "м/с", "" for none
  std::string symbol;          // HTML: "V<sub>i</sub>"
  // Plain text, which put() escapes; the title, the unit and the symbol are inserted as markup and
  // may hold tags.
  std::string in_report = "";  // the report's form of the result, "" if it has none
  // Shown in words beside the report's number and repeated in a data attribute. It has an effect
  // only together with in_report.
  std::string scale = "";      // what the report's number is of the result: "1e8" for d·10⁸
  bool by_hand = true;         // false for the long sums, which an exercise shows worked
};

// The steps of a section being written, for worked_steps(): the steps so far and where the text
// after the last one starts. Steps are numbered in the order of the page.
struct Collector {
  // Null while an ordinary page is written. When set, put() copies its steps here as well, and
  // worked_section() leaves the sensitivity out.
  std::vector<WorkedStep>* steps = nullptr;
  // An offset into the string being built, so it is valid only for the one output string that the
  // section is written to.
  std::size_t mark = 0;
  // Counts whether or not steps are collected, which gives a step the same id in the page and in
  // the collected list for the same result and followed regime.
  int count = 0;
};
// put() reaches this without an argument, so the step functions need not pass it along. Being per
// thread, it lets pages be written on several threads without mixing their numbering.
thread_local Collector collector;

// The power of ten of the last digit `digits` significant digits of v show: 145.766 -> -3.
int last_digit_power(double v, int digits) {
  // Zero and undefined values have no leading digit to count from, so a fixed place is returned:
  // −6 for six digits.
  if (!std::isfinite(v) || v == 0) return -digits;
  std::string t;
  text::put_scientific(t, v, digits + 7);
  // The exponent is the place of the first digit, and the last one lies digits − 1 places lower:
  // 145.766 has exponent 2, and 2 − 5 = −3, the thousandths.
  return std::stoi(t.substr(t.find('E') + 1)) - (digits - 1);
}

// Appends one step as title, formula, numbers and result, and optionally the report's form. The
// page text is written first and then cut out of the output for the collector, so the collected
// step is the same markup as on the page.
void put(std::string& out, const Step& s) {
  const std::string id = "s" + std::to_string(++collector.count);
  // Marks where this step begins: what lies between the collector's mark and here is the prose
  // before it, what follows is the step itself.
  const std::size_t start = out.size();
  out += "<div class=\"step\" id=\"" + id + "\">\n<p class=\"what\">" + s.title +
         "</p>\n<p class=\"eq\">";
  out += "<math class=\"formula\" display=\"inline\">" + s.formula + "</math>";
  out +=
      "<span class=\"eqs\">=</span><math class=\"sub\" display=\"inline\">" + s.numbers + "</math>";
  out += "<span class=\"eqs\">=</span><math class=\"res\" display=\"inline\">" +
         result_number(s.result) + "</math>";
  if (!s.unit.empty()) out += " " + s.unit;
  out += " <span class=\"sym\">(" + s.symbol + ")</span>";
  if (!s.in_report.empty()) {
    out += said(" <span class=\"report\">в отчете") +
           (s.scale.empty() ? std::string() : " (×" + s.scale + ")") + ": <b class=\"rep\"" +
           (s.scale.empty() ? std::string() : " data-scale=\"" + s.scale + "\"") + ">" +
           xml_text(s.in_report) + "</b></span>";
  }
  out += "</p>\n</div>\n";
  if (collector.steps != nullptr) {
    WorkedStep w;
    w.id = id;
    // Headings, introductions and notes since the previous step travel with this one. Nothing
    // appended to the page may therefore remove or rewrite text before the mark.
    w.before = out.substr(collector.mark, start - collector.mark);
    w.whole = out.substr(start);
    w.title = s.title;
    w.formula = s.formula;
    w.numbers = s.numbers;
    w.unit = s.unit;
    w.symbol = s.symbol;
    w.result = s.result;
    w.last_digit = last_digit_power(s.result, kResultDigits);
    w.by_hand = s.by_hand;
    collector.steps->push_back(std::move(w));
    // Moved past the finished step, so the next one's leading text starts after it and no text is
    // taken twice.
    collector.mark = out.size();
  }
}

// A step that an exercise shows worked: a long sum, the fit, the level search.
void put_worked(std::string& out, Step s) {
  // The step is taken by value, so the flag changes only this copy. On the page itself the step
  // looks like the others; by_hand matters to the collected list.
  s.by_hand = false;
  put(out, s);
}

// Notes have no id and no number. A collector picks them up as the text before the step that
// follows, which is how explanations reach an exercise.
void note(std::string& out, const std::string& html) {
  out += "<p class=\"worked-note\">" + html + "</p>\n";
}

// ---- the sensitivity of the life ---------------------------------------------------------

// Two sides of a ±1 % pair are "smooth" when their changes per per cent agree in sign and the
// larger is at most this many times the smaller. A smooth life bends little over 2 %: a life
// proportional to x^-p has the ratio of its sides about 1 + 0.01·(p + 1), so 1.25 holds for
// every exponent the model's answers reach, while the ground-air-ground level's steps of 0.0005
// leave sides apart by a third and more.
constexpr double kSidesFactor = 1.25;

// What the pair of runs says about an answer. It decides the wording of its list line, its place
// in the order and whether it gets a bar, so a new value needs handling in shape_name() and in the
// section.
enum class Shape { kSmooth, kSteps, kJump, kUndefined };

// Filled by sensitivities() for one real-valued answer. The field pointer lets a single loop
// change each answer in turn without naming it.
struct Sensitivity {
  std::string symbol;
  std::string name;  // the answer in words, as the dialogue names its subject
  double gustlife::Answers::*field = nullptr;
  double percent = 0;  // relative change of TRES, %, for +1% of the answer (central difference)
  double gain = 0;     // ... of the answer changed by 1% the way that lengthens the life
  // Index 0 is the run 1% down, index 1 the run 1% up. NaN stays where a run gave no life, and it
  // carries through to percent and to the shape.
  double side[2] = {NAN, NAN};  // the change of TRES, %, of the run 1% down and 1% up
  Shape shape = Shape::kSmooth;
  std::string jump;  // the discrete choice that changed: "число режимов 12 → 5 при +1 %"
};

// What the model chose discretely in a run and a run beside it does differently, in words ("" for
// the same choices): the number of regimes, or the turbulence band of a regime.
std::string discrete_change(const gustlife::Result& base, const gustlife::Result& m) {
  // The count is compared first because the loop below pairs regimes by index. With different
  // counts, regime j of one run is another part of the flight in the other, and a band difference
  // would mean nothing.
  if (m.KJ != base.KJ) return said("число режимов ") + integer(base.KJ) + " → " + integer(m.KJ);
  for (std::size_t j = 0; j < base.regimes.size(); ++j) {
    // The loop returns at the first regime that changed band: one difference is enough to show
    // that the two runs used different models.
    const int b0 = turbulence_band(base.regimes[j].H), b1 = turbulence_band(m.regimes[j].H);
    if (b0 != b1)
      return said("высотная зона порывов режима ") + integer(static_cast<long>(j + 1)) + " " +
             integer(b0) + " → " + integer(b1);
  }
  return "";
}

// Runs the whole calculation twice for each real answer and returns the list in display order. It
// divides by r.TRES, so the flight must have a life; sensitivity_section() returns early when the
// ground-air-ground cycle is undefined.
std::vector<Sensitivity> sensitivities(const gustlife::Result& r) {
  std::vector<Sensitivity> out;
  for (const gustlife::RealAnswer& a : gustlife::kRealAnswers) {
    Sensitivity x;
    x.symbol = a.symbol;
    x.name = lang::tr(a.subject, a.symbol);
    x.field = a.field;
    out.push_back(x);
  }
  // Central differences: the answer 1% down and 1% up, half the difference of the lives; each
  // side kept, and the model's discrete choices of each run compared with this flight's.
  for (Sensitivity& x : out) {
    double life[2] = {NAN, NAN};
    for (int k = 0; k < 2; ++k) {
      // A fresh copy for each run, so the other answers keep their values and changes do not pile
      // up.
      gustlife::Answers a = r.answers;
      // The change is relative, so an answer of zero stays zero in both runs and its life does not
      // move.
      a.*x.field = a.*x.field * (k == 0 ? 0.99 : 1.01);
      const gustlife::Result m = gustlife::calculate(a);
      // A run that was not computed leaves NaN in life, which makes percent NaN and ends in
      // kUndefined below. Its discrete choices are not compared, as there is no complete result to
      // read.
      if (m.computed()) {
        life[k] = m.TRES;
        const std::string change = discrete_change(r, m);
        // The run 1% down goes first, so if both runs changed the model the text names the lower
        // one's change.
        if (!change.empty() && x.jump.empty())
          x.jump = change + said(" при ") + (k == 0 ? "−1 %" : "+1 %");
      }
      x.side[k] = (life[k] - r.TRES) / r.TRES * 100;
    }
    // With a life of 1000, and 1045 and 960 for the runs down and up, percent is (960 − 1045) /
    // 2000 · 100 = −4.25.
    x.percent = (life[1] - life[0]) / (2 * r.TRES) * 100;
    // The sign of percent tells which of the two lives is longer, so gain is measured from the
    // longer one: 1045 against 1000 gives 4.5. It can still be zero or negative when neither run
    // beats the flight.
    x.gain = ((x.percent < 0 ? life[0] : life[1]) - r.TRES) / r.TRES * 100;
    // per per cent of the answer upwards: the down side's change turned round
    const double down = -x.side[0], up = x.side[1];
    // Tested before the jump: if one run has no life there is no difference to report, even when
    // the other run changed its model.
    if (!std::isfinite(x.percent)) {
      x.shape = Shape::kUndefined;
    } else if (!x.jump.empty()) {
      x.shape = Shape::kJump;
    } else if (down == 0 && up == 0) {
      // No change on either side counts as smooth. Left to the branch below, two zeros would be
      // classed as steps.
      x.shape = Shape::kSmooth;
    } else {
      const double lo = std::min(std::fabs(down), std::fabs(up));
      const double hi = std::max(std::fabs(down), std::fabs(up));
      // Lives changed by +0.30 % and −0.22 % give down = −0.30 and up = −0.22: the signs agree,
      // but 0.30 is more than 1.25 · 0.22 = 0.275, so the answer is marked as steps. One side at
      // zero counts as apart too.
      const bool apart = (down < 0) != (up < 0) || down == 0 || up == 0 || hi > kSidesFactor * lo;
      x.shape = apart ? Shape::kSteps : Shape::kSmooth;
    }
  }
  // The ranked ones by size, then those whose runs changed the model, in the answers' order.
  std::stable_sort(out.begin(), out.end(), [](const Sensitivity& a, const Sensitivity& b) {
    const bool ja = a.shape == Shape::kJump, jb = b.shape == Shape::kJump;
    // If just one of the two is a jump, a goes first exactly when b is the jump.
    if (ja != jb) return jb;
    // Two jumps count as equal, and the stable sort then leaves them in the order of the answers.
    if (ja) return false;
    // An undefined change ranks as −1, below a change of zero. Comparing NaN directly would give
    // the sort an inconsistent order.
    const double x = std::isfinite(a.percent) ? std::fabs(a.percent) : -1;
    const double y = std::isfinite(b.percent) ? std::fabs(b.percent) : -1;
    return x > y;
  });
  return out;
}

// A signed percentage with the typographic minus: "+1.12 %", "−3.89 %".
std::string percent(double p) {
  if (!std::isfinite(p)) return said("н/о");
  std::string t = fixed(std::fabs(p), 2);
  // A change too small for two decimals loses its sign, so 0.004 is shown as "0.00 %" and not as a
  // rise.
  if (t == "0.00") return t + " %";
  return (p > 0 ? "+" : "−") + t + " %";
}

// "−1 %: +0.30 %, +1 %: −0.22 %": the change of the life of each run.
std::string both_sides(const Sensitivity& x) {
  return said("при −1 % ресурс ") + percent(x.side[0]) + said(", при +1 % ") + percent(x.side[1]);
}

// The value of data-shape in the list. These are fixed identifiers, apart from the translated
// labels the reader sees.
const char* shape_name(Shape s) {
  switch (s) {
    case Shape::kSmooth:
      return "smooth";
    case Shape::kSteps:
      return "steps";
    case Shape::kJump:
      return "jump";
    case Shape::kUndefined:
      break;
  }
  return "undefined";
}

void sensitivity_section(std::string& out, const gustlife::Result& r) {
  out += said("<h3>Что изменить, чтобы ресурс вырос</h3>\n");
  // Without a ground-air-ground level there is no life to divide by, so the section ends after its
  // heading and a note, before the extra runs are made.
  if (r.gag_undefined) {
    note(out, said("Ресурс не определен, поэтому и его чувствительность к ответам не определена."));
    return;
  }
  const std::vector<Sensitivity> all = sensitivities(r);
  out +=
      said(
          "<p>Относительное изменение ресурса Tres при увеличении ответа на 1 %: два расчета на "
          "ответ, с ответом на 1 % меньше и на 1 % больше, и половина разности их ресурсов, "
          "деленная на ресурс; столбцы диаграммы — это число. Строка говорит, как изменить ответ, "
          "чтобы ресурс вырос, и на сколько он вырастет: это ресурс того из двух расчетов, что "
          "изменил ответ в выгодную сторону. Ответы меняются по одному, остальные прежние: так, "
          "больший взлетный вес при том же напряжении Sn1 дает меньшие приращения перегрузки от "
          "тех же порывов. Материал (признак) — целое число и здесь не меняется.</p>\n"
          "<p>Метки строк: <b>плавно</b> — оба расчета меняют ресурс в одну сторону и почти "
          "одинаково (больший из двух сдвигов не больше чем в ") +
      fixed(kSidesFactor, 2) +
      said(
          " раза меньшего), число надежно; <b>ступенями</b> — сдвиги расходятся по знаку или "
          "больше "
          "чем в ") +
      fixed(kSidesFactor, 2) +
      said(" раза: ресурс здесь меняется ступенями (уровень цикла ЗВЗ ищется с шагом ") +
      fixed(model().level_step, 4) +
      said(
          "), и строка дает оба сдвига; <b>скачок</b> — расчет рядом выбрал другую модель (другое "
          "число режимов или другую высотную зону порывов): это граница модели, а не "
          "чувствительность, и такие ответы стоят после остальных и на диаграмме не показаны.</p>\n"
          "<ul class=\"sens\">\n");
  for (const Sensitivity& x : all) {
    std::string line;
    if (x.shape == Shape::kUndefined) {
      line = said("не определено: соседний расчет вне области или без ресурса");
    } else if (x.shape == Shape::kJump) {
      line = said("<span class=\"mark\">скачок</span>: ") + x.jump + "; " + both_sides(x);
    } else {
      // A smooth answer gets its label alone, since one number describes both sides. For steps the
      // two changes are spelled out, because their mean hides how far apart they are.
      line = x.shape == Shape::kSmooth
                 ? std::string(said("<span class=\"mark\">плавно</span>"))
                 : said("<span class=\"mark\">ступенями</span>: ") + both_sides(x);
      // All three must be zero. percent alone can vanish when both runs shift the life equally in
      // the same direction, which is a change and is worded by the next branches.
      if (x.percent == 0 && x.side[0] == 0 && x.side[1] == 0) {
        line += said("; ресурс не меняется");
      } else if (!(x.gain > 0)) {
        // gain belongs to the longer of the two lives, so if it is not positive neither direction
        // helps. That is why this may speak of both directions after one comparison.
        line += said("; изменение на 1 % в любую сторону ресурс не удлиняет");
      } else {
        const bool smaller = x.percent < 0;  // a smaller answer lengthens the life
        line += std::string("; ") + (smaller ? said("на 1 % меньше") : said("на 1 % больше")) +
                said(" — ресурс вырастет на ") + fixed(x.gain, 2) + " %";
      }
    }
    // The attributes keep six decimals of each side, where the visible text rounds to two.
    out += "<li id=\"sens-" + std::string(x.symbol) + "\" data-shape=\"" + shape_name(x.shape) +
           "\" data-minus=\"" + fixed(x.side[0], 6) + "\" data-plus=\"" + fixed(x.side[1], 6) +
           "\"><b>" + x.symbol + "</b> (" + x.name + "): ";
    // A jump gets no percentage here: the difference of two runs with different models is no
    // slope. Its line shows the two sides instead.
    if (x.shape != Shape::kJump)
      out += "<span class=\"pct\">" + percent(x.percent) + said("</span> Tres на +1 %; ");
    out += line + ".</li>\n";
  }
  out += "</ul>\n";
  // The bar chart: one bar per ranked answer, sorted by size, to the right for a longer life.
  std::vector<Sensitivity> ranked;
  // Filtering keeps the sorted order, so the bars stand in the same sequence as the list lines.
  for (const Sensitivity& x : all)
    if (x.shape != Shape::kJump) ranked.push_back(x);
  double top = 0;
  for (const Sensitivity& x : ranked)
    if (std::isfinite(x.percent)) top = std::max(top, std::fabs(x.percent));
  // If no ranked answer moves the life, the scale would divide by zero; 1 gives bars of no length
  // instead.
  if (top == 0) top = 1;
  // The width is 90 + 2 · 260 + 80 = 690 and the zero line lies at 350. The height grows by 20 for
  // each bar, with 40 over for the margins and the caption.
  const int bar_h = 20, label_w = 90, half_w = 260, width = label_w + 2 * half_w + 80;
  const int height = bar_h * static_cast<int>(ranked.size()) + 40;
  const int zero = label_w + half_w;
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" class=\"sens-chart\" viewBox=\"0 0 " +
         std::to_string(width) + " " + std::to_string(height) +
         said("\" role=\"img\" aria-label=\"Чувствительность ресурса к ответам\">\n");
  out += "<line x1=\"" + std::to_string(zero) + "\" y1=\"10\" x2=\"" + std::to_string(zero) +
         "\" y2=\"" + std::to_string(height - 24) + "\" stroke=\"#444\"/>\n";
  int y = 12;
  for (const Sensitivity& x : ranked) {
    // An undefined change is drawn as zero but labelled from x.percent below, so the label still
    // says it is undefined.
    const double p = std::isfinite(x.percent) ? x.percent : 0;
    // the longest bar leaves room for its label inside the half
    const int w = static_cast<int>(std::lround(std::fabs(p) / top * (half_w - 70)));
    // An SVG rectangle grows to the right from x, so a negative bar has to start its own width to
    // the left of zero.
    const int x0 = p < 0 ? zero - w : zero;
    out += "<text x=\"" + std::to_string(label_w - 6) + "\" y=\"" + std::to_string(y + 14) +
           "\" text-anchor=\"end\" font-size=\"13\">" + x.symbol + "</text>";
    // At least one unit wide, so that a change of zero still leaves a visible mark on its row.
    out += "<rect x=\"" + std::to_string(x0) + "\" y=\"" + std::to_string(y + 2) + "\" width=\"" +
           std::to_string(std::max(w, 1)) + "\" height=\"" + std::to_string(bar_h - 4) +
           "\" fill=\"" + (p < 0 ? "#d62728" : "#2ca02c") + "\"" +
           (x.shape == Shape::kSteps ? " fill-opacity=\"0.45\"" : "") + "/>";
    // The label sits beyond the outer end of the bar, four units off, and is anchored on the side
    // facing it so that the text runs away from the bar.
    const int tx = p < 0 ? x0 - 4 : x0 + w + 4;
    out += "<text x=\"" + std::to_string(tx) + "\" y=\"" + std::to_string(y + 14) +
           "\" font-size=\"12\" text-anchor=\"" + (p < 0 ? "end" : "start") + "\">" +
           xml_text(percent(x.percent)) + (x.shape == Shape::kSteps ? said(" (ступенями)") : "") +
           "</text>\n";
    y += bar_h;
  }
  out += "<text x=\"" + std::to_string(zero) + "\" y=\"" + std::to_string(height - 6) +
         said(
             "\" font-size=\"12\" text-anchor=\"middle\">изменение Tres, % на +1 % ответа (влево — "
             "ресурс падает, вправо — растет)</text>\n</svg>\n");
}

// ---- the steps -------------------------------------------------------------------------------

// The upper boundary of turbulence band b (1..5), km.
double band_top(int b) {
  // b counts from 1 and the array from 0. Zero would wrap to a huge index, so callers treat the
  // ground separately, as tau_of_descent() does with its lower height.
  return model().band_tops[static_cast<std::size_t>(b - 1)];
}

// "2 (3–5 км)": the turbulence band and its altitudes by the band boundaries; the top band has
// no upper limit.
std::string band_text(int band) {
  const int bands = static_cast<int>(model().band_tops.size());
  // The last entry of band_tops is not printed as a limit. With boundaries 3, 5, 7, 9 and 12, band
  // 1 is up to 3 km, band 2 is 3–5 km and band 5 is above 9 km.
  const std::string limits =
      band == 1       ? said("до ") + fixed(band_top(1), 0) + said(" км")
      : band == bands ? said("выше ") + fixed(band_top(bands - 1), 0) + said(" км")
                      : fixed(band_top(band - 1), 0) + "–" + fixed(band_top(band), 0) + said(" км");
  return std::to_string(band) + " (" + limits + ")";
}

// The band boundaries, "3, 5, 7, 9, 12".
std::string boundaries() {
  std::string out;
  for (std::size_t i = 0; i < model().band_tops.size(); ++i)
    out += (i > 0 ? ", " : "") + fixed(model().band_tops[i], 0);
  return out;
}

// ---- the middle time τ of a regime ---------------------------------------------------------
//
// From the answers and the band boundaries the profile cuts at. The profile's laws: the climb
// altitude H_к·(t/t_наб)^A, the descent linear in time (its exponent B is 1); the working times
// the profile keeps to itself (t_K, Δt) are the library's, as the profile evaluates them.

// The profile of 12 regimes: the m-th of KE regimes of equal time in its phase.
void tau_of_equal_regimes(std::string& out, const Answers& a, const WorkedProfile& p, int j,
                          double TAU) {
  // With KE = 4, regime j = 6 gives m = 5 % 4 + 1 = 2 and phase 5 / 4 = 1: the second regime of
  // the cruise. Its middle is t_наб + 1.5 · t_кр / 4.
  const int m = (j - 1) % p.KE + 1;
  const int phase = (j - 1) / p.KE;  // 0 climb, 1 cruise, 2 descent
  const M ke = mn(integer(p.KE));
  const M mj = mo("(") + mn(integer(m)) + kMinus + mn("0.5") + mo(")");
  // The formula is written with j itself, less the regimes of the earlier phases, while the
  // numbers show the finished m. Both have the same value: 6 − 4 = 2 in the example.
  const M index = phase == 0   ? mi("j")
                  : phase == 1 ? mi("j") + kMinus + ke
                               : mi("j") + kMinus + mn(integer(2L * p.KE));
  const M k = mo("(") + index + kMinus + mn("0.5") + mo(")");
  M formula = mi("τ") + mo("=");
  M numbers;
  // τ counts from take-off, so the whole climb is added for cruise and descent, and the whole
  // cruise as well for descent.
  if (phase >= 1) {
    formula += sub("t", said("наб")) + kPlus;
    numbers += num(a.TNAB) + kPlus;
  }
  if (phase == 2) {
    formula += sub("t", said("кр")) + kPlus;
    numbers += num(a.TKR) + kPlus;
  }
  const std::string phase_symbol = phase == 0 ? said("наб") : phase == 1 ? said("кр") : said("сн");
  const double span = phase == 0 ? a.TNAB : phase == 1 ? a.TKR : a.TCN;
  formula += k + kTimes + frac(sub("t", phase_symbol), ke);
  numbers += mj + kTimes + frac(num(span), ke);
  put(out, {said("Середина режима: ") + integer(m) + said("-й из ") + integer(p.KE) +
                said(" равных по времени режимов ") +
                (phase == 0   ? said("набора")
                 : phase == 1 ? said("крейсерского полета")
                              : said("снижения")),
            formula, numbers, TAU, said("ч"), "τ"});
}

// A climb regime of the split profile: between the moments the climb passes the boundaries
// below and above it (the ground for the first).
void tau_of_climb(std::string& out, const Answers& a, const WorkedProfile& p, int j, double TAU) {
  // The climb law H_к·(t/t_наб)^A solved for time gives the exponent 1/A: height h is passed at
  // t_наб·(h/H_к)^(1/A). The middle is half the sum of two such moments, hence t_наб/2 in front.
  const M inverse_a = mn("1") + mo("/") + num(p.A);
  M formula = mi("τ") + mo("=") + frac(sub("t", said("наб")), mn("2")) + kTimes;
  M numbers = frac(num(a.TNAB), mn("2")) + kTimes;
  const M upper = power(paren(frac(sub("h", "j"), sub("H", said("к")))), inverse_a);
  const M upper_n = power(paren(frac(num(band_top(j)), num(a.HC))), inverse_a);
  // The first regime starts on the ground at time zero, so its lower moment drops out. It is also
  // the case in which band_top(j − 1) must not be asked for.
  if (j == 1) {
    formula += upper;
    numbers += upper_n;
  } else {
    formula +=
        paren(power(paren(frac(sub("h", "j−1"), sub("H", said("к")))), inverse_a) + kPlus + upper);
    numbers +=
        paren(power(paren(frac(num(band_top(j - 1)), num(a.HC))), inverse_a) + kPlus + upper_n);
  }
  put(out,
      {said("Середина режима набора: между моментами, когда набор проходит ") +
           (j == 1 ? std::string(said("землю"))
                   : said("границу h<sub>j−1</sub> = ") + fixed(band_top(j - 1), 0) + said(" км")) +
           said(" и границу h<sub>j</sub> = ") + fixed(band_top(j), 0) +
           said(" км (момент высоты h: t<sub>наб</sub>·(h/H<sub>к</sub>)<sup>1/A</sup>)"),
       formula, numbers, TAU, said("ч"), "τ"});
}

// The moment t_K the climb passes the top boundary crossed h_K, from which the cruise starts.
void top_of_climb_step(std::string& out, const Answers& a, const WorkedProfile& p) {
  // The climb law solved for time at h_K. The cruise step that follows puts this value in as a
  // number, so this one has to come before it.
  put(out, {said("Выход наверх: набор проходит верхнюю пересеченную границу h<sub>K</sub> = ") +
                fixed(p.HK, 0) + said(" км"),
            sub("t", "K") + mo("=") + sub("t", said("наб")) + kTimes +
                power(paren(frac(sub("h", "K"), sub("H", said("к")))), mn("1") + mo("/") + mi("A")),
            num(a.TNAB) + kTimes +
                power(paren(frac(num(p.HK), num(a.HC))), mn("1") + mo("/") + num(p.A)),
            p.TK, said("ч"), "t<sub>K</sub>"});
}

// The time Δt the descent takes from H_к down to h_K, after which the descent's regimes start.
void descent_gap_step(std::string& out, const Answers& a, const WorkedProfile& p) {
  // The descent loses height evenly, so the time to h_K is the share of height lost: from 10 km to
  // 9 km in a descent of 0.5 h, Δt = 0.5 · (1 − 9/10) = 0.05 h.
  put(out, {said("Снижение от H<sub>к</sub> до h<sub>K</sub> (оно линейно по времени)"),
            mi("Δt") + mo("=") + sub("t", said("сн")) + kTimes +
                paren(mn("1") + kMinus + frac(sub("h", "K"), sub("H", said("к")))),
            num(a.TCN) + kTimes + paren(mn("1") + kMinus + frac(num(p.HK), num(a.HC))), p.DTCN,
            said("ч"), "Δt"});
}

// A cruise regime of the split profile: the m-th third of the time above h_K.
void tau_of_cruise(std::string& out, const Answers& a, const WorkedProfile& p, int j, double TAU) {
  // m runs from 1 to 3, after the KNAB climb regimes. The time divided by three consists of the
  // rest of the climb after t_K, the cruise proper, and Δt of the descent.
  const int m = j - p.KNAB;
  put(out, {said("Середина крейсерского режима: время выше h<sub>K</sub>, от t<sub>K</sub> до "
                 "спуска ниже h<sub>K</sub>, делится на 3 равные части"),
            mi("τ") + mo("=") + sub("t", "K") + kPlus +
                frac(paren(mi("m") + kMinus + mn("0.5")), mn("3")) + kTimes +
                paren(sub("t", said("наб")) + kMinus + sub("t", "K") + kPlus + mi("Δt") + kPlus +
                      sub("t", said("кр"))),
            num(p.TK) + kPlus + frac(paren(mn(integer(m)) + kMinus + mn("0.5")), mn("3")) + kTimes +
                paren(num(a.TNAB) + kMinus + num(p.TK) + kPlus + num(p.DTCN) + kPlus + num(a.TKR)),
            TAU, said("ч"), "τ"});
  // The formula shows m as a letter and the numbers show its value, so the note ties the two
  // together.
  note(out, said("Здесь m = ") + integer(m) + said(" — номер крейсерского режима."));
}

// A descent regime of the split profile: the middle of its stretch between two boundaries (the
// ground for the last), the descent below h_K being linear in time.
void tau_of_descent(std::string& out, const Answers& a, const WorkedProfile& p, int j, double TAU) {
  const int K = p.KNAB;
  // With K = 3 the descent regimes are j = 7, 8 and 9, which gives i = 1, 2 and 3.
  const int i = j - K - 3;  // the descent's step, from the top
  // For K = 3 and boundaries 3, 5 and 7 km, i = 1 lies between 7 and 5, i = 2 between 5 and 3, and
  // i = 3 between 3 and the ground.
  const double hi = band_top(K - i + 1);
  const double lo = K - i >= 1 ? band_top(K - i) : 0;
  // Below h_K the height falls linearly, so the middle of the time is also the middle of the
  // height. The share of the remaining descent gone by then is 1 − (h_в + h_н)/(2h_K).
  put(out,
      {said("Середина режима снижения: снижение от h<sub>K</sub> линейно по времени, режим — "
            "между высотами h<sub>в</sub> = ") +
           fixed(hi, 0) + said(" и h<sub>н</sub> = ") + fixed(lo, 0) + said(" км"),
       mi("τ") + mo("=") + sub("t", said("наб")) + kPlus + sub("t", said("кр")) + kPlus + mi("Δt") +
           kPlus + paren(sub("t", said("сн")) + kMinus + mi("Δt")) + kTimes +
           paren(mn("1") + kMinus +
                 frac(sub("h", said("в")) + kPlus + sub("h", said("н")),
                      mn("2") + kTimes + sub("h", "K"))),
       num(a.TNAB) + kPlus + num(a.TKR) + kPlus + num(p.DTCN) + kPlus +
           paren(num(a.TCN) + kMinus + num(p.DTCN)) + kTimes +
           paren(mn("1") + kMinus + frac(num(hi) + kPlus + num(lo), mn("2") + kTimes + num(p.HK))),
       TAU, said("ч"), "τ"});
}

// The steps to regime j's middle time: of the profile of 12 regimes, or of the split profile's
// climb, cruise (t_K and Δt first) or descent (Δt first: its middle time does not use t_K).
void tau_steps(std::string& out, const Result& r, const WorkedProfile& p, int j) {
  const Answers& a = r.answers;
  // The result of the last τ step is the regime's own TAU from the calculation; the branches below
  // only choose which derivation to show for it.
  const double TAU = r.regimes[static_cast<std::size_t>(j - 1)].TAU;
  const int K = p.KNAB;
  if (!p.split) {
    tau_of_equal_regimes(out, a, p, j, TAU);
  } else if (j <= K) {
    // The split profile numbers K climb regimes, then three of cruise, then the descent; the two
    // comparisons with K depend on that order.
    tau_of_climb(out, a, p, j, TAU);
  } else if (j <= K + 3) {
    // t_K and Δt both enter the cruise formula, so their steps are written before it.
    top_of_climb_step(out, a, p);
    descent_gap_step(out, a, p);
    tau_of_cruise(out, a, p, j, TAU);
  } else {
    descent_gap_step(out, a, p);
    tau_of_descent(out, a, p, j, TAU);
  }
}

// Writes section 1 for regime j, counted from 1: how the flight is cut, then τ, then weight,
// altitude and speed. The later values are formulas in τ, so tau_steps() has to come first.
void profile_steps(std::string& out, const gustlife::Result& r, const WorkedProfile& s, int j,
                   bool most) {
  const gustlife::Answers& a = r.answers;
  const gustlife::Regime& g = r.regimes[static_cast<std::size_t>(j - 1)];
  const bool low = !s.split;
  // The profile that is not split has four regimes of climb and four of cruise. The split one has
  // a climb regime for each boundary crossed and three of cruise; the descent is what remains of
  // KJ.
  const int climb = low ? 4 : s.KNAB;
  const int cruise = low ? 4 : 3;
  out += said("<p>Полет разрезан на <b>") + integer(r.KJ) + said("</b> режимов: ") +
         integer(climb) + said(" набора, ") + integer(cruise) + said(" крейсерских, ") +
         integer(r.KJ - climb - cruise) + said(" снижения. ") +
         (low ? said("Крейсерская высота не выше ") + fixed(band_top(1), 0) +
                    said(" км: каждая фаза делится на ") + integer(s.KE) +
                    said(" равных по времени режима.")
              : said("Набор и снижение режутся на границах высотных зон ") + boundaries() +
                    said(" км (по режиму на зону), полет выше последней пересеченной границы — 3 "
                         "крейсерских режима.")) +
         said(" Высота, скорость и вес режима берутся в середине его времени τ.</p>\n");
  out += std::string(most ? said("<p>Наиболее повреждающий режим") : said("<p>Режим")) +
         " — <b>j = " + integer(j) + "</b> (" +
         (j <= climb            ? said("набор")
          : j <= climb + cruise ? said("крейсерский полет")
                                : said("снижение")) +
         ").</p>\n";
  tau_steps(out, r, s, j);
  const double TTP = s.TTP;
  // With 100 t at take-off, 60 t at the end and 4 h of flight, τ = 1 h gives 100 − 40/4 · 1 = 90
  // t.
  put(out,
      {said("Вес в середине режима: линейно от взлетного до минимального за время полета"),
       sub("G", "j") + mo("=") + sub("G", "0") + kMinus +
           frac(sub("G", "0") + kMinus + sub("G", said("к")), sub("T", said("п"))) + kTimes +
           mi("τ"),
       num(a.GO0) + kMinus + frac(num(a.GO0) + kMinus + num(a.GOK), num(TTP)) + kTimes + num(g.TAU),
       g.GO, said("т"), "GO<sub>j</sub>", fixed(g.GO, 2)});
  // Altitude and speed depend on the phase. Climb and descent get a step for each, while in cruise
  // both are constant and a note is enough.
  if (j <= climb) {
    put(out, {said("Высота на наборе: закон набора с показателем A = ") + fixed(s.A, 2),
              sub("H", "j") + mo("=") + sub("H", said("к")) + kTimes +
                  power(paren(frac(mi("τ"), sub("t", said("наб")))), mi("A")),
              num(a.HC) + kTimes + power(paren(frac(num(g.TAU), num(a.TNAB))), num(s.A)), g.H,
              said("км"), "H<sub>j</sub>", fixed(g.H, 1)});
    // The speed that the climb ends at differs between the profiles: the cruise speed for 12
    // regimes, VNABM for the split one. The title names the same choice.
    const double top = low ? a.VC : s.VNABM;
    put(out,
        {said("Скорость на наборе: от 0.63·Vк на взлете линейно до ") +
             std::string(low ? said("Vк") : said("0.9·Vк")) + said(" в конце набора"),
         sub("V", "j") + mo("=") + sub("V", said("взл")) + kPlus +
             frac(sub("V", said("н")) + kMinus + sub("V", said("взл")), sub("t", said("наб"))) +
             kTimes + mi("τ"),
         num(s.VNAB) + kPlus + frac(num(top) + kMinus + num(s.VNAB), num(a.TNAB)) + kTimes +
             num(g.TAU),
         g.VO, said("км/ч"), "VO<sub>j</sub>", fixed(g.VO, 0)});
  } else if (j > climb + cruise) {
    // The time in the bracket is counted from the start of the descent. Halfway down from 900 km/h
    // to 540 km/h the speed is 900 − 360 · 0.5 = 720 km/h.
    put(out, {said("Скорость на снижении: от Vк линейно до 0.6·Vк при посадке"),
              sub("V", "j") + mo("=") + sub("V", said("к")) + kMinus +
                  frac(sub("V", said("к")) + kMinus + sub("V", said("пос")), sub("t", said("сн"))) +
                  kTimes +
                  paren(mi("τ") + kMinus + sub("t", said("наб")) + kMinus + sub("t", said("кр"))),
              num(a.VC) + kMinus + frac(num(a.VC) + kMinus + num(s.VCN), num(a.TCN)) + kTimes +
                  paren(num(g.TAU) + kMinus + num(a.TNAB) + kMinus + num(a.TKR)),
              g.VO, said("км/ч"), "VO<sub>j</sub>", fixed(g.VO, 0)});
    // The altitude at the regime's middle time on the descent's law, linear in time: from H_к
    // (12 regimes) or from the top boundary crossed h_K, reached Δt after the descent starts.
    if (low) {
      put(out,
          {said("Высота в середине режима снижения: снижение от H<sub>к</sub> линейно по "
                "времени, так что это высота на середине участка снижения, который проходит "
                "режим (не середина высотной зоны)"),
           sub("H", "j") + mo("=") + sub("H", said("к")) + kTimes +
               paren(mn("1") + kMinus +
                     frac(mi("τ") + kMinus + sub("t", said("наб")) + kMinus + sub("t", said("кр")),
                          sub("t", said("сн")))),
           num(a.HC) + kTimes +
               paren(mn("1") + kMinus +
                     frac(num(g.TAU) + kMinus + num(a.TNAB) + kMinus + num(a.TKR), num(a.TCN))),
           g.H, said("км"), "H<sub>j</sub>", fixed(g.H, 1)});
    } else {
      // The line starts at h_K, Δt after the descent begins, so Δt is taken from both the elapsed
      // time and the duration. At the moment h_K is passed the fraction is 0, at landing it is 1.
      const double HK = s.HK;
      const double DTCN = s.DTCN;
      put(out, {said("Высота в середине режима снижения: ниже h<sub>K</sub> = ") + fixed(HK, 0) +
                    said(" км снижение линейно по времени (оно начинается через Δt = ") +
                    fixed(DTCN, 6) +
                    said(" ч после начала снижения), так что это высота на середине участка "
                         "снижения, который проходит режим (не середина высотной зоны)"),
                sub("H", "j") + mo("=") + sub("h", "K") + kTimes +
                    paren(mn("1") + kMinus +
                          frac(mi("τ") + kMinus + sub("t", said("наб")) + kMinus +
                                   sub("t", said("кр")) + kMinus + mi("Δt"),
                               sub("t", said("сн")) + kMinus + mi("Δt"))),
                num(HK) + kTimes +
                    paren(mn("1") + kMinus +
                          frac(num(g.TAU) + kMinus + num(a.TNAB) + kMinus + num(a.TKR) + kMinus +
                                   num(DTCN),
                               num(a.TCN) + kMinus + num(DTCN))),
                g.H, said("км"), "H<sub>j</sub>", fixed(g.H, 1)});
    }
  } else {
    note(out, said("Крейсерский режим: высота H<sub>j</sub> = Hк = ") + fixed(g.H, 1) +
                  said(" км, скорость Vк = ") + fixed(g.VO, 0) + said(" км/ч."));
  }
}

// Section 2: from the altitude, speed and weight of regime c.j to the load increment scale c_n.
// Density, V, V_i, G, λ and K_д follow in the order in which later steps use them.
void regime_steps(std::string& out, const gustlife::Result& r, const WorkedRegime& c) {
  const gustlife::Answers& a = r.answers;
  const gustlife::Regime& g = r.regimes[static_cast<std::size_t>(c.j - 1)];
  // At or above the last table point there is no interval to interpolate in, so a note gives the
  // density. It is not a step, and the numbers of the steps after it are one lower than otherwise.
  if (c.above_table) {
    note(out, said("Плотность на высоте ") + fixed(g.H, 3) +
                  said(" км не ниже верхней точки таблицы: ρ = ") + fixed(g.R, 4) +
                  said(" кгс·с²/м⁴."));
  } else {
    // Written as the lower point's density less the slope times the height above it. Density falls
    // with height, so the fraction is positive and the minus lowers the result.
    put(out,
        {said("Плотность воздуха: линейная интерполяция таблицы плотности, принятой в расчете (по "
              "высотам до 18 км; она близка к стандартной атмосфере, но не везде совпадает с "
              "ней), между ") +
             fixed(c.height_below, 1) + said(" и ") + fixed(c.height_above, 1) + said(" км"),
         mi("ρ") + mo("=") + sub("ρ", "k") + kMinus +
             frac(sub("ρ", "k") + kMinus + sub("ρ", "k+1"),
                  sub("H", "k+1") + kMinus + sub("H", "k")) +
             kTimes + paren(sub("H", "j") + kMinus + sub("H", "k")),
         num(c.density_below) + kMinus +
             frac(num(c.density_below) + kMinus + num(c.density_above),
                  num(c.height_above) + kMinus + num(c.height_below)) +
             kTimes + paren(num(g.H) + kMinus + num(c.height_below)),
         g.R, said("кгс·с²/м⁴"), "ρ<sub>j</sub>"});
  }
  // 900 km/h divided by 3.6 is 250 m/s. The steps for V_i, W and c_n work in m/s, while the
  // profile keeps km/h.
  put(out, {said("Истинная скорость в м/с"),
            mi("V") + mo("=") + frac(sub("V", "j"), mn(decimal(model().kmh_per_ms))),
            frac(num(g.VO), mn(decimal(model().kmh_per_ms))), c.V, said("м/с"), "V"});
  // The factor is the root of the density ratio: at a quarter of ρ₀ the equivalent speed is half
  // the true speed.
  put(out,
      {said("Эквивалентная скорость: приведение к плотности у земли ρ₀ = ") + fixed(c.RO0, 3),
       sub("V", "i") + mo("=") + root(frac(mi("ρ"), sub("ρ", "0"))) + kTimes + mi("V"),
       root(frac(num(g.R), num(c.RO0))) + kTimes + num(c.V), g.VI, said("м/с"), "V<sub>i</sub>"});
  // The profile keeps weights in tonnes, but λ and the load formulas need kgf, to match the
  // density in kgf·s²/m⁴.
  put(out, {said("Вес в кгс"),
            mi("G") + mo("=") + mn(decimal(model().kgf_per_tonne)) + kTimes + sub("G", "j"),
            mn(decimal(model().kgf_per_tonne)) + kTimes + num(g.GO), c.G, said("кгс"), "G"});
  put(out,
      {said("Параметр массы (разгрузки) λ: отношение подъемной силы воздуха к удельной нагрузке "
            "на крыло; 30 — постоянная метода в м²/с², с которой λ безразмерен при ρ в кгс·с²/м⁴ "
            "и G/S<sub>кр</sub> в кгс/м² (S<sub>кр</sub> — площадь крыла)"),
       mi("λ") + mo("=") +
           frac(sub("C", "y") + kTimes + mi("ρ") + kTimes + mn(decimal(model().lift_constant)),
                mn("2") + kTimes + mi("G") + mo("/") + sub("S", said("кр"))),
       frac(num(a.CYA) + kTimes + num(g.R) + kTimes + mn(decimal(model().lift_constant)),
            mn("2") + kTimes + num(c.G) + mo("/") + num(a.SKR)),
       c.LAM, "", "λ"});
  // λ comes from the step before and is used twice, in the exponent and in the divisor, so it must
  // not be zero.
  put(out, {said("Коэффициент ослабления порыва"),
            sub("K", said("д")) + mo("=") +
                frac(paren(mn("1") + kMinus + fn("exp", mo("−") + mi("λ"))) + kTimes +
                         mn(decimal(model().alleviation_max)),
                     mi("λ")),
            frac(paren(mn("1") + kMinus + fn("exp", mo("−") + num(c.LAM))) + kTimes +
                     mn(decimal(model().alleviation_max)),
                 num(c.LAM)),
            c.KD, "", said("K<sub>д</sub>")});
  // φ and W₀ belong to the turbulence band and are not derived on the page. The note has to stand
  // before the c_n step, which uses W₀, and the later step for the cycles uses φ.
  note(out, said("Режим в высотной зоне ") + band_text(c.band) + said(": порывов на км φ = ") +
                fixed(c.FO, 5) + said(", масштаб скорости порыва W<sub>0</sub> = ") +
                fixed(c.C, 4) + said(" м/с (доля порывов быстрее W равна exp(−W/C))."));
  // The increment is proportional to the gust speed, so putting in the scale W₀ gives the scale of
  // the increments. cell_steps() turns the same relation round to find W.
  put(out,
      {said("Приращение перегрузки от порыва скорости W<sub>0</sub> (масштаб приращений режима)"),
       sub("c", "n") + mo("=") +
           frac(sub("C", "y") + kTimes + sub("V", "i") + kTimes + sub("ρ", "0") + kTimes +
                    sub("K", said("д")) + kTimes + sub("W", "0"),
                mn("2") + kTimes + mi("G") + mo("/") + sub("S", said("кр"))),
       frac(num(a.CYA) + kTimes + num(g.VI) + kTimes + num(c.RO0) + kTimes + num(c.KD) + kTimes +
                num(c.C),
            mn("2") + kTimes + num(c.G) + mo("/") + num(a.SKR)),
       g.CNJ, "", "CN<sub>j</sub>"});
}

// The branch of the S-N curve for the stress `SE` (MPa) and the cycles it gives.
void cycles_step(std::string& out, const gustlife::Result& r, double SE, double NFF,
                 const std::string& what) {
  // The curve works in units of 10 MPa and the stresses of the page are in MPa, hence the tenth
  // here and the inner fraction in the step below.
  const double S = SE / 10;
  // A stress equal to S_p takes the lower branch. The choice does not alter N there, since S_p/S =
  // 1 gives the knee's cycles for either exponent.
  const bool above = S > r.SP;
  note(out, said("S = S<sub>э</sub>/10 = ") + fixed(S, 4) + (above ? " &gt; " : " ≤ ") +
                "S<sub>p</sub> = " + fixed(r.SP, 4) + said(" (10 МПа): ") +
                (above ? said("выше излома, показатель кривой m = ") + fixed(r.M, 2)
                       : said("ниже излома, показатель ") + integer(model().knee_exponent)) +
                ".");
  const M exponent = above ? num(r.M) : mn(integer(model().knee_exponent));
  // An empty element that carries the comparison in its attributes, with ten decimals, so the
  // branch can be read without parsing the translated note above.
  out += "<div class=\"branch\" data-S=\"" + fixed(S, 10) + "\" data-SP=\"" + fixed(r.SP, 10) +
         "\" data-branch=\"" + (above ? "above" : "below") + "\"></div>\n";
  put(out,
      {said("Число циклов до разрушения ") + what,
       mi("N") + mo("=") + mn(knee_text()) + kTimes +
           power(paren(frac(sub("S", "p"), mi("S"))),
                 above ? mi("m") : mn(integer(model().knee_exponent))),
       mn(knee_text()) + kTimes + power(paren(frac(num(r.SP), frac(num(SE), mn("10")))), exponent),
       NFF, said("циклов"), "N"});
}

// Section 4's inputs start here, with one cell followed from its load class to its damage. g is
// looked up from w.j while K_д, c_n and the weight come from c, so c and w must describe the same
// regime.
void cell_steps(std::string& out, const gustlife::Result& r, const WorkedRegime& c,
                const WorkedCell& w, bool most) {
  const int i = w.i, j = w.j;
  const gustlife::Answers& a = r.answers;
  // Classes and regimes count from 1 on the page and from 0 in the matrices. The class is the
  // first index and the regime the second.
  const auto I = static_cast<std::size_t>(i - 1), J = static_cast<std::size_t>(j - 1);
  const gustlife::Regime& g = r.regimes[J];
  out += std::string(most ? said("<p>Наиболее повреждающая клетка") : said("<p>Клетка")) +
         said(" — класс <b>i = ") + integer(i) + said("</b> режима <b>j = ") + integer(j) + "</b>" +
         (r.DPR == g.MDC
              ? std::string(said(" (того же режима)."))
              : std::string(said(". Это другой режим: его числа найдены так же, как в разделах 1 и "
                                 "2 для режима ")) +
                    said("выше, и стоят в таблице «Режимы типового полета»: вес в середине режима "
                         "G<sub>j</sub> = ") +
                    fixed(g.GO, 6) + said(" т (G = 1000·G<sub>j</sub> = ") + fixed(c.G, 3) +
                    said(" кгс), путь L<sub>j</sub> = ") + fixed(g.L, 3) +
                    said(" км (время режима, умноженное на скорость V<sub>j</sub> = ") +
                    fixed(g.VO, 3) + said(" км/ч), K<sub>д</sub> = ") + fixed(c.KD, 6) +
                    ", c<sub>n</sub> = " + fixed(c.CN, 6) + ", V<sub>i</sub> = " + fixed(g.VI, 3) +
                    said(" м/с.")) +
         "</p>\n";
  const double NYT = r.MNY[I];
  // The third class has its centre at 0.04 · (3 − 0.5) = 0.10.
  put(out, {said("Центр класса приращений перегрузки (ширина класса 0.04)"),
            mi("Δn") + mo("=") + mn(decimal(c.DNY)) + kTimes + paren(mi("i") + kMinus + mn("0.5")),
            mn(decimal(c.DNY)) + kTimes + paren(mn(integer(i)) + kMinus + mn("0.5")), NYT, "", "Δn",
            fixed(NYT, 2)});
  // The formula of c_n solved for the gust speed. Both are linear, so W is also W₀ · Δn/c_n, which
  // is a quick check of the two steps against each other.
  put(out,
      {said("Скорость порыва, дающая это приращение"),
       mi("W") + mo("=") +
           frac(mn("2") + kTimes + mi("Δn") + kTimes + mi("G") + mo("/") + sub("S", said("кр")),
                sub("C", "y") + kTimes + sub("V", "i") + kTimes + sub("ρ", "0") + kTimes +
                    sub("K", said("д"))),
       frac(mn("2") + kTimes + num(NYT) + kTimes + num(c.G) + mo("/") + num(a.SKR),
            num(a.CYA) + kTimes + num(g.VI) + kTimes + num(c.RO0) + kTimes + num(c.KD)),
       w.W, said("м/с"), "W"});
  // The work fields of the cell, as the damage stage evaluates them.
  const double DG = w.DG, S2 = w.S2, S3 = w.S3;
  put(out,
      {said("Доля взлетного веса"),
       mi("g") + mo("=") +
           frac(mi("G"), mn(decimal(model().kgf_per_tonne)) + kTimes + sub("G", "0")),
       frac(num(c.G), mn(decimal(model().kgf_per_tonne)) + kTimes + num(a.GO0)), DG, "", "DG"});
  // For Δn = 0.1, S₁ = 100 MPa and g = 0.9 this gives 1.1 · 100 · 0.9 = 99 MPa, and the minimum
  // below gives 0.9 · 100 · 0.9 = 81 MPa.
  put(out, {said("Наибольшее напряжение цикла"),
            sub("S", "max") + mo("=") + paren(mn("1") + kPlus + mi("Δn")) + kTimes + sub("S", "1") +
                kTimes + mi("g"),
            paren(mn("1") + kPlus + num(NYT)) + kTimes + num(a.SN1) + kTimes + num(DG), S2,
            said("МПа"), "S2"});
  put(out, {said("Наименьшее напряжение цикла"),
            sub("S", "min") + mo("=") + paren(mn("1") + kMinus + mi("Δn")) + kTimes +
                sub("S", "1") + kTimes + mi("g"),
            paren(mn("1") + kMinus + num(NYT)) + kTimes + num(a.SN1) + kTimes + num(DG), S3,
            said("МПа"), "S3"});
  const double SE = r.SE[I][J];
  // The formula does not apply to such a cycle, so no step is shown for it. SE is still read from
  // the result, and the life of the cell is worked out from it as usual.
  if (S2 < 0) {
    note(out, said("Цикл целиком в сжатии: эквивалентное напряжение принято 0.01 МПа."));
  } else {
    // From 99 and 81 MPa: the root of (99 − 81) · 99 = 1782 is about 42.2 MPa, or 4.22 in the
    // units of the curve.
    put(out,
        {said("Эквивалентное напряжение (приведение к отнулевому циклу)"),
         sub("S", said("э")) + mo("=") +
             root(paren(sub("S", "max") + kMinus + sub("S", "min")) + kTimes + sub("S", "max")),
         root(paren(num(S2) + kMinus + num(S3)) + kTimes + num(S2)), SE, said("МПа"),
         said("S<sub>э</sub>")});
  }
  // Finds S_p before cycles_step() compares with it. C and m belong to the material, and the
  // divisor K_эф brings the knee down to that of the element.
  put(out, {said("Напряжение излома кривой элемента (10 МПа)"),
            sub("S", "p") + mo("=") +
                frac(mn("3") + kTimes +
                         power(paren(frac(mi("C"), mn(knee_text()))), mn("1") + mo("/") + mi("m")),
                     sub("K", said("эф"))),
            frac(mn("3") + kTimes +
                     power(paren(frac(num(r.CFL), mn(knee_text()))), mn("1") + mo("/") + num(r.M)),
                 num(a.KEF)),
            r.SP, said("10 МПа"), "S<sub>p</sub>"});
  cycles_step(out, r, SE, r.NFF[I][J], said("для этого цикла"));
  // With φ·L = 10 gusts and Δn = c_n = 0.1, the class gets e⁻¹ · (10/0.1) · 0.04, about 1.47
  // cycles in a flight.
  put(out, {said("Число циклов класса за полет: производная доли exp(−Δn/c<sub>n</sub>) на ширину "
                 "класса, умноженная на число порывов режима φ·L<sub>j</sub> (L<sub>j</sub> = ") +
                fixed(g.L, 3) + said(" км — путь режима: его время, умноженное на скорость)"),
            sub("n", "ij") + mo("=") + fn("exp", mo("−") + frac(mi("Δn"), sub("c", "n"))) + kTimes +
                frac(mi("φ") + kTimes + sub("L", "j"), sub("c", "n")) + kTimes + mn(decimal(c.DNY)),
            fn("exp", mo("−") + frac(num(NYT), num(c.CN))) + kTimes +
                frac(num(c.FO) + kTimes + num(g.L), num(c.CN)) + kTimes + mn(decimal(c.DNY)),
            r.DN[I][J], said("циклов за полет"), "DN"});
  // The result is the damage itself, while the report prints it multiplied by 10⁸; the last field
  // states that factor so the two numbers can be compared.
  put(out, {said("Повреждение клетки за полет (линейное суммирование)"),
            sub("d", "ij") + mo("=") + frac(sub("n", "ij"), mi("N")),
            frac(num(r.DN[I][J]), num(r.NFF[I][J])), r.D[I][J], "", "d[i,j]",
            fixed(w.damage_shown, 1), "1e8"});
}

void total_steps(std::string& out, const gustlife::Result& r) {
  M sum;
  // One term for each regime, in flight order. The page shows the regime totals and not the cells,
  // which would be far too many for one formula.
  std::vector<M> terms;
  for (int j = 1; j <= r.KJ; ++j)
    terms.push_back(num(r.regimes[static_cast<std::size_t>(j - 1)].MDC));
  sum = mi("dc") + mo("=") + "<munder><mo>∑</mo><mi>j</mi></munder>" + sub("d", "j");
  // Four terms to a row make three rows for 12 regimes. The report's form has 12 digits, more than
  // the result beside it.
  put_worked(out, {said("Повреждение за полет от порывов: сумма повреждений режимов d<sub>j</sub> "
                        "(каждое — сумма ") +
                       integer(static_cast<long>(r.MNY.size())) + said(" клеток своего режима)"),
                   sum, rows_of(terms, 4), r.DC, "", "dc", sci(r.DC, 12)});
}

void fit_steps(std::string& out, const gustlife::Result& r, const WorkedFit& sums) {
  out +=
      said("<p>Кривая превышений: все ") + integer(static_cast<long>(r.curve.size())) +
      said(
          " клеток (Δn, число циклов) по возрастанию Δn, для каждой точки — число циклов в ней и "
          "выше (N<sub>k</sub>); ") +
      integer(r.KIJ) +
      said(
          " точек до среза округления образуют прямую ln N = ln F<sub>o</sub> − Δn/c по методу "
          "наименьших квадратов.</p>\n");
  // Without a fitted line there is no c or F_o to show, so the section stops here. The later
  // sections do not take numbers from the fit and are still written.
  if (r.fit_undefined) {
    note(out, said("Закон превышения не определен (меньше двух точек, нулевое число циклов или "
                   "одинаковые Δn)."));
    return;
  }
  // The sums of the fit, in the order of the curve, as the fit forms them.
  const double A1 = sums.sum_xy, A2 = sums.sum_y, A3 = sums.sum_x, A4 = sums.sum_xx;
  note(out, said("Суммы по n = ") + integer(r.KIJ) +
                said(" точкам, x = Δn, y = ln N: Σxy, Σy, Σx, Σx² — в формуле ниже."));
  const M n = mn(integer(r.KIJ));
  // For a falling line both differences are negative and c comes out positive. The points (0, 2)
  // and (1, 1) give (1/2 − 1) / (1 − 3/2) = 1, the inverse of the slope −1 with its sign turned.
  put_worked(out, {said("Параметр c закона превышения: обратный наклон прямой"),
                   mi("c") + mo("=") +
                       frac(frac(mi("Σx") + kTimes + mi("Σx"), mi("n")) + kMinus + mi("Σx²"),
                            mi("Σxy") + kMinus + frac(mi("Σx") + kTimes + mi("Σy"), mi("n"))),
                   frac(frac(num(A3, kSumDigits) + kTimes + num(A3, kSumDigits), n) + kMinus +
                            num(A4, kSumDigits),
                        num(A1, kSumDigits) + kMinus +
                            frac(num(A3, kSumDigits) + kTimes + num(A2, kSumDigits), n)),
                   r.C1, "", "c", fixed(r.C1, 3)});
  // The line's value at Δn = 0, taken back from the logarithm: for the same two points exp(3/2 +
  // 1/(1 · 2)) = e², which agrees with y = 2 at x = 0.
  put_worked(out, {said("Число превышений нулевого уровня за полет"),
                   sub("F", "o") + mo("=") +
                       fn("exp", frac(mi("Σy"), mi("n")) + kPlus +
                                     frac(mi("Σx"), mi("c") + kTimes + mi("n"))),
                   fn("exp", frac(num(A2, kSumDigits), n) + kPlus +
                                 frac(num(A3, kSumDigits), num(r.C1, kSumDigits) + kTimes + n)),
                   r.FO1, said("циклов за полет"), "F<sub>o</sub>", fixed(r.FO1, 2)});
}

void gag_steps(std::string& out, const gustlife::Result& r, const WorkedLevel& s) {
  const gustlife::Answers& a = r.answers;
  // The search ended without a level, so no stress, cycles or damage can follow. life_steps()
  // tests the same flag before it adds this damage.
  if (r.gag_undefined) {
    note(out, said("Уровень цикла ЗВЗ не найден: даже при Δn = ") + fixed(model().last_level, 4) +
                  said(" порывов за полет больше ") + fixed(model().gusts_max, 3) +
                  said(". "
                       "Цикл ЗВЗ, Dpol и ресурс не определены."));
    return;
  }
  // The pass that ended the search: its load factor is one step above the level it tested.
  const int pass = s.pass;
  // The level whose gust count met the threshold. The one used for the load factor is a step
  // higher, so keep s.tested and s.found apart.
  const double level = s.tested;
  M formula = mi("F") + paren(mi("Δn")) + mo("=") + "<munder><mo>∑</mo><mi>j</mi></munder>" +
              sub("φ", "j") + kTimes + sub("L", "j") + kTimes +
              fn("exp", mo("−") + frac(mi("Δn"), sub("c", "nj")));
  std::vector<M> terms;
  for (int j = 1; j <= r.KJ; ++j) {
    const gustlife::Regime& g = r.regimes[static_cast<std::size_t>(j - 1)];
    // A regime adds its number of gusts times the share that exceeds the level. φ, L and c_n
    // differ between regimes, so the sum cannot be reduced to one exponential.
    terms.push_back(num(g.FOJ) + kTimes + num(g.L) + kTimes +
                    fn("exp", mo("−") + frac(num(level), num(g.CNJ))));
  }
  note(out,
       said("Цикл ЗВЗ берется на перегрузке, которую порывы одного полета превышают в среднем не "
            "больше ") +
           fixed(model().gusts_max, 3) + said(" раза: ") + fixed(model().gusts_max, 3) +
           said(" — порог метода; при таком среднем числе превышений вероятность хотя бы одного "
                "за полет около половины (1 − e<sup>−") +
           fixed(model().gusts_max, 3) + said("</sup> ≈ 0.50). Поиск проверяет уровни Δn = 0, ") +
           fixed(model().level_step, 4) + ", " + fixed(2 * model().level_step, 4) +
           said(", ... и останавливается на первом, где порывов не больше "
                "порога."));
  // The total is worked out by gusts_above() at the tested level; the rows hold the same regimes'
  // terms, two to a row because each is long.
  put_worked(out, {said("Порывов за полет с приращением больше уровня Δn = ") + fixed(level, 4) +
                       said(", первого проверенного уровня (шаг ") + fixed(model().level_step, 4) +
                       said("), где их не больше ") + fixed(model().gusts_max, 3),
                   formula, rows_of(terms, 2), gusts_above(r, level), said("за полет"), "F"});
  // The first pass tests the level zero, which has none below it. Later passes show the level
  // before as well, as proof that the search could not stop sooner.
  if (pass > 1) {
    const double before = s.before;
    note(out, said("На уровень ниже, при Δn = ") + fixed(before, 4) + said(", порывов за полет ") +
                  fixed(gusts_above(r, before), 6) + " &gt; " + fixed(model().gusts_max, 3) +
                  said(": поиск шел дальше."));
  }
  const double found = s.found;
  // With a step of 0.0005, a tested level of 0.5000 gives 0.5005, and the next step makes that a
  // load factor of 1.5005.
  put(out,
      {said("Найденный уровень цикла ЗВЗ (он же на рисунке 5): на шаг выше проверенного"),
       sub("Δn", said("звз")) + mo("=") + mi("Δn") + kPlus + mn(fixed(model().level_step, 4)),
       num(level) + kPlus + mn(fixed(model().level_step, 4)), found, "", said("Δn<sub>звз</sub>")});
  put(out,
      {said("Перегрузка цикла ЗВЗ"),
       sub("n", said("звз")) + mo("=") + mn("1") + kPlus + sub("Δn", said("звз")),
       mn("1") + kPlus + num(found), r.NYZVZ, "", said("n<sub>y звз</sub>"), fixed(r.NYZVZ, 2)});
  put(out,
      {said("Наибольшее напряжение цикла ЗВЗ (в полете)"),
       sub("S", "max") + mo("=") + sub("n", said("звз")) + kTimes + sub("S", "1"),
       num(r.NYZVZ) + kTimes + num(a.SN1), r.SMAXZVZ, said("МПа"), "Szvzmax", fixed(r.SMAXZVZ, 1)});
  // On the ground the wing is loaded the other way, so the stress is negative. In the equivalent
  // stress below, subtracting it widens the cycle.
  put(out, {said("Наименьшее напряжение цикла ЗВЗ (на земле)"),
            sub("S", "min") + mo("=") + mo("−") + mn(decimal(model().ground_share)) + kTimes +
                sub("S", "1"),
            mo("−") + mn(decimal(model().ground_share)) + kTimes + num(a.SN1), r.SMINZVZ,
            said("МПа"), "Szvzmin", fixed(r.SMINZVZ, 1)});
  put(out, {said("Эквивалентное напряжение цикла ЗВЗ"),
            sub("S", said("э")) + mo("=") +
                root(paren(sub("S", "max") + kMinus + sub("S", "min")) + kTimes + sub("S", "max")),
            root(paren(num(r.SMAXZVZ) + kMinus + num(r.SMINZVZ)) + kTimes + num(r.SMAXZVZ)), s.SEE,
            said("МПа"), said("S<sub>э</sub>")});
  // Goes through the same two branches of the curve as the cell, with S_p already found in section
  // 3.
  cycles_step(out, r, s.SEE, s.NFF, said("для цикла ЗВЗ"));
  // The cycle happens once a flight, so its damage is 1/N, where a cell has its number of cycles
  // above the line.
  put(out, {said("Повреждение цикла ЗВЗ за полет (один цикл)"),
            mi("dzvz") + mo("=") + frac(mn("1"), mi("N")), frac(mn("1"), num(s.NFF)), r.DZVZ, "",
            "dzvz", sci(r.DZVZ, 12)});
}

void life_steps(std::string& out, const gustlife::Result& r) {
  const gustlife::Answers& a = r.answers;
  // Total damage and life need the ground-air-ground damage and are left out without it. The
  // design stress below depends only on the answers and a constant, so it is written either way.
  if (!r.gag_undefined) {
    put(out, {said("Повреждение за полет суммарное"),
              mi("Dpol") + mo("=") + mi("dc") + kPlus + mi("dzvz"), num(r.DC) + kPlus + num(r.DZVZ),
              r.DPOL, "", "Dpol", sci(r.DPOL, 12)});
    // The life is counted in flights: a damage of 2·10⁻⁵ a flight with a reliability factor of 5
    // gives 1/(10⁻⁴) = 10000.
    put(out, {said("Ресурс элемента"),
              sub("T", said("рес")) + mo("=") + frac(mn("1"), mi("Dpol") + kTimes + sub("η", "")),
              frac(mn("1"), num(r.DPOL) + kTimes + num(a.NNAD)), r.TRES, said("полетов"), "Tres",
              fixed(r.TRES, 0)});
  }
  put(out, {said("Директивное расчетное напряжение"),
            sub("S", said("дир")) + mo("=") + mn(decimal(model().design_factor)) + kTimes +
                sub("S", "1") + kTimes + sub("n", "y"),
            mn(decimal(model().design_factor)) + kTimes + num(a.SN1) + kTimes + num(a.NYEXP),
            r.SDIR, said("МПа"), said("Sдир"), fixed(r.SDIR, 1)});
}

}  // namespace

// Writes the ordinary section with the collector switched on and throws the page away, so the
// steps cannot drift from what the page shows. Text after the last step is not part of the list.
std::vector<WorkedStep> worked_steps(const gustlife::Result& r) {
  std::vector<WorkedStep> steps;
  collector = {&steps, 0, 0};
  (void)worked_section(r);
  // The collector points at a local vector. Clearing it before the return keeps the next page on
  // this thread from writing there, and lets that page have its sensitivity section again.
  collector = {};
  return steps;
}

std::string worked_section(const gustlife::Result& r, int follow) {
  // Numbering starts afresh, so the first step of a page is s1. The pointer to the steps is left
  // alone: worked_steps() has just set it, and the mark must match the new, empty string below.
  collector.count = 0;
  collector.mark = 0;
  std::string out = said("<section id=\"worked\">\n<h2>Ход расчета</h2>\n");
  out +=
      said(
          "<p>Каждый шаг — формула, та же формула с числами этого полета и результат. Числа "
          "расчета взяты с ") +
      integer(kInputDigits) + said(" значащими цифрами (суммы закона превышения — с ") +
      integer(kSumDigits) + said("), результаты — с ") + integer(kResultDigits) +
      said(
          "; число, записанное короче (ответы, постоянные расчета), точно такое. Рядом с "
          "результатом "
          "— число, как его печатает отчет.</p>\n"
          "<p class=\"legend\">Обозначения: G<sub>0</sub>, G<sub>к</sub> — взлетный и минимальный "
          "вес, G<sub>j</sub> — вес режима (т), G — он же в кгс; T<sub>п</sub> — время полета; "
          "S<sub>кр</sub> — площадь крыла; S<sub>1</sub> — напряжение при ny = 1; S — напряжение "
          "цикла в единицах 10 МПа (S<sub>э</sub>/10); C, m — постоянная и показатель кривой "
          "усталости материала; W — скорость порыва, W<sub>0</sub> — масштаб скорости порывов "
          "высотной зоны; φ — порывов на км высотной зоны; L<sub>j</sub> — путь режима; Δn — "
          "приращение перегрузки, c<sub>n</sub> — его масштаб в режиме; F<sub>o</sub> и c — число "
          "превышений нулевого уровня и параметр закона превышения, подобранного по всем клеткам; "
          "η — коэффициент надежности.</p>\n");
  // The values a Result does not keep, from the library.
  const Worked w = worked_values(r, follow);
  // Nothing can be followed without a computed result. The section is still closed properly, with
  // its introduction and no steps.
  if (!w.computed) return out + "</section>\n";
  const bool most = w.most;
  // The regime of sections 1 and 2. Section 3 takes w.cell_regime instead, because the followed
  // cell may lie in a different regime.
  const int JR = w.regime.j;

  out += said("<h3>1. Режимы типового полета</h3>\n");
  // The sections run in the order of the calculation: each uses numbers from those before it, and
  // the step ids follow this order, so moving a section renumbers the steps after it.
  profile_steps(out, r, w.profile, JR, most);
  out += said("<h3>2. Реакция самолета на порывы в режиме ") + integer(JR) + "</h3>\n";
  regime_steps(out, r, w.regime);
  out += most ? said("<h3>3. Повреждение наиболее повреждающей клетки</h3>\n")
              : said("<h3>3. Повреждение наиболее повреждающей клетки режима</h3>\n");
  cell_steps(out, r, w.cell_regime, w.cell, most);
  out += said("<h3>4. Повреждение за полет от порывов</h3>\n");
  total_steps(out, r);
  out += said("<h3>5. Кривая превышений и ее закон</h3>\n");
  fit_steps(out, r, w.fit);
  out += said("<h3>6. Цикл земля-воздух-земля</h3>\n");
  gag_steps(out, r, w.level);
  out += said("<h3>7. Ресурс и директивное напряжение</h3>\n");
  life_steps(out, r);
  // An exercise asks the steps only: the sensitivity's 26 more calculations are left out.
  if (collector.steps == nullptr) sensitivity_section(out, r);
  return out + "</section>\n";
}

}  // namespace gustlife::figures
