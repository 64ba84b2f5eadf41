// The report file "kavrel.out": thirteen sections from the user's name to the authorship block.
//
// Every line is built item by item in the write forms and ended by CR LF. Where a label mixes
// alphabets the Latin letters are deliberate and must stay Latin: the first letter of "cкорость",
// the K of "Kэф=" and "Kоэффициент", the N of "Nнадежн=" and the S of "Sдир=".
#include "output/report_writer.h"

#include "common/ext.h"
#include "output/authorship.h"
#include "output/code_sites.h"
#include "output/cp866.h"
#include "output/report_io.h"
#include "output/run_error.h"
#include "output/text_line.h"

namespace {

// Hands the finished text of a built line to s.OUT. The sections reach the report through this
// function, its overload below and gap(), so none of them deals with the file itself.
void line(CalcState& s, const TextLine& l) {
  REPORT_LINE(s.OUT, l.str());
}
// Overload for texts that need no building. The bytes are passed on as they are, so a text with
// Cyrillic letters must already have gone through _866.
void line(CalcState& s, std::string_view text) {
  REPORT_LINE(s.OUT, text);
}
// A line of exactly two blanks, the report's empty line.
void gap(CalcState& s, int lines = 1) {
  // A count of zero or less writes nothing.
  for (int k = 0; k < lines; ++k) REPORT_LINE(s.OUT, "  ");
}

void heading(CalcState& s) {
  gap(s);
  line(s, TextLine().blanks(2).text(s.NAME));
  line(s, TextLine().blanks(2).text(s.DATE));
  gap(s, 3);
  line(s, "               НАГРУЗКИ ПРИ ПОЛЕТЕ В ТУРБУЛЕНТНОЙ АТМОСФЕРЕ"_866);
  gap(s);
  line(s, "            Перегрузки и усталостное повреждение крыла самолета  "_866);
  line(s, TextLine().blanks(34).text(s.TPS));
  gap(s, 3);
  line(s, "                               Исходные данные"_866);
  gap(s);
}

// Prints the inputs as the record holds them and computes nothing. NNAD, KEF and SN1 appear again
// in reliability() and life() with other widths or decimals, so a change of format here does not
// carry over to those sections.
void input_data(CalcState& s) {
  line(s, TextLine()
              .text("Площадь крыла "_866)
              .fixed(s.SKR, 4, 0)
              .text(" м2"_866)
              .text("    Производная Су по углу атаки   "_866)
              .fixed(s.CYA, 5, 3)
              .text(" 1/рад"_866));
  // This separator holds 24 blanks, and the two further down hold 22 and 9. Putting gap() in their
  // place would change the bytes of the report, since gap() writes two blanks.
  line(s, TextLine().blanks(24));
  line(s, TextLine()
              .text("Взлетный вес "_866)
              .fixed(s.GO0, 6, 2)
              .text(" т"_866)
              .text("    Минимальный вес в типовом полете  "_866)
              .fixed(s.GOK, 6, 2)
              .text(" т"_866));
  line(s, TextLine().blanks(22));
  line(s, TextLine()
              .text("Высота       "_866)
              .fixed(s.HC, 4, 1)
              .text(" км"_866)
              .text("     cкорость крейсерского полета   "_866)
              .fixed(s.VC, 4, 0)
              .text(" км/час"_866));
  line(s, TextLine().blanks(9));
  line(s, "Время  набора высоты,    крейсерского полета,   снижения    в часах"_866);
  line(s, TextLine()
              .blanks(11)
              .fixed(s.TNAB, 4, 2)
              .blanks(16)
              .fixed(s.TKR, 4, 2)
              .blanks(15)
              .fixed(s.TCN, 4, 2));
  line(s, TextLine()
              .text("Кнад= "_866)
              .fixed(s.NNAD, 4, 2)
              .text("   Kэф= "_866)
              .fixed(s.KEF, 4, 2)
              .text("   Напряжение при ny=1 и взлетном весе   "_866)
              .fixed(s.SN1, 4, 1)
              .text(" МПа"_866));
  line(s, TextLine().text("Эксплуатационная перегрузка  ny= "_866).fixed(s.NYEXP, 4, 2));
  gap(s, 2);
}

// Three caption lines, then one row per regime. The captions are fixed text, so a changed field
// width below shifts the numbers away from their headings.
void regimes(CalcState& s) {
  line(s, "                          Параметры режимов полета"_866);
  line(s, "             j   Высота   Скорость   Вес     Путь     Время"_866);
  line(s, "                   км      км/час     т       км       час"_866);
  // Regimes are numbered from 1 to KJ inclusive, and element 0 of the arrays is not read. With KJ
  // = 0 only the captions appear.
  for (int j = 1; j <= s.KJ; ++j)
    line(s, TextLine()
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

// Writes one row per gust speed and one column per regime. The values of D are printed as stored:
// the factor 1e8 named in the caption is not applied here, whereas damage_by_regime() does its own
// scaling.
void damage_by_gust_speed(CalcState& s) {
  gap(s, 2);
  line(s, "                    Нижняя панель крыла "_866);
  gap(s);
  line(s, "   Повреждение за один полет для различных скоростей порывов"_866);
  line(s, "                          и режимов полета"_866);
  // Pure ASCII, which has the same bytes in CP866, so no _866 is needed.
  line(s, " W                           d[i,j]*1e8");
  line(s, "м/сек                   "_866);
  // Both ends are included: IPN = 3 and IPK = 5 give three rows, and IPN greater than IPK gives
  // none. The same index i selects the speed in MW and the row in D.
  for (int i = s.IPN; i <= s.IPK; ++i) {
    TextLine l;
    l.fixed(s.MW[i], 3, 1).blanks(2);
    // The row grows by one field of width 6 per regime, so its length depends on KJ.
    for (int j = 1; j <= s.KJ; ++j) l.fixed(s.D[i][j], 6, 1);
    line(s, l.blanks(2));
  }
}

// Builds two parallel lines, the regime numbers and their damages, each in its own TextLine
// because the number of columns is known only from KJ.
void damage_by_regime(CalcState& s) {
  gap(s, 2);
  line(s, "          Повреждение за типовой полет по режимам полета"_866);
  gap(s);
  TextLine numbers;
  numbers.text("   j   ");
  // Width 3 plus three blanks makes six columns per regime, the same step as the width 6 of the
  // damages below. The two must change together or the numbers drift away from their values.
  for (int j = 1; j <= s.KJ; ++j) numbers.integer(j, 3).blanks(3);
  line(s, numbers.blanks(2));
  gap(s);
  TextLine damages;
  damages.text("dj*1e7");
  for (int j = 1; j <= s.KJ; ++j) {
    // The long double factor keeps the product in extended precision until it is stored. The
    // result goes back into MDC, so after this section the record holds the scaled damages: 2.5e-7
    // becomes 2.5 and prints as 2.5. Running the section twice on one record would scale them
    // twice.
    s.MDC[j] = X(s.MDC[j]) * 1e7L;
    damages.fixed(s.MDC[j], 6, 1);
  }
  line(s, damages.blanks(2));
  gap(s, 2);
}

void worst_gust(CalcState& s) {
  line(s, "     Максимально повреждающая скорость порыва для всех режимов полета"_866);
  line(s, "                 и соответствующее приращение перегрузки"_866);
  line(s, TextLine().blanks(22).fixed(s.WP, 5, 2).text(" м/сек"_866).blanks(8).fixed(s.NYP, 6, 2));
  gap(s);
}

// Describes a single regime by its height, speed, weight and damage. DPR is printed without a
// scale factor, unlike the damages in the regime table, so the two figures differ in their power
// of ten.
void worst_regime(CalcState& s) {
  line(s, "               Максимально повреждающий режим полета"_866);
  line(s, " высота    скорость полета     вес самолета   повреждение за режим"_866);
  line(s, TextLine()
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
  gap(s, 2);
}

void ground_air_ground(CalcState& s) {
  line(s, "                       Параметры цикла ЗВЗ"_866);
  line(s, "   перегрузка     максимальное и минимальное напряжения цикла"_866);
  line(s, TextLine()
              .blanks(4)
              .fixed(s.NYZVZ, 6, 2)
              .blanks(8)
              .fixed(s.SMAXZVZ, 6, 1)
              .text(" МПа"_866)
              .blanks(7)
              .fixed(s.SMINZVZ, 6, 1)
              .text(" МПа"_866));
  gap(s);
}

// The total DPOL is taken from the record, not added up here from DC and DZVZ, so it must be set
// before the report is written.
void damage_per_flight(CalcState& s) {
  line(s, "                      Повреждение за полет "_866);
  line(s, "       спектр              цикл ЗВЗ             суммарное"_866);
  line(s, TextLine()
              .text("   dc=")
              .sci(s.DC, 12)
              .text("     dzvz=")
              .sci(s.DZVZ, 12)
              .text("    Dpol=")
              .sci(s.DPOL, 12));
  gap(s);
}

void exceedance_law(CalcState& s) {
  line(s, "Параметры интегрального превышения приращений перегрузок за один полет,"_866);
  line(s, "дальность полета"_866);
  line(s, TextLine()
              .text("      c=")
              .fixed(s.C1, 6, 3)
              .text("       Fo=")
              .fixed(s.FO1, 6, 2)
              .text("                  L=")
              .fixed(s.LCUM, 5, 0)
              .text(" км"_866));
  gap(s);
}

// Repeats two inputs in another format: a NNAD of 2.5 has two decimals in input_data() and one
// decimal here.
void reliability(CalcState& s) {
  line(s, "Kоэффициент надежности, эффективный коэффициент концентрации напряжений"_866);
  line(s, TextLine()
              .text("                 Nнадежн="_866)
              .fixed(s.NNAD, 4, 1)
              .text("        Kэф="_866)
              .fixed(s.KEF, 5, 2));
  gap(s, 2);
}

void life(CalcState& s) {
  line(s, "Ресурс элемента конструкции, напряжение в элементе при перегрузке ny=1,"_866);
  line(s, "директивное расчетное напряжение, обеспечивающее при проектировании"_866);
  line(s, "                         рассчитанный ресурс"_866);
  gap(s);
  // TRES is printed with no decimals, so a fractional number of flights does not show.
  line(s, TextLine()
              .text("      Tres=")
              .fixed(s.TRES, 6, 0)
              .text(" полетов"_866)
              .text("        Sn1=")
              .fixed(s.SN1, 5, 1)
              .text(" МПа"_866)
              .text("      Sдир= "_866)
              .fixed(s.SDIR, 5, 1)
              .text(" МПа"_866));
  gap(s);
}

void authorship(CalcState& s) {
  // The block has exactly three lines, asked for by index 0 to 2.
  for (int k = 0; k < 3; ++k) line(s, AUTHORSHIP_LINE(k));
}

}  // namespace

// Runs the sections one after another on the same record. It neither opens nor closes s.OUT. An
// error thrown in a section leaves the loop, so the later sections are not written.
void OUT2(CalcState& s) {
  using Section = void (*)(CalcState&);
  // The order here is the order of the report and also sets the number each section gets below. A
  // section inserted in the middle shifts the error locations of those after it.
  const Section sections[] = {heading,           input_data,     regimes,      damage_by_gust_speed,
                              damage_by_regime,  worst_gust,     worst_regime, ground_air_ground,
                              damage_per_flight, exceedance_law, reliability,  life,
                              authorship};
  int k = 0;
  for (Section write : sections) {
    // The number is raised before use, so heading is 1 and authorship is 13. The frame needs a
    // name: an unnamed one would end at the semicolon, before the section runs. It ends with each
    // pass, so an error names only the section under way.
    ErrorFrame f(site::report_section(++k));
    write(s);
  }
}
