// Variants for a class: realistic flights drawn from aircraft classes, written as answer files
// with their key and a printable sheet.
//
// The random numbers are std::mt19937_64, whose sequence the language fixes, turned into integers
// by the rejection rule below (the standard distributions differ between libraries). Every answer
// is a whole number of its printed unit (wing area 1 m2, weights 0.1 t, altitude 0.1 km, ...), so
// that it is an exact decimal and the report prints it unrounded.
#include "course/variants.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <tuple>

#include "batch/flights.h"
#include "batch/output.h"
#include "course/roster.h"
#include "output/encoding/code_page.h"
#include "output/encoding/cp866.h"
#include "output/encoding/html.h"
#include "output/errors/run_error.h"
#include "output/forms/text_line.h"
#include "output/language/language.h"
#include "output/system/out_file.h"
#include "output/system/reasons.h"

namespace gustlife::course {
namespace {

using lang::said;

// Ultimate tensile strength of the materials 1..5, MPa: the stress at load factor 1 is a share of
// what the design stress 1.5 * SN1 * NYEXP may reach.
constexpr std::array<int, 6> kUltimate = {0, 430, 440, 420, 1100, 950};

// An inclusive range of whole units: lo..hi times 10^-decimals.
struct Span {
  int lo, hi, decimals;
};

struct AircraftClass {
  const char* type;  // the aircraft type answer, at most 10 characters
  const char* kind;  // the class in words
  Span SKR;          // m2
  Span loading;      // take-off weight per wing area, kg/m2 (whole)
  Span fuel;         // share of the take-off weight burnt in the flight, per cent
  Span CYA, VC, TNAB, TKR, TCN, NYEXP;
};

// Wing loadings, lift-curve slopes and speeds of each class follow the aircraft in service:
// straight wings of high aspect ratio have the steeper lift curves, swept wings of jets the
// flatter ones; the light class carries the load factor of its category, the transports 2.5-3.
constexpr AircraftClass kClasses[] = {
    {"Легкий",
     "легкий самолет",
     {14, 32, 0},
     {70, 130, 0},
     {6, 14, 0},
     {480, 560, 2},
     {20, 32, -1},
     {10, 25, 2},
     {50, 300, 2},
     {15, 30, 2},
     {38, 44, 1}},
    {"Турбовинт",
     "региональный турбовинтовой",
     {55, 95, 0},
     {300, 420, 0},
     {8, 15, 0},
     {500, 580, 2},
     {42, 56, -1},
     {20, 35, 2},
     {80, 300, 2},
     {25, 40, 2},
     {25, 30, 1}},
    {"Регион.",
     "региональный реактивный",
     {50, 100, 0},
     {450, 600, 0},
     {10, 20, 0},
     {460, 520, 2},
     {70, 83, -1},
     {30, 45, 2},
     {80, 300, 2},
     {30, 45, 2},
     {25, 30, 1}},
    {"Бизджет",
     "деловой реактивный",
     {30, 90, 0},
     {400, 550, 0},
     {20, 35, 0},
     {450, 520, 2},
     {75, 90, -1},
     {30, 50, 2},
     {150, 600, 2},
     {35, 50, 2},
     {25, 33, 1}},
    {"Средний",
     "среднемагистральный",
     {110, 210, 0},
     {500, 660, 0},
     {12, 25, 0},
     {450, 520, 2},
     {80, 87, -1},
     {35, 50, 2},
     {100, 500, 2},
     {35, 50, 2},
     {25, 25, 1}},
    {"Дальний",
     "дальнемагистральный",
     {280, 530, 0},
     {620, 800, 0},
     {25, 40, 0},
     {430, 500, 2},
     {85, 92, -1},
     {40, 60, 2},
     {500, 1200, 2},
     {40, 60, 2},
     {25, 25, 1}},
};

// The cruise altitude bands of the variants (km, one decimal) as the calculation takes them (an
// altitude on a boundary belongs to the band below it), each kept more than 2 % of the boundary
// away from 3, 5, 7, 9 and 12 km: a cruise altitude there changes the number of regimes or the
// band within the ±1 % the page's sensitivity moves it. The five aircraft classes a band's five
// variants of every 30 take (a class may come twice); over the six bands each class comes five
// times.
struct Band {
  Span HC;
  std::array<int, 5> classes;
};

const Band kBandsOfVariants[] = {
    {{15, 29, 1}, {0, 0, 0, 1, 1}},  {{31, 48, 1}, {0, 0, 1, 1, 1}},
    {{52, 68, 1}, {2, 2, 2, 3, 3}},  {{72, 88, 1}, {2, 2, 4, 4, 3}},
    {{92, 117, 1}, {4, 4, 4, 5, 5}}, {{123, 131, 1}, {3, 3, 5, 5, 5}},
};
constexpr int kBandCount = 6;
constexpr int kCycle = 30;  // every band with every material once

// A variant drawn to show the curve above its knee: the element stressed towards the top of the
// share of its ultimate strength and more concentrated, drawn again until the most damaging cell
// lies above the knee. Materials 2 and 3 only: for the others both branches have exponent 4.
constexpr Span kKneeShare = {75, 85, 0};
constexpr Span kKneeKEF = {35, 40, 1};

constexpr double kLifeMin = 1e3, kLifeMax = 1e8;
constexpr int kAttemptsMax = 10000;

// A uniform integer in [0, n) from the generator, by rejecting the top of its range that would
// favour the small values.
std::uint64_t below(std::mt19937_64& g, std::uint64_t n) {
  const std::uint64_t limit = std::mt19937_64::max() - std::mt19937_64::max() % n;
  for (;;) {
    const std::uint64_t u = g();
    if (u < limit) return u % n;
  }
}

int in(std::mt19937_64& g, int lo, int hi) {
  return lo + static_cast<int>(below(g, static_cast<std::uint64_t>(hi - lo) + 1));
}

// units * 10^-decimals as the shortest decimal: (125, 1) -> "12.5", (80, 2) -> "0.8",
// (42, -1) -> "420".
std::string decimal(long units, int decimals) {
  if (decimals < 0) {
    for (int k = 0; k < -decimals; ++k) units *= 10;
    decimals = 0;
  }
  std::string digits = std::to_string(units);
  if (decimals == 0) return digits;
  while (static_cast<int>(digits.size()) <= decimals) digits.insert(0, "0");
  std::string out = digits.substr(0, digits.size() - static_cast<std::size_t>(decimals)) + "." +
                    digits.substr(digits.size() - static_cast<std::size_t>(decimals));
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  return out;
}

std::string drawn(std::mt19937_64& g, const Span& s) {
  return decimal(in(g, s.lo, s.hi), s.decimals);
}

// The generator of variant k: its own stream, so that a variant does not depend on the count.
std::mt19937_64 stream_of(std::uint64_t seed, int k) {
  // splitmix64 of the seed and the index, for well-spread seeds of neighbouring variants
  std::uint64_t z = seed + 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(k + 1);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return std::mt19937_64(z ^ (z >> 31));
}

// An order of 0..n-1 drawn from g (Fisher-Yates).
std::vector<int> order(std::mt19937_64& g, int n) {
  std::vector<int> p(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) p[static_cast<std::size_t>(i)] = i;
  for (int i = n - 1; i > 0; --i)
    std::swap(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(in(g, 0, i))]);
  return p;
}

std::string number_text(int number, int width) {
  std::string t = std::to_string(number);
  while (static_cast<int>(t.size()) < width) t.insert(0, "0");
  return t;
}

struct Drawn {
  std::string kind;
  std::array<std::string, 17> lines;  // the answers as written
};

Drawn draw_flight(std::mt19937_64& g, int band, int aircraft, int material, bool knee,
                  const std::string& name) {
  const Band& b = kBandsOfVariants[band];
  const AircraftClass& c = kClasses[aircraft];
  Drawn d;
  d.kind = c.kind;
  const int SKR = in(g, c.SKR.lo, c.SKR.hi);
  const int loading = in(g, c.loading.lo, c.loading.hi);
  // take-off weight in 0.1 t: SKR m2 * loading kg/m2, rounded to 100 kg
  const long GO0 = (static_cast<long>(SKR) * loading + 50) / 100;
  const int fuel = in(g, c.fuel.lo, c.fuel.hi);
  const long GOK = (GO0 * (100 - fuel) + 50) / 100;
  const int NYEXP = in(g, c.NYEXP.lo, c.NYEXP.hi);
  // SN1: 55 to 85 per cent of the stress whose design value 1.5 * SN1 * NYEXP is the ultimate
  const int share = knee ? in(g, kKneeShare.lo, kKneeShare.hi) : in(g, 55, 85);
  const long SN1 =
      (static_cast<long>(kUltimate[static_cast<std::size_t>(material)]) * share + 15L * NYEXP / 2) /
      (15L * NYEXP);
  d.lines = {name,
             "",
             c.type,
             std::to_string(SKR),
             drawn(g, c.CYA),
             decimal(GO0, 1),
             decimal(GOK, 1),
             drawn(g, b.HC),
             drawn(g, c.VC),
             drawn(g, c.TNAB),
             drawn(g, c.TKR),
             drawn(g, c.TCN),
             decimal(in(g, 4, 10) * 5L, 1),  // NNAD 2.0..5.0 by 0.5
             decimal(NYEXP, 1),
             knee ? drawn(g, kKneeKEF) : decimal(in(g, 20, 40) * 10L, 2),  // KEF by 0.1
             std::to_string(material),
             std::to_string(SN1)};
  return d;
}

std::string file_text(const Drawn& d) {
  std::string t;
  for (const std::string& l : d.lines) t += l + "\n";
  return t;
}

bool acceptable(const gustlife::Result& r) {
  return r.computed() && !r.gag_undefined && !r.fit_undefined && r.TRES >= kLifeMin &&
         r.TRES <= kLifeMax;
}

// Whether the most damaging cell's equivalent stress lies above the knee of the element's curve.
bool worst_above_knee(const gustlife::Result& r) {
  if (r.IP < 1) return false;
  const auto I = static_cast<std::size_t>(r.IP - 1);
  for (std::size_t j = 0; j < r.regimes.size(); ++j)
    if (r.D[I][j] == r.DP) return r.SE[I][j] / 10 > r.SP;
  return false;
}

// Texts between tags (and ids of letters, digits, _ and -): & < > only.
std::string escaped(std::string_view text) {
  return html::escaped(text, html::Quotes::kNone);
}

const char* const kQuestions[17][2] = {
    {"Фамилия", ""},
    {"Дата", ""},
    {"Тип самолета", ""},
    {"Площадь крыла", "м²"},
    {"Производная коэффициента подъемной силы по углу атаки", "1/рад"},
    {"Максимальный (взлетный) вес самолета", "т"},
    {"Минимальный вес самолета в типовом полете", "т"},
    {"Высота крейсерского полета", "км"},
    {"Скорость крейсерского полета", "км/ч"},
    {"Время набора высоты", "ч"},
    {"Время крейсерского полета", "ч"},
    {"Время снижения", "ч"},
    {"Суммарный коэффициент надежности", ""},
    {"Эксплуатационная перегрузка ny", ""},
    {"Эффективный коэффициент концентрации напряжений", ""},
    {"Признак материала", ""},
    {"Номинальное напряжение при единичной перегрузке", "МПа"}};

const char* const kMaterials[6] = {
    "", "обшивка Д16АТ", "лонжерон Д16чТ", "стрингер Д16Т", "сталь 30ХГСА", "титан ВТ-20"};

}  // namespace

std::string_view material_name(int PRM) {
  return is_material(PRM) ? kMaterials[PRM] : "";
}

namespace {

// A question's unit in the language of the run; "" for none.
std::string unit_shown(const char* unit) {
  return *unit == 0 ? std::string() : said(unit);
}

std::string sheet(const std::vector<Variant>& variants, std::uint64_t seed) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"" + std::string(lang::code(lang::current())) +
      "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" +
      said("Варианты задания: ресурс элемента крыла") +
      "</title>\n<style>\n"
      "body { font-family: \"DejaVu Sans\", Arial, sans-serif; font-size: 13px; margin: 1.5em; }\n"
      "section { border: 1px solid #888; padding: 0.4em 0.8em; margin: 0 0 1em 0; "
      "break-inside: avoid; }\n"
      "h2 { font-size: 1.1em; margin: 0.2em 0; }\n"
      "table { border-collapse: collapse; width: 100%; }\n"
      "td { border-bottom: 1px solid #ddd; padding: 0.1em 0.4em; }\n"
      "td.n { text-align: right; width: 2em; color: #666; }\n"
      "td.v { text-align: right; font-weight: bold; white-space: nowrap; width: 7em; }\n"
      "td.u { width: 4em; color: #444; }\n"
      "@media print { @page { size: A4; margin: 12mm; } body { margin: 0; } }\n"
      "</style>\n</head>\n<body>\n<h1>" +
      said("Варианты задания: ресурс нижней панели крыла") + "</h1>\n<p>" +
      said(
          "Ответы на вопросы программы gustlife, по строке на вопрос, в этом порядке. "
          "Набор вариантов ") +
      std::to_string(seed) + said(", вариантов: ") + std::to_string(variants.size()) + ".</p>\n";
  for (const Variant& v : variants) {
    out += "<section id=\"variant-" + std::to_string(v.number) + "\">\n<h2>" +
           escaped(v.answers.NAME) + " — " + escaped(said(v.kind)) + "</h2>\n<table>\n";
    std::size_t line = 0, start = 0;
    for (int q = 0; q < 17; ++q) {
      const std::size_t end = v.text.find('\n', start);
      std::string value = v.text.substr(start, end - start);
      start = end + 1;
      if (q == 15) value += " — " + said(material_name(v.answers.PRM));
      out += "<tr><td class=\"n\">" + std::to_string(++line) + "</td><td>" +
             said(kQuestions[q][0]) + "</td><td class=\"v\">" + escaped(value) +
             "</td><td class=\"u\">" + unit_shown(kQuestions[q][1]) + "</td></tr>\n";
    }
    out += "</table>\n</section>\n";
  }
  return out + "</body>\n</html>\n";
}

}  // namespace

// Variant k takes slot (k - 1) mod 30 of the seed's cycle: band, material and aircraft class
// depend on the slot only, so that any 30 consecutive variants hold every band with every
// material once and every class five times, and a smaller class repeats no pair before all are
// used. The four slots of materials 2 and 3 in the two lowest bands, where the gusts are strongest
// and the classes lightest, are drawn above the knee.
std::vector<Variant> make_variants(int count, std::uint64_t seed) {
  std::mt19937_64 setup = stream_of(seed, -1);
  const std::vector<int> bands = order(setup, kBandCount);
  const std::vector<int> materials = order(setup, 5);
  std::array<std::vector<int>, kBandCount> classes;  // the order of a band's five classes
  for (std::vector<int>& c : classes) c = order(setup, 5);
  const int width = std::max(2, static_cast<int>(std::to_string(count).size()));
  std::vector<Variant> out;
  std::set<std::array<std::string, 14>> seen;
  for (int k = 1; k <= count; ++k) {
    std::mt19937_64 g = stream_of(seed, k);
    const int slot = (k - 1) % kCycle;
    const int band = bands[static_cast<std::size_t>(slot % kBandCount)];
    const int material = materials[static_cast<std::size_t>(slot % 5)] + 1;
    const int aircraft = kBandsOfVariants[band].classes[static_cast<std::size_t>(
        classes[static_cast<std::size_t>(band)][static_cast<std::size_t>(slot / kBandCount)])];
    const bool knee = band <= 1 && (material == 2 || material == 3);
    Variant v;
    v.number = k;
    v.file = "variant-" + number_text(k, width) + ".txt";
    for (int attempt = 0;; ++attempt) {
      if (attempt == kAttemptsMax) throw std::logic_error("no acceptable variant");
      const Drawn d =
          draw_flight(g, band, aircraft, material, knee, "Вариант " + number_text(k, width));
      std::array<std::string, 14> numbers;
      for (std::size_t q = 0; q < 14; ++q) numbers[q] = d.lines[q + 3];
      if (seen.count(numbers) != 0) continue;
      const std::string text = file_text(d);
      const gustlife::AnswerReading r = gustlife::read_answers(text, true);
      if (!r.read) continue;
      const gustlife::Result result = gustlife::calculate(r.answers);
      if (!acceptable(result) || (knee && !worst_above_knee(result))) continue;
      seen.insert(numbers);
      v.kind = d.kind;
      v.answers = r.answers;
      v.text = text;
      break;
    }
    out.push_back(std::move(v));
  }
  return out;
}

namespace {

std::string file_line(const std::string& path, int err,
                      io::FileRefusal why = io::FileRefusal::kNone) {
  return text::Line()
      .text("gustlife variants: файл \""_866)
      .text(cp866::from_utf8(path))
      .text("\": ")
      .text(io::file_reason(why, err))
      .text(".")
      .str();
}

// Writes one file whole; 0 or the exit code (said).
int store(const VariantsSettings& s, const std::string& path, const std::string& bytes) {
  batch::Output out;
  int err = out.open(path);
  const io::FileRefusal why = out.refusal();
  if (err == 0 && !(out.put(bytes) && out.finish())) err = out.failed_errno();
  if (err == 0) return 0;
  if (s.diagnostics) s.diagnostics->line(file_line(path, err, why));
  return run_error::io_code(err, run_error::IoOp::kWrite);
}

// The first file of an earlier class in `dir` (its answer files, manifest, key or sheets), or ""
// for none.
std::string earlier_class(const std::string& dir) {
  std::error_code ec;
  std::vector<std::string> found;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    if ((name.rfind("variant-", 0) == 0 && name.size() > 12 &&
         name.compare(name.size() - 4, 4, ".txt") == 0) ||
        name == "key.csv" || name == "variants.html" || name == "manifest.csv" ||
        name == "cards.html")
      found.push_back(name);
  }
  std::sort(found.begin(), found.end());
  return found.empty() ? "" : found.front();
}

std::string read_small(const std::string& path, bool* ok) {
  std::ifstream f(path, std::ios::binary);
  std::string bytes(std::size_t{1} << 20, '\0');
  f.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(f.gcount()));
  *ok = static_cast<bool>(f) || f.eof();
  if (!std::filesystem::is_regular_file(path)) *ok = false;
  return bytes;
}

std::string csv_field(const std::string& s) {
  if (s.find_first_of(",;\"\r\n") == std::string::npos) return s;
  std::string out = "\"";
  for (char c : s) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

// The kept key of a roster's class: the permutation's key and the assignment, and the variant of
// each student of earlier runs.
struct Kept {
  bool found = false;
  std::uint64_t key = 0;
  std::string assignment;
  std::map<std::string, int> numbers;
};

Kept read_kept(const std::filesystem::path& key_dir) {
  Kept k;
  bool ok = false;
  const std::string key = read_small((key_dir / "permutation.key").string(), &ok);
  if (!ok) return k;
  const std::size_t nl = key.find('\n');
  k.key = std::strtoull(key.substr(0, nl).c_str(), nullptr, 16);
  k.assignment = nl == std::string::npos ? "" : key.substr(nl + 1);
  while (!k.assignment.empty() && (k.assignment.back() == '\n' || k.assignment.back() == '\r'))
    k.assignment.pop_back();
  k.found = true;
  const std::string students = utf8_of_any(read_small((key_dir / "students.csv").string(), &ok));
  std::size_t start = students.find('\n');  // after the header
  while (start != std::string::npos && start + 1 < students.size()) {
    const std::size_t end = students.find('\n', start + 1);
    const auto f = csv_fields(std::string_view(students).substr(
        start + 1, (end == std::string::npos ? students.size() : end) - start - 1));
    if (f.size() >= 3 && !f[0].empty()) k.numbers[f[0]] = std::atoi(f[2].c_str());
    start = end;
  }
  return k;
}

std::uint64_t random_key() {
  std::random_device r;
  return (static_cast<std::uint64_t>(r()) << 32) ^ r();
}

// One task card per student, on a page of its own when printed.
std::string cards(const std::vector<Variant>& variants, const std::vector<Student>& students,
                  const std::string& assignment, bool utf8) {
  std::string out =
      "<!DOCTYPE html>\n<html lang=\"" + std::string(lang::code(lang::current())) +
      "\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + said("Задание ") + escaped(assignment) +
      said(": ресурс элемента крыла") +
      "</title>\n<style>\n"
      "body { font-family: \"DejaVu Sans\", Arial, sans-serif; font-size: 13px; margin: 1.5em; }\n"
      "section { border: 1px solid #888; padding: 0.6em 1em; margin: 0 0 1.5em 0; }\n"
      "h2 { font-size: 1.2em; margin: 0.2em 0 0.5em 0; }\n"
      "table { border-collapse: collapse; width: 100%; margin: 0.5em 0; }\n"
      "td { border-bottom: 1px solid #ddd; padding: 0.15em 0.4em; }\n"
      "td.n { text-align: right; width: 2em; color: #666; }\n"
      "td.v { text-align: right; font-weight: bold; white-space: nowrap; width: 9em; }\n"
      "td.u { width: 4em; color: #444; }\n"
      "code { font-size: 1.05em; background: #f2f2f2; padding: 0 0.2em; }\n"
      "@media print { @page { size: A4; margin: 15mm; } body { margin: 0; }\n"
      "  section { border: none; break-after: page; margin: 0; } }\n"
      "</style>\n</head>\n<body>\n";
  for (std::size_t k = 0; k < variants.size(); ++k) {
    const Variant& v = variants[k];
    const Student& st = students[k];
    out += "<section id=\"" + escaped(st.id) + "\">\n<h2>" + escaped(st.name) + " (" +
           escaped(st.id) + said(") — задание ") + escaped(assignment) + "</h2>\n<p>" +
           said("Самолет: ") + escaped(said(v.kind)) +
           said(". Ответы на вопросы программы gustlife:") + "</p>\n<table>\n";
    std::size_t start = 0;
    for (int q = 0; q < 17; ++q) {
      const std::size_t end = v.text.find('\n', start);
      std::string value = v.text.substr(start, end - start);
      start = end + 1;
      if (q == 15) value += " — " + said(material_name(v.answers.PRM));
      out += "<tr><td class=\"n\">" + std::to_string(q + 1) + "</td><td>" + said(kQuestions[q][0]) +
             "</td><td class=\"v\">" + escaped(value) + "</td><td class=\"u\">" +
             unit_shown(kQuestions[q][1]) + "</td></tr>\n";
    }
    const std::string run = std::string("gustlife ") + (utf8 ? "-u " : "") + "-i " + st.id + ".txt";
    out += "</table>\n<p>" + said("Как выполнить: ответы записаны в файле ") + "<code>" +
           escaped(st.id) + ".txt</code>" + said("; запустите ") + "<code>" + escaped(run) +
           "</code>" + said(" (или введите ответы сами), программа запишет отчет в файл ") +
           "<code>kavrel.out</code>.</p>\n<p>" + said("Как сдать: переименуйте отчет в ") +
           "<code>" + escaped(st.id) + ".out</code>" +
           said(" и сдайте этот файл, не меняя в нем ничего, кроме строки фамилии.") +
           "</p>\n</section>\n";
  }
  return out + "</body>\n</html>\n";
}

// A roster's class: its students, the kept key and assignment of earlier runs, the key.
struct RosterClass {
  std::vector<Student> students;
  Kept kept;
  std::string assignment;
  std::uint64_t key = 0;
};

// The students' variants: each one the assignment's variant of the student's number, its
// surname answer the student's short form; the numbers kept in c.kept.
std::vector<Variant> roster_variants(RosterClass& c) {
  std::vector<Variant> variants;
  const std::vector<Student>& students = c.students;
  {
    const std::map<std::string, int> numbers = assign_variants(students, c.kept.numbers, c.key);
    int last = 0;
    for (const auto& [id, n] : numbers) last = std::max(last, n);
    const std::vector<Variant> drawn = make_variants(last, assignment_seed(c.assignment));
    const std::vector<std::string> forms = surname_forms(students);
    if (std::set<std::string>(forms.begin(), forms.end()).size() != forms.size())
      throw std::logic_error("surname forms not unique");
    for (std::size_t k = 0; k < students.size(); ++k) {
      Variant v = drawn[static_cast<std::size_t>(numbers.at(students[k].id) - 1)];
      v.file = students[k].id + ".txt";
      v.text = forms[k] + v.text.substr(v.text.find('\n'));
      v.answers.NAME = forms[k];
      variants.push_back(std::move(v));
    }
    for (const auto& [id, n] : numbers) c.kept.numbers[id] = n;
  }
  return variants;
}

// The files of an earlier class that this one does not write again, which would pass for its own.
void remove_earlier_class(const std::filesystem::path& dir, const std::vector<Variant>& variants) {
  std::set<std::string> ours;
  for (const Variant& v : variants) ours.insert(v.file);
  // the earlier class's answer files: variant-NN.txt, or those its manifest names
  std::set<std::string> earlier;
  bool ok = false;
  const std::string manifest = utf8_of_any(read_small((dir / "manifest.csv").string(), &ok));
  for (std::size_t at = manifest.find('\n'); ok && at != std::string::npos;) {
    const std::size_t end = manifest.find('\n', at + 1);
    const auto f = csv_fields(std::string_view(manifest).substr(
        at + 1, (end == std::string::npos ? manifest.size() : end) - at - 1));
    if (f.size() >= 3 && f[2].find('/') == std::string::npos) earlier.insert(f[2]);
    at = end;
  }
  std::error_code ec;
  std::vector<std::filesystem::path> stale;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = e.path().filename().string();
    const bool numbered = name.rfind("variant-", 0) == 0 && name.size() > 12 &&
                          name.compare(name.size() - 4, 4, ".txt") == 0;
    if ((numbered || earlier.count(name) != 0) && ours.count(name) == 0 && e.is_regular_file(ec))
      stale.push_back(e.path());
  }
  for (const char* f : {"key.csv", "variants.html", "manifest.csv", "cards.html"})
    if (std::filesystem::is_regular_file(dir / f, ec)) stale.push_back(dir / f);
  for (const auto& p : stale) std::filesystem::remove(p, ec);
}

// The key: the rows of `gustlife batch` of the answer files run in the folder, the files read
// back from the disk as batch reads them: every worked value of every variant.
int write_key_table(const VariantsSettings& s, const std::filesystem::path& dir,
                    const std::filesystem::path& key_dir, const std::vector<Variant>& variants) {
  batch::Output csv;
  const std::string key_table = (key_dir / "key.csv").string();
  if (const int err = csv.open(key_table)) {
    if (s.diagnostics) s.diagnostics->line(file_line(key_table, err, csv.refusal()));
    return run_error::io_code(err, run_error::IoOp::kCreate);
  }
  batch::Tables t;
  t.csv = &csv;
  const auto input = [&](std::size_t i) {
    return gustlife::input_of(
        variants[i].file, gustlife::read_answer_file((dir / variants[i].file).string(), s.utf8));
  };
  batch::run_flights(variants.size(), input, {}, t, 0);
  if (csv.failed_errno() != 0) {
    if (s.diagnostics) s.diagnostics->line(file_line(key_table, csv.failed_errno()));
    return run_error::io_code(csv.failed_errno(), run_error::IoOp::kWrite);
  }
  return 0;
}

// What is handed out: the manifest that check reads and the task cards; what is kept: the
// permutation's key and every student's variant, so that a roster given again moves no one.
int write_roster_files(const VariantsSettings& s, const std::filesystem::path& dir,
                       const std::filesystem::path& key_dir, RosterClass& c,
                       const std::vector<Variant>& variants) {
  const std::vector<Student>& students = c.students;
  Kept& kept = c.kept;
  std::string manifest = "\xEF\xBB\xBFid,name,answers,report,surname\n";
  std::string assigned = "\xEF\xBB\xBFid,name,variant,answers\n";
  for (std::size_t k = 0; k < students.size(); ++k) {
    manifest += csv_field(students[k].id) + "," + csv_field(students[k].name) + "," +
                csv_field(variants[k].file) + "," + csv_field(students[k].id + ".out") + "," +
                csv_field(variants[k].answers.NAME) + "\n";
  }
  std::set<std::string> listed;
  for (std::size_t k = 0; k < students.size(); ++k) {
    listed.insert(students[k].id);
    assigned += csv_field(students[k].id) + "," + csv_field(students[k].name) + "," +
                std::to_string(kept.numbers[students[k].id]) + "," + csv_field(variants[k].file) +
                "\n";
  }
  for (const auto& [id, n] : kept.numbers)  // students of earlier runs keep their numbers
    if (listed.count(id) == 0) assigned += csv_field(id) + ",," + std::to_string(n) + ",\n";
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(c.key));
  if (const int code = store(s, (dir / "manifest.csv").string(), manifest)) return code;
  if (const int code =
          store(s, (dir / "cards.html").string(), cards(variants, students, c.assignment, s.utf8)))
    return code;
  if (const int code = store(s, (key_dir / "students.csv").string(), assigned)) return code;
  return store(s, (key_dir / "permutation.key").string(),
               std::string(hex) + "\n" + c.assignment + "\n");
}

}  // namespace

int run_variants(const VariantsSettings& s) {
  const auto say = [&](const std::string& utf8_line) {
    if (s.diagnostics) s.diagnostics->line(cp866::from_utf8("gustlife variants: " + utf8_line));
  };
  std::string dir_name = s.dir;
  while (dir_name.size() > 1 && dir_name.back() == '/') dir_name.pop_back();
  const std::filesystem::path dir(dir_name);
  const std::filesystem::path key_dir(s.key_dir.empty() ? dir_name + "-key" : s.key_dir);
  {
    // The key is never handed out with the folder.
    std::error_code ec;
    const auto d = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, ec), ec);
    const auto k = std::filesystem::weakly_canonical(std::filesystem::absolute(key_dir, ec), ec);
    const auto [a, b] = std::mismatch(d.begin(), d.end(), k.begin(), k.end());
    if (a == d.end()) {
      say(said("папка ключа \"") + key_dir.string() + said("\" - внутри раздаваемой папки \"") +
          dir_name + said("\": ключ не раздается."));
      return 64;
    }
  }
  RosterClass c;
  if (!s.roster.empty()) {
    bool ok = false;
    const std::string bytes = read_small(s.roster, &ok);
    if (!ok) {
      say(said("список группы \"") + s.roster + said("\" не прочитан."));
      return 3;
    }
    const Roster r = read_roster(bytes);
    if (!r.read) {
      say(said("список группы \"") + s.roster + "\": " + r.why + ".");
      return 64;
    }
    c.students = r.students;
    c.assignment = s.assignment.empty() ? dir.filename().string() : s.assignment;
    c.kept = read_kept(key_dir);
    if (c.kept.found && c.kept.assignment != c.assignment) c.kept = Kept{};  // another class's
    c.key = c.kept.found ? c.kept.key : random_key();
  }
  // An earlier class is not replaced without a word: its students may hold its variants. The
  // same roster's class given again (its key kept) is this class, brought up to date.
  if (!s.force && !c.kept.found) {
    const std::string earlier = earlier_class(dir_name);
    if (!earlier.empty()) {
      say(said("в папке \"") + dir_name + said("\" уже есть варианты прежней группы (") + earlier +
          said("): другую папку или --force, чтобы заменить их."));
      return run_error::io_code(EEXIST, run_error::IoOp::kCreate);
    }
  }
  std::vector<Variant> variants =
      s.roster.empty() ? make_variants(s.count, s.seed) : roster_variants(c);
  // The folders are made under the link rule of every output (another user's link in a shared
  // folder is not followed), as a batch's reports folder is; the key's readable by its owner only.
  for (const std::filesystem::path& d : {dir, key_dir}) {
    io::FileRefusal why = io::FileRefusal::kNone;
    if (const int err = io::make_folders(d.string(), &why)) {
      if (s.diagnostics) s.diagnostics->line(file_line(d.string(), err, why));
      return run_error::io_code(err, run_error::IoOp::kCreate);
    }
  }
  ::chmod(key_dir.c_str(), 0700);
  if (s.force) remove_earlier_class(dir, variants);
  for (const Variant& v : variants) {
    const std::string bytes = s.utf8 ? v.text : cp866::from_utf8(v.text);
    if (const int code = store(s, (dir / v.file).string(), bytes)) return code;
  }
  if (const int code = write_key_table(s, dir, key_dir, variants)) return code;
  if (s.roster.empty()) return store(s, (dir / "variants.html").string(), sheet(variants, s.seed));
  return write_roster_files(s, dir, key_dir, c, variants);
}

}  // namespace gustlife::course
