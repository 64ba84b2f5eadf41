// The report's lines, described once: every line's literal texts, fields, widths and decimals,
// and where each printed value lives in the record. The writer writes the report from it, and
// the check of reports handed in reads a report back by it, taking the half unit of each printed
// value from the decimals written here.
//
//   line(12), text("      Tres="), fixed("TRES", 6, 0, value<&CalcState::TRES>), ...
//     -> "      Tres= 17285 полетов        Sn1= 80.0 МПа      Sдир= 300.0 МПа"
//
// A line starts with line(section) (written once), regime_line(section) (once per regime,
// j = 1..KJ), window_line(section) (once per class of the damage window, i = IPN..IPK) or
// gap(section, n) (n lines of two blanks, the report's empty line); a run of items marked
// each_regime is repeated, together, for j = 1..KJ within its line. Texts are CP866. Where a label
// mixes alphabets the Latin letters are deliberate and must stay Latin: the first letter of
// "cкорость", the K of "Kэф=" and "Kоэффициент", the N of "Nнадежн=" and the S of "Sдир=".
#pragma once

#include <string>
#include <string_view>

#include "common/answer_fields.h"
#include "common/calc_state.h"
#include "output/encoding/cp866.h"
#include "output/report/authorship.h"

namespace gustlife::report {

// The value an item prints, read from the record for window class i and regime j.
using Get = double (*)(const CalcState& s, int i, int j);

struct Item {
  enum class Form {
    kLine,        // starts a line written once
    kRegimeLine,  // starts a line written for each regime
    kWindowLine,  // starts a line written for each class of the damage window
    kGap,         // `width` lines of two blanks
    kText,        // the literal `text`
    kBlanks,      // `width` blanks
    kField,       // the record's text `field`, as it is
    kFixed,       // `get` in the fixed form of `width` and `decimals`
    kSci,         // `get` in the scientific form of `width`
    kInteger,     // `get`, a whole number, in `width`
  };
  Form form = Form::kText;
  int section = 0;  // kLine..kGap: the report's section, 1..13
  std::string_view text;
  int width = 0;
  int decimals = 0;
  std::string_view symbol;  // the quantity: "TRES", "H", "SN1 (5:1)" for SN1 printed again
  Get get = nullptr;
  std::string CalcState::*field = nullptr;
  bool each_regime = false;
};

// A value of the record, of the regime j or of the window's class i.
template <auto M>
constexpr double value(const CalcState& s, int, int) {
  return s.*M;
}
template <auto M>
constexpr double of_regime(const CalcState& s, int, int j) {
  return (s.*M)[j];
}
template <auto M>
constexpr double of_class(const CalcState& s, int i, int) {
  return (s.*M)[i];
}
constexpr double regime_number(const CalcState&, int, int j) {
  return j;
}

// The damages as the report's tables show them, each product rounded to double as it is printed:
// 1e8 times the damage per flight of a cell D[i][j], and 1e7 times that of a regime MDC[j].
double cell_damage_shown(double D);
double regime_damage_shown(double MDC);
inline double cell_damage(const CalcState& s, int i, int j) {
  return cell_damage_shown(s.D[i][j]);
}
inline double regime_damage(const CalcState& s, int, int j) {
  return regime_damage_shown(s.MDC[j]);
}

namespace lines {

using Form = Item::Form;

constexpr Item start(Form f, int section, int n = 0) {
  Item i;
  i.form = f;
  i.section = section;
  i.width = n;
  return i;
}
constexpr Item line(int section) {
  return start(Form::kLine, section);
}
constexpr Item regime_line(int section) {
  return start(Form::kRegimeLine, section);
}
constexpr Item window_line(int section) {
  return start(Form::kWindowLine, section);
}
constexpr Item gap(int section, int n = 1) {
  return start(Form::kGap, section, n);
}
constexpr Item text(std::string_view t) {
  Item i;
  i.text = t;
  return i;
}
constexpr Item blanks(std::size_t n) {
  Item i;
  i.form = Form::kBlanks;
  i.width = static_cast<int>(n);
  return i;
}
constexpr Item field(std::string_view symbol, std::string CalcState::*f) {
  Item i;
  i.form = Form::kField;
  i.symbol = symbol;
  i.field = f;
  return i;
}
constexpr Item number(Form f, std::string_view symbol, int w, int d, Get get) {
  Item i;
  i.form = f;
  i.symbol = symbol;
  i.width = w;
  i.decimals = d;
  i.get = get;
  return i;
}
constexpr Item fixed(std::string_view symbol, int w, int d, Get get) {
  return number(Form::kFixed, symbol, w, d, get);
}
// An answer of the record, named by its symbol in the answers' table: field(&CalcState::NAME),
// answer<&CalcState::SKR>(4, 0).
constexpr Item field(std::string CalcState::*f) {
  return field(symbol_of(f), f);
}
template <double CalcState::*M>
constexpr Item answer(int w, int d) {
  return fixed(symbol_of(M), w, d, value<M>);
}
constexpr Item sci(std::string_view symbol, int w, Get get) {
  return number(Form::kSci, symbol, w, 0, get);
}
constexpr Item integer(std::string_view symbol, int w, Get get) {
  return number(Form::kInteger, symbol, w, 0, get);
}
constexpr Item each_regime(Item i) {
  i.each_regime = true;
  return i;
}

using S = CalcState;

// The thirteen sections, from the user's name to the authorship block: 81 + KJ + (IPK - IPN + 1)
// lines.
// clang-format off
inline constexpr Item kReport[] = {
    // 1: heading
    gap(1),
    line(1), blanks(2), field(&S::NAME),
    line(1), blanks(2), field(&S::DATE),
    gap(1, 3),
    line(1), text("               НАГРУЗКИ ПРИ ПОЛЕТЕ В ТУРБУЛЕНТНОЙ АТМОСФЕРЕ"_866),
    gap(1),
    line(1), text("            Перегрузки и усталостное повреждение крыла самолета  "_866),
    line(1), blanks(34), field(&S::TPS),
    gap(1, 3),
    line(1), text("                               Исходные данные"_866),
    gap(1),
    // 2: the input data
    line(2), text("Площадь крыла "_866), answer<&S::SKR>(4, 0), text(" м2"_866),
      text("    Производная Су по углу атаки   "_866), answer<&S::CYA>(5, 3),
      text(" 1/рад"_866),
    line(2), blanks(24),
    line(2), text("Взлетный вес "_866), answer<&S::GO0>(6, 2), text(" т"_866),
      text("    Минимальный вес в типовом полете  "_866), answer<&S::GOK>(6, 2),
      text(" т"_866),
    line(2), blanks(22),
    line(2), text("Высота       "_866), answer<&S::HC>(4, 1), text(" км"_866),
      text("     cкорость крейсерского полета   "_866), answer<&S::VC>(4, 0),
      text(" км/час"_866),
    line(2), blanks(9),
    line(2), text("Время  набора высоты,    крейсерского полета,   снижения    в часах"_866),
    line(2), blanks(11), answer<&S::TNAB>(4, 2), blanks(16),
      answer<&S::TKR>(4, 2), blanks(15), answer<&S::TCN>(4, 2),
    line(2), text("Кнад= "_866), answer<&S::NNAD>(4, 2), text("   Kэф= "_866),
      answer<&S::KEF>(4, 2), text("   Напряжение при ny=1 и взлетном весе   "_866),
      answer<&S::SN1>(4, 1), text(" МПа"_866),
    line(2), text("Эксплуатационная перегрузка  ny= "_866), answer<&S::NYEXP>(4, 2),
    gap(2, 2),
    // 3: the regimes
    line(3), text("                          Параметры режимов полета"_866),
    line(3), text("             j   Высота   Скорость   Вес     Путь     Время"_866),
    line(3), text("                   км      км/час     т       км       час"_866),
    regime_line(3), blanks(12), integer("j", 2, regime_number), fixed("H", 8, 1, of_regime<&S::H>),
      blanks(1), fixed("VO", 8, 0, of_regime<&S::VO>), blanks(1),
      fixed("GO", 8, 2, of_regime<&S::GO>), fixed("L", 8, 0, of_regime<&S::L>),
      fixed("TAU", 10, 2, of_regime<&S::TAU>),
    // 4: damage by gust speed and regime
    gap(4, 2),
    line(4), text("                    Нижняя панель крыла "_866),
    gap(4),
    line(4), text("   Повреждение за один полет для различных скоростей порывов"_866),
    line(4), text("                          и режимов полета"_866),
    line(4), text(" W                           d[i,j]*1e8"),
    line(4), text("м/сек                   "_866),
    window_line(4), fixed("W", 3, 1, of_class<&S::MW>), blanks(2),
      each_regime(fixed("d*1e8", 6, 1, cell_damage)), blanks(2),
    // 5: damage by regime
    gap(5, 2),
    line(5), text("          Повреждение за типовой полет по режимам полета"_866),
    gap(5),
    line(5), text("   j   "), each_regime(integer("j", 3, regime_number)), each_regime(blanks(3)),
      blanks(2),
    gap(5),
    line(5), text("dj*1e7"), each_regime(fixed("dj*1e7", 6, 1, regime_damage)), blanks(2),
    gap(5, 2),
    // 6: the most damaging gust
    line(6), text("     Максимально повреждающая скорость порыва для всех режимов полета"_866),
    line(6), text("                 и соответствующее приращение перегрузки"_866),
    line(6), blanks(22), fixed("WP", 5, 2, value<&S::WP>), text(" м/сек"_866), blanks(8),
      fixed("NYP", 6, 2, value<&S::NYP>),
    gap(6),
    // 7: the most damaging regime
    line(7), text("               Максимально повреждающий режим полета"_866),
    line(7), text(" высота    скорость полета     вес самолета   повреждение за режим"_866),
    line(7), fixed("HP", 5, 2, value<&S::HP>), text("км"_866), blanks(4),
      fixed("VP", 6, 0, value<&S::VP>), text(" км/час"_866), blanks(10),
      fixed("GP", 6, 2, value<&S::GP>), text("т"_866), blanks(9), sci("DPR", 11, value<&S::DPR>),
    gap(7, 2),
    // 8: the ground-air-ground cycle
    line(8), text("                       Параметры цикла ЗВЗ"_866),
    line(8), text("   перегрузка     максимальное и минимальное напряжения цикла"_866),
    line(8), blanks(4), fixed("NYZVZ", 6, 2, value<&S::NYZVZ>), blanks(8),
      fixed("SMAXZVZ", 6, 1, value<&S::SMAXZVZ>), text(" МПа"_866), blanks(7),
      fixed("SMINZVZ", 6, 1, value<&S::SMINZVZ>), text(" МПа"_866),
    gap(8),
    // 9: damage per flight
    line(9), text("                      Повреждение за полет "_866),
    line(9), text("       спектр              цикл ЗВЗ             суммарное"_866),
    line(9), text("   dc="), sci("DC", 12, value<&S::DC>), text("     dzvz="),
      sci("DZVZ", 12, value<&S::DZVZ>), text("    Dpol="), sci("DPOL", 12, value<&S::DPOL>),
    gap(9),
    // 10: the exceedance law
    line(10), text("Параметры интегрального превышения приращений перегрузок за один полет,"_866),
    line(10), text("дальность полета"_866),
    line(10), text("      c="), fixed("C1", 6, 3, value<&S::C1>), text("       Fo="),
      fixed("FO1", 6, 2, value<&S::FO1>), text("                  L="),
      fixed("LCUM", 5, 0, value<&S::LCUM>), text(" км"_866),
    gap(10),
    // 11: reliability
    line(11), text("Kоэффициент надежности, эффективный коэффициент концентрации напряжений"_866),
    line(11), text("                 Nнадежн="_866), fixed("NNAD (4:1)", 4, 1, value<&S::NNAD>),
      text("        Kэф="_866), fixed("KEF (5:2)", 5, 2, value<&S::KEF>),
    gap(11, 2),
    // 12: the life
    line(12), text("Ресурс элемента конструкции, напряжение в элементе при перегрузке ny=1,"_866),
    line(12), text("директивное расчетное напряжение, обеспечивающее при проектировании"_866),
    line(12), text("                         рассчитанный ресурс"_866),
    gap(12),
    line(12), text("      Tres="), fixed("TRES", 6, 0, value<&S::TRES>), text(" полетов"_866),
      text("        Sn1="), fixed("SN1 (5:1)", 5, 1, value<&S::SN1>), text(" МПа"_866),
      text("      Sдир= "_866), fixed("SDIR", 5, 1, value<&S::SDIR>), text(" МПа"_866),
    gap(12),
    // 13: authorship
    line(13), blanks(kAuthorshipWidth - kAuthorshipTexts[0].size()), text(kAuthorshipTexts[0]),
    line(13), blanks(kAuthorshipWidth - kAuthorshipTexts[1].size()), text(kAuthorshipTexts[1]),
    line(13), blanks(kAuthorshipWidth - kAuthorshipTexts[2].size()), text(kAuthorshipTexts[2]),
};

// The summary's ten lines (summary.h), written as the report's lines are; section 0: the summary
// is no part of the report.
inline constexpr Item kSummary[] = {
    line(0), blanks(10), text("НАГРУЗКИ ПРИ ПОЛЕТЕ В НЕСПОКОЙНОМ ВОЗДУХЕ"_866),
    line(0), blanks(1),
      text("Суммарное повреждение элемента с учетом наработки на профилях полета"_866),
    line(0), blanks(10), text("dc= "), sci("DC", 12, value<&S::DC>),
      blanks(6), text("Tres="), fixed("TRES", 6, 0, value<&S::TRES>),
      blanks(4), text("Sdir="), fixed("SDIR", 5, 2, value<&S::SDIR>),
      blanks(4), text("Sekv="), fixed("SEKV", 5, 2, value<&S::SEKV>),
    line(0), blanks(1),
      text("Повреждение от спектра маневренных нагрузок на профилях полета"_866),
    line(0), blanks(1), text("max и min напряжения  и перегрузка цикла ЗВЗ"_866),
    line(0), text("          Dpol           dzvz        Szvzmax   Szvzmin   nyzvz"),
    line(0), blanks(6), sci("DPOL", 12, value<&S::DPOL>),
      blanks(4), sci("DZVZ", 12, value<&S::DZVZ>),
      blanks(4), fixed("SMAXZVZ", 4, 2, value<&S::SMAXZVZ>),
      blanks(4), fixed("SMINZVZ", 4, 2, value<&S::SMINZVZ>),
      blanks(4), fixed("NYZVZ", 4, 3, value<&S::NYZVZ>),
    line(0),
      text("Параметры интегрального повторения приращ. перегрузок, коэффициент надежности"_866),
    line(0), blanks(6), text("c="), fixed("C1", 6, 3, value<&S::C1>),
      blanks(7), text("Fo="), fixed("FO1", 6, 2, value<&S::FO1>),
      blanks(21), text("Nnad="), answer<&S::NNAD>(4, 1),
    line(0), blanks(1),
};
// clang-format on

}  // namespace lines

using lines::kReport;
using lines::kSummary;

// True for the items that start a line (or a group of empty lines).
constexpr bool starts_line(const Item& i) {
  return i.form == Item::Form::kLine || i.form == Item::Form::kRegimeLine ||
         i.form == Item::Form::kWindowLine || i.form == Item::Form::kGap;
}

}  // namespace gustlife::report
