// The classic report's lines as items, and a line read back by its items.
#include "course/report_layout.h"

#include <cmath>
#include <cstdlib>

#include "output/encoding/cp866.h"
#include "output/report/authorship.h"

namespace gustlife::course {
namespace {

using Kind = Item::Kind;

class Builder {
 public:
  Builder& text(std::string_view t) {
    items_.push_back({Kind::kText, std::string(t), 0, 0, ""});
    return *this;
  }
  Builder& blanks(int n) { return text(std::string(static_cast<std::size_t>(n), ' ')); }
  Builder& fixed(const std::string& symbol, int w, int d) {
    items_.push_back({Kind::kFixed, "", w, d, symbol});
    return *this;
  }
  Builder& sci(const std::string& symbol, int w) {
    items_.push_back({Kind::kSci, "", w, 0, symbol});
    return *this;
  }
  Builder& integer(const std::string& symbol, int w) {
    items_.push_back({Kind::kInt, "", w, 0, symbol});
    return *this;
  }
  Builder& rest(const std::string& symbol) {
    items_.push_back({Kind::kRest, "", 0, 0, symbol});
    return *this;
  }
  LineLayout done() { return std::move(items_); }

 private:
  LineLayout items_;
};

LineLayout literal(std::string_view t) {
  return Builder().text(t).done();
}

std::string indexed(const char* symbol, int j) {
  return std::string(symbol) + "[" + std::to_string(j) + "]";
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
  constexpr std::string_view kUndefined = "н/о"_866;
  if (s.compare(p, kUndefined.size(), kUndefined) == 0) {
    at = p + kUndefined.size();
    return std::string(kUndefined);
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

}  // namespace

std::vector<LineLayout> layout(int KJ, int rows) {
  std::vector<LineLayout> l;
  const auto gap = [&l](int n = 1) {
    for (int k = 0; k < n; ++k) l.push_back(literal("  "));
  };
  gap();
  l.push_back(Builder().blanks(2).rest("NAME").done());
  l.push_back(Builder().blanks(2).rest("DATE").done());
  gap(3);
  l.push_back(literal("               НАГРУЗКИ ПРИ ПОЛЕТЕ В ТУРБУЛЕНТНОЙ АТМОСФЕРЕ"_866));
  gap();
  l.push_back(literal("            Перегрузки и усталостное повреждение крыла самолета  "_866));
  l.push_back(Builder().blanks(34).rest("TPS").done());
  gap(3);
  l.push_back(literal("                               Исходные данные"_866));
  gap();
  l.push_back(Builder()
                  .text("Площадь крыла "_866)
                  .fixed("SKR", 4, 0)
                  .text(" м2"_866)
                  .text("    Производная Су по углу атаки   "_866)
                  .fixed("CYA", 5, 3)
                  .text(" 1/рад"_866)
                  .done());
  l.push_back(Builder().blanks(24).done());
  l.push_back(Builder()
                  .text("Взлетный вес "_866)
                  .fixed("GO0", 6, 2)
                  .text(" т"_866)
                  .text("    Минимальный вес в типовом полете  "_866)
                  .fixed("GOK", 6, 2)
                  .text(" т"_866)
                  .done());
  l.push_back(Builder().blanks(22).done());
  l.push_back(Builder()
                  .text("Высота       "_866)
                  .fixed("HC", 4, 1)
                  .text(" км"_866)
                  .text("     cкорость крейсерского полета   "_866)
                  .fixed("VC", 4, 0)
                  .text(" км/час"_866)
                  .done());
  l.push_back(Builder().blanks(9).done());
  l.push_back(literal("Время  набора высоты,    крейсерского полета,   снижения    в часах"_866));
  l.push_back(Builder()
                  .blanks(11)
                  .fixed("TNAB", 4, 2)
                  .blanks(16)
                  .fixed("TKR", 4, 2)
                  .blanks(15)
                  .fixed("TCN", 4, 2)
                  .done());
  l.push_back(Builder()
                  .text("Кнад= "_866)
                  .fixed("NNAD", 4, 2)
                  .text("   Kэф= "_866)
                  .fixed("KEF", 4, 2)
                  .text("   Напряжение при ny=1 и взлетном весе   "_866)
                  .fixed("SN1", 4, 1)
                  .text(" МПа"_866)
                  .done());
  l.push_back(Builder().text("Эксплуатационная перегрузка  ny= "_866).fixed("NYEXP", 4, 2).done());
  gap(2);
  l.push_back(literal("                          Параметры режимов полета"_866));
  l.push_back(literal("             j   Высота   Скорость   Вес     Путь     Время"_866));
  l.push_back(literal("                   км      км/час     т       км       час"_866));
  for (int j = 1; j <= KJ; ++j)
    l.push_back(Builder()
                    .blanks(12)
                    .integer(indexed("j", j), 2)
                    .fixed(indexed("H", j), 8, 1)
                    .blanks(1)
                    .fixed(indexed("VO", j), 8, 0)
                    .blanks(1)
                    .fixed(indexed("GO", j), 8, 2)
                    .fixed(indexed("L", j), 8, 0)
                    .fixed(indexed("TAU", j), 10, 2)
                    .done());
  gap(2);
  l.push_back(literal("                    Нижняя панель крыла "_866));
  gap();
  l.push_back(literal("   Повреждение за один полет для различных скоростей порывов"_866));
  l.push_back(literal("                          и режимов полета"_866));
  l.push_back(literal(" W                           d[i,j]*1e8"));
  l.push_back(literal("м/сек                   "_866));
  for (int r = 1; r <= rows; ++r) {
    Builder b;
    const std::string row = "строка окна " + std::to_string(r);
    b.fixed("W (" + row + ")", 3, 1).blanks(2);
    for (int j = 1; j <= KJ; ++j) b.fixed("d*1e8 (" + row + ", j=" + std::to_string(j) + ")", 6, 1);
    l.push_back(b.blanks(2).done());
  }
  gap(2);
  l.push_back(literal("          Повреждение за типовой полет по режимам полета"_866));
  gap();
  {
    Builder b;
    b.text("   j   ");
    for (int j = 1; j <= KJ; ++j) b.integer(indexed("j", j), 3).blanks(3);
    l.push_back(b.blanks(2).done());
  }
  gap();
  {
    Builder b;
    b.text("dj*1e7");
    for (int j = 1; j <= KJ; ++j) b.fixed(indexed("dj*1e7", j), 6, 1);
    l.push_back(b.blanks(2).done());
  }
  gap(2);
  l.push_back(literal("     Максимально повреждающая скорость порыва для всех режимов полета"_866));
  l.push_back(literal("                 и соответствующее приращение перегрузки"_866));
  l.push_back(Builder()
                  .blanks(22)
                  .fixed("WP", 5, 2)
                  .text(" м/сек"_866)
                  .blanks(8)
                  .fixed("NYP", 6, 2)
                  .done());
  gap();
  l.push_back(literal("               Максимально повреждающий режим полета"_866));
  l.push_back(literal(" высота    скорость полета     вес самолета   повреждение за режим"_866));
  l.push_back(Builder()
                  .fixed("HP", 5, 2)
                  .text("км"_866)
                  .blanks(4)
                  .fixed("VP", 6, 0)
                  .text(" км/час"_866)
                  .blanks(10)
                  .fixed("GP", 6, 2)
                  .text("т"_866)
                  .blanks(9)
                  .sci("DPR", 11)
                  .done());
  gap(2);
  l.push_back(literal("                       Параметры цикла ЗВЗ"_866));
  l.push_back(literal("   перегрузка     максимальное и минимальное напряжения цикла"_866));
  l.push_back(Builder()
                  .blanks(4)
                  .fixed("NYZVZ", 6, 2)
                  .blanks(8)
                  .fixed("SMAXZVZ", 6, 1)
                  .text(" МПа"_866)
                  .blanks(7)
                  .fixed("SMINZVZ", 6, 1)
                  .text(" МПа"_866)
                  .done());
  gap();
  l.push_back(literal("                      Повреждение за полет "_866));
  l.push_back(literal("       спектр              цикл ЗВЗ             суммарное"_866));
  l.push_back(Builder()
                  .text("   dc=")
                  .sci("DC", 12)
                  .text("     dzvz=")
                  .sci("DZVZ", 12)
                  .text("    Dpol=")
                  .sci("DPOL", 12)
                  .done());
  gap();
  l.push_back(
      literal("Параметры интегрального превышения приращений перегрузок за один полет,"_866));
  l.push_back(literal("дальность полета"_866));
  l.push_back(Builder()
                  .text("      c=")
                  .fixed("C1", 6, 3)
                  .text("       Fo=")
                  .fixed("FO1", 6, 2)
                  .text("                  L=")
                  .fixed("LCUM", 5, 0)
                  .text(" км"_866)
                  .done());
  gap();
  l.push_back(
      literal("Kоэффициент надежности, эффективный коэффициент концентрации напряжений"_866));
  l.push_back(Builder()
                  .text("                 Nнадежн="_866)
                  .fixed("NNAD (4:1)", 4, 1)
                  .text("        Kэф="_866)
                  .fixed("KEF (5:2)", 5, 2)
                  .done());
  gap(2);
  l.push_back(
      literal("Ресурс элемента конструкции, напряжение в элементе при перегрузке ny=1,"_866));
  l.push_back(literal("директивное расчетное напряжение, обеспечивающее при проектировании"_866));
  l.push_back(literal("                         рассчитанный ресурс"_866));
  gap();
  l.push_back(Builder()
                  .text("      Tres=")
                  .fixed("TRES", 6, 0)
                  .text(" полетов"_866)
                  .text("        Sn1=")
                  .fixed("SN1 (5:1)", 5, 1)
                  .text(" МПа"_866)
                  .text("      Sдир= "_866)
                  .fixed("SDIR", 5, 1)
                  .text(" МПа"_866)
                  .done());
  gap();
  for (int k = 0; k < 3; ++k) l.push_back(literal(report::authorship_line(k)));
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
    if (t == std::string("н/о"_866)) v = std::nan("");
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

double half_unit(const std::string& text) {
  const std::size_t e = text.find('E');
  const std::string mantissa = text.substr(0, e);
  const std::size_t dot = mantissa.find('.');
  const int decimals = dot == std::string::npos ? 0 : static_cast<int>(mantissa.size() - dot - 1);
  const int exponent = e == std::string::npos ? 0 : std::atoi(text.c_str() + e + 1);
  return 0.5 * std::pow(10.0, exponent - decimals);
}

}  // namespace gustlife::course
