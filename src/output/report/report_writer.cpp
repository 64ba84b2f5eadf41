// The report: thirteen sections from the user's name to the authorship block.
//
// Every line is built item by item in the write forms and ended by CR LF. Where a label mixes
// alphabets the Latin letters are deliberate and must stay Latin: the first letter of "cкорость",
// the K of "Kэф=" and "Kоэффициент", the N of "Nнадежн=" and the S of "Sдир=".
#include "output/report/report_writer.h"

#include "common/ext.h"
#include "output/encoding/cp866.h"
#include "output/forms/text_line.h"
#include "output/report/authorship.h"

namespace gustlife::report {
namespace {

using text::Line;

// A section writes its lines into the sink; the record is only read.
struct Writer {
  const CalcState& s;
  io::LineSink& out;

  void line(const Line& l) { out.line(l.str()); }
  void line(std::string_view text) { out.line(text); }
  // A line of exactly two blanks, the report's empty line.
  void gap(int lines = 1) {
    for (int k = 0; k < lines; ++k) out.line("  ");
  }
};

void heading(Writer& w) {
  const CalcState& s = w.s;
  w.gap();
  w.line(Line().blanks(2).text(s.NAME));
  w.line(Line().blanks(2).text(s.DATE));
  w.gap(3);
  w.line("               НАГРУЗКИ ПРИ ПОЛЕТЕ В ТУРБУЛЕНТНОЙ АТМОСФЕРЕ"_866);
  w.gap();
  w.line("            Перегрузки и усталостное повреждение крыла самолета  "_866);
  w.line(Line().blanks(34).text(s.TPS));
  w.gap(3);
  w.line("                               Исходные данные"_866);
  w.gap();
}

void input_data(Writer& w) {
  const CalcState& s = w.s;
  w.line(Line()
             .text("Площадь крыла "_866)
             .fixed(s.SKR, 4, 0)
             .text(" м2"_866)
             .text("    Производная Су по углу атаки   "_866)
             .fixed(s.CYA, 5, 3)
             .text(" 1/рад"_866));
  w.line(Line().blanks(24));
  w.line(Line()
             .text("Взлетный вес "_866)
             .fixed(s.GO0, 6, 2)
             .text(" т"_866)
             .text("    Минимальный вес в типовом полете  "_866)
             .fixed(s.GOK, 6, 2)
             .text(" т"_866));
  w.line(Line().blanks(22));
  w.line(Line()
             .text("Высота       "_866)
             .fixed(s.HC, 4, 1)
             .text(" км"_866)
             .text("     cкорость крейсерского полета   "_866)
             .fixed(s.VC, 4, 0)
             .text(" км/час"_866));
  w.line(Line().blanks(9));
  w.line("Время  набора высоты,    крейсерского полета,   снижения    в часах"_866);
  w.line(Line()
             .blanks(11)
             .fixed(s.TNAB, 4, 2)
             .blanks(16)
             .fixed(s.TKR, 4, 2)
             .blanks(15)
             .fixed(s.TCN, 4, 2));
  w.line(Line()
             .text("Кнад= "_866)
             .fixed(s.NNAD, 4, 2)
             .text("   Kэф= "_866)
             .fixed(s.KEF, 4, 2)
             .text("   Напряжение при ny=1 и взлетном весе   "_866)
             .fixed(s.SN1, 4, 1)
             .text(" МПа"_866));
  w.line(Line().text("Эксплуатационная перегрузка  ny= "_866).fixed(s.NYEXP, 4, 2));
  w.gap(2);
}

void regimes(Writer& w) {
  const CalcState& s = w.s;
  w.line("                          Параметры режимов полета"_866);
  w.line("             j   Высота   Скорость   Вес     Путь     Время"_866);
  w.line("                   км      км/час     т       км       час"_866);
  for (int j = 1; j <= s.KJ; ++j)
    w.line(Line()
               .blanks(12)
               .integer(j, 2)
               .fixed(s.H[j], 8, 1)
               .blanks(1)
               .fixed(s.VO[j], 8, 0)
               .blanks(1)
               .fixed(s.GO[j], 8, 2)
               .fixed(s.L[j], 8, 0)
               .fixed(s.TAU[j], 10, 2));
}

void damage_by_gust_speed(Writer& w) {
  const CalcState& s = w.s;
  w.gap(2);
  w.line("                    Нижняя панель крыла "_866);
  w.gap();
  w.line("   Повреждение за один полет для различных скоростей порывов"_866);
  w.line("                          и режимов полета"_866);
  w.line(" W                           d[i,j]*1e8");
  w.line("м/сек                   "_866);
  for (int i = s.IPN; i <= s.IPK; ++i) {
    Line l;
    l.fixed(s.MW[i], 3, 1).blanks(2);
    for (int j = 1; j <= s.KJ; ++j) l.fixed(cell_damage_shown(s.D[i][j]), 6, 1);
    w.line(l.blanks(2));
  }
}

void damage_by_regime(Writer& w) {
  const CalcState& s = w.s;
  w.gap(2);
  w.line("          Повреждение за типовой полет по режимам полета"_866);
  w.gap();
  Line numbers;
  numbers.text("   j   ");
  for (int j = 1; j <= s.KJ; ++j) numbers.integer(j, 3).blanks(3);
  w.line(numbers.blanks(2));
  w.gap();
  Line damages;
  damages.text("dj*1e7");
  for (int j = 1; j <= s.KJ; ++j) {
    damages.fixed(regime_damage_shown(s.MDC[j]), 6, 1);
  }
  w.line(damages.blanks(2));
  w.gap(2);
}

void worst_gust(Writer& w) {
  const CalcState& s = w.s;
  w.line("     Максимально повреждающая скорость порыва для всех режимов полета"_866);
  w.line("                 и соответствующее приращение перегрузки"_866);
  w.line(Line().blanks(22).fixed(s.WP, 5, 2).text(" м/сек"_866).blanks(8).fixed(s.NYP, 6, 2));
  w.gap();
}

void worst_regime(Writer& w) {
  const CalcState& s = w.s;
  w.line("               Максимально повреждающий режим полета"_866);
  w.line(" высота    скорость полета     вес самолета   повреждение за режим"_866);
  w.line(Line()
             .fixed(s.HP, 5, 2)
             .text("км"_866)
             .blanks(4)
             .fixed(s.VP, 6, 0)
             .text(" км/час"_866)
             .blanks(10)
             .fixed(s.GP, 6, 2)
             .text("т"_866)
             .blanks(9)
             .sci(s.DPR, 11));
  w.gap(2);
}

void ground_air_ground(Writer& w) {
  const CalcState& s = w.s;
  w.line("                       Параметры цикла ЗВЗ"_866);
  w.line("   перегрузка     максимальное и минимальное напряжения цикла"_866);
  w.line(Line()
             .blanks(4)
             .fixed(s.NYZVZ, 6, 2)
             .blanks(8)
             .fixed(s.SMAXZVZ, 6, 1)
             .text(" МПа"_866)
             .blanks(7)
             .fixed(s.SMINZVZ, 6, 1)
             .text(" МПа"_866));
  w.gap();
}

void damage_per_flight(Writer& w) {
  const CalcState& s = w.s;
  w.line("                      Повреждение за полет "_866);
  w.line("       спектр              цикл ЗВЗ             суммарное"_866);
  w.line(Line()
             .text("   dc=")
             .sci(s.DC, 12)
             .text("     dzvz=")
             .sci(s.DZVZ, 12)
             .text("    Dpol=")
             .sci(s.DPOL, 12));
  w.gap();
}

void exceedance_law(Writer& w) {
  const CalcState& s = w.s;
  w.line("Параметры интегрального превышения приращений перегрузок за один полет,"_866);
  w.line("дальность полета"_866);
  w.line(Line()
             .text("      c=")
             .fixed(s.C1, 6, 3)
             .text("       Fo=")
             .fixed(s.FO1, 6, 2)
             .text("                  L=")
             .fixed(s.LCUM, 5, 0)
             .text(" км"_866));
  w.gap();
}

void reliability(Writer& w) {
  const CalcState& s = w.s;
  w.line("Kоэффициент надежности, эффективный коэффициент концентрации напряжений"_866);
  w.line(Line()
             .text("                 Nнадежн="_866)
             .fixed(s.NNAD, 4, 1)
             .text("        Kэф="_866)
             .fixed(s.KEF, 5, 2));
  w.gap(2);
}

void life(Writer& w) {
  const CalcState& s = w.s;
  w.line("Ресурс элемента конструкции, напряжение в элементе при перегрузке ny=1,"_866);
  w.line("директивное расчетное напряжение, обеспечивающее при проектировании"_866);
  w.line("                         рассчитанный ресурс"_866);
  w.gap();
  w.line(Line()
             .text("      Tres=")
             .fixed(s.TRES, 6, 0)
             .text(" полетов"_866)
             .text("        Sn1=")
             .fixed(s.SN1, 5, 1)
             .text(" МПа"_866)
             .text("      Sдир= "_866)
             .fixed(s.SDIR, 5, 1)
             .text(" МПа"_866));
  w.gap();
}

void authorship(Writer& w) {
  for (int k = 0; k < 3; ++k) w.line(authorship_line(k));
}

}  // namespace

double cell_damage_shown(double D) {
  return static_cast<double>(1e8L * X(D));
}

double regime_damage_shown(double MDC) {
  return static_cast<double>(X(MDC) * 1e7L);
}

void write(const CalcState& s, io::LineSink& out) {  // OUT2
  using Section = void (*)(Writer&);
  const Section sections[] = {heading,           input_data,     regimes,      damage_by_gust_speed,
                              damage_by_regime,  worst_gust,     worst_regime, ground_air_ground,
                              damage_per_flight, exceedance_law, reliability,  life,
                              authorship};
  Writer w{s, out};
  int k = 0;
  // Each section entered on the sink for the time of its lines, left also when a line fails.
  struct InSection {
    io::LineSink& out;
    InSection(io::LineSink& o, int k) : out(o) { out.enter_section(k); }
    ~InSection() { out.leave_section(); }
    InSection(const InSection&) = delete;
    InSection& operator=(const InSection&) = delete;
  };
  for (Section section : sections) {
    InSection in(out, ++k);
    section(w);
  }
}

}  // namespace gustlife::report
