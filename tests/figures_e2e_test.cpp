// Whole runs with --figures and --html: the five figures of every example as well-formed SVG and
// PNG files with their titles, the kept points of the exceedance curve, the notes of undefined
// results, the same bytes from the same answers, the classic output untouched, failures as one
// line and exit code 1, the request that carries the answers to gustlife-figures, and the page as
// a browser reads it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>

#include "batch_support.h"
#include "gustlife/gustlife.h"
#include "output/encoding/code_page.h"
#include "request/request.h"

namespace gustlife {

using namespace testing_support;

namespace {

struct Figure {
  const char* name;
  const char* title;
};
const Figure kFigures[] = {{"profile", "Профиль типового полета"},
                           {"exceedance", "Повторяемость приращений перегрузки за полет"},
                           {"damage", "Повреждение за полет по классам и режимам"},
                           {"sn-curve", "Кривая усталости элемента и циклы спектра"},
                           {"gag-search", "Поиск перегрузки цикла земля-воздух-земля"}};

// The fill of the kept points of the exceedance figure, a colour nothing else there is filled with.
constexpr const char* kKeptFill = "#1F77B4";

// What tests/svg_summary.py finds in an SVG file; `ok` is false when it is not well-formed XML.
struct SvgSummary {
  bool ok = false;
  std::vector<std::string> texts;
  std::map<std::string, int> fills;
  bool has_text(const std::string& prefix) const {
    for (const std::string& t : texts)
      if (t.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

SvgSummary summary_of(const std::filesystem::path& svg, const std::filesystem::path& scratch) {
  std::string out;
  SvgSummary s;
  if (run_command({GUSTLIFE_PYTHON, GUSTLIFE_TEST_DATA "/../svg_summary.py", svg.string()}, &out,
                  scratch) != 0)
    return s;
  const nlohmann::json j = nlohmann::json::parse(out);
  s.ok = true;
  s.texts = j.at("texts").get<std::vector<std::string>>();
  s.fills = j.at("fills").get<std::map<std::string, int>>();
  return s;
}

std::uint32_t crc32(const unsigned char* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

// A PNG file: the signature, then chunks whose CRCs match, IHDR first and IEND last.
::testing::AssertionResult is_png(const std::string& bytes) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0)
    return ::testing::AssertionFailure() << "no PNG signature";
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t at = 8;
  std::string first, last;
  while (at + 12 <= bytes.size()) {
    const std::uint32_t length = (std::uint32_t{p[at]} << 24) | (std::uint32_t{p[at + 1]} << 16) |
                                 (std::uint32_t{p[at + 2]} << 8) | p[at + 3];
    if (at + 12 + length > bytes.size()) return ::testing::AssertionFailure() << "cut chunk";
    const std::string type(bytes, at + 4, 4);
    const std::size_t crc_at = at + 8 + length;
    const std::uint32_t crc = (std::uint32_t{p[crc_at]} << 24) |
                              (std::uint32_t{p[crc_at + 1]} << 16) |
                              (std::uint32_t{p[crc_at + 2]} << 8) | p[crc_at + 3];
    if (crc != crc32(p + at + 4, length + 4))
      return ::testing::AssertionFailure() << "bad CRC of chunk " << type;
    if (first.empty()) first = type;
    last = type;
    at = crc_at + 4;
  }
  if (at != bytes.size() || first != "IHDR" || last != "IEND")
    return ::testing::AssertionFailure() << "chunks " << first << ".." << last;
  return ::testing::AssertionSuccess();
}

// The width and height of a PNG image (its IHDR chunk), in pixels.
std::pair<long, long> png_size(const std::string& bytes) {
  if (bytes.size() < 24) return {0, 0};
  const auto word = [&bytes](std::size_t at) {
    long v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(bytes[at + k]);
    return v;
  };
  return {word(16), word(20)};
}

// The width and height of the root of an SVG file, as written ("1200", "800pt"); "" for none.
std::pair<std::string, std::string> svg_size(const std::string& text) {
  const std::size_t open = text.find("<svg");
  const std::string tag = text.substr(open, text.find('>', open) - open);
  const auto attribute = [&tag](const std::string& name) {
    const std::size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos) return std::string();
    const std::size_t start = at + name.size() + 3;
    return tag.substr(start, tag.find('"', start) - start);
  };
  return {attribute("width"), attribute("height")};
}

// The number of SVG elements that begin in `text`.
std::size_t svg_elements(const std::string& text) {
  std::size_t n = 0;
  for (std::size_t at = text.find("<svg"); at != std::string::npos; at = text.find("<svg", at + 1))
    ++n;
  return n;
}

// Well-formed UTF-8: every lead byte followed by its continuation bytes, no overlong form, no
// surrogate, nothing above U+10FFFF.
bool valid_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int more = c < 0x80             ? 0
                     : (c & 0xE0) == 0xC0 ? 1
                     : (c & 0xF0) == 0xE0 ? 2
                     : (c & 0xF8) == 0xF0 ? 3
                                          : -1;
    if (more < 0 || i + more >= text.size() + (more == 0)) return false;
    char32_t code = more == 0 ? c : c & (0x3F >> more);
    for (int k = 1; k <= more; ++k) {
      const auto d = static_cast<unsigned char>(text[i + k]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(more) + 1;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------

class ExampleFigures : public ::testing::TestWithParam<const char*> {};

TEST_P(ExampleFigures, FiveFiguresAsSvgAndPngWithTitlesAndTheClassicOutputUntouched) {
  const std::string name = GetParam();
  const gustlife::Result r = gustlife::calculate(answers_of(name));
  ASSERT_TRUE(r.computed());
  TempDir dir;
  const ProgramRun run = run_program(
      dir.path(), "\n", with_args({"--answers", example_path(name), "--figures", "figs"}));
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  // Warnings about the answers may come (the titanium flight's speed); about the figures, only
  // the line that says where they went.
  const std::string written = cp866::from_utf8(
      "gustlife: рисунки (profile, exceedance, damage, sn-curve, gag-search; SVG и PNG) записаны "
      "в папку figs.\n");
  ASSERT_GE(run.errors.size(), written.size()) << run.errors;
  EXPECT_EQ(run.errors.substr(run.errors.size() - written.size()), written) << run.errors;
  EXPECT_EQ(run.errors.find(cp866::from_utf8("не записаны")), std::string::npos) << run.errors;
  EXPECT_EQ(run.console, read_file(kData + name + ".console"));
  ASSERT_TRUE(run.report.has_value());
  EXPECT_EQ(*run.report, read_file(kData + name + ".kavrel"));

  for (const Figure& f : kFigures) {
    SCOPED_TRACE(f.name);
    const auto base = dir.path() / "figs" / f.name;
    const std::string png = read_file(base.string() + ".png");
    EXPECT_TRUE(is_png(png));
    // A browser shows the SVG at the size of the PNG: both in pixels.
    const auto [w, h] = png_size(png);
    EXPECT_EQ(svg_size(read_file(base.string() + ".svg")),
              std::pair(std::to_string(w), std::to_string(h)));
    const SvgSummary svg = summary_of(base.string() + ".svg", dir.path());
    ASSERT_TRUE(svg.ok) << "not a well-formed SVG file";
    EXPECT_TRUE(svg.has_text(f.title));
    const std::string figure = f.name;
    if (figure == "exceedance") {
      const auto kept = svg.fills.find(kKeptFill);
      EXPECT_EQ(kept == svg.fills.end() ? 0 : kept->second, r.KIJ);
      EXPECT_TRUE(svg.has_text("N = Fo·exp(−Δn/c):  c = "));
    }
    if (figure == "gag-search") {
      EXPECT_EQ(svg.has_text("Уровень не найден"), r.gag_undefined);
      EXPECT_EQ(svg.has_text("найден уровень"), !r.gag_undefined);
    }
    if (figure == "sn-curve") {
      EXPECT_EQ(svg.has_text("Цикл ЗВЗ не определен"), r.gag_undefined);
      EXPECT_EQ(svg.has_text("цикл ЗВЗ: "), !r.gag_undefined);
    }
  }
  // Nothing is left behind but the ten figures.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path() / "figs"))
    ++files;
  EXPECT_EQ(files, 10);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleFigures, ::testing::ValuesIn(kExampleNames));

// ---------------------------------------------------------------------------------------------
// The page and the figures in English: the same numbers, no Russian but the typed answers.

// The numbers of a page, in its order: the tables' cells, each step's result and its report
// form, the sensitivity's two sides. A cell that names the material is left out, and the page's
// "not defined" is the same cell in either language.
std::vector<std::string> page_numbers(const std::string& html) {
  std::vector<std::string> out;
  const std::regex number(
      "<td class=\"n[^\"]*\"[^>]*>([^<]*)</td>|<math class=\"res\"[^>]*>(.*?)</math>|"
      "<b class=\"rep\"[^>]*>([^<]*)</b>|data-(?:minus|plus)=\"([^\"]*)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), number);
       it != std::sregex_iterator(); ++it) {
    std::string v;
    for (std::size_t k = 1; k <= 4; ++k) v += (*it)[k].str();
    if (v.find(" — ") != std::string::npos) continue;
    for (const char* undefined : {"н/о", "n/d"})
      for (std::size_t at = v.find(undefined); at != std::string::npos; at = v.find(undefined))
        v.replace(at, std::strlen(undefined), "?");
    out.push_back(v);
  }
  return out;
}

// The Cyrillic letters of a text with the typed answers taken out.
std::string cyrillic_left(std::string text, const std::vector<std::string>& typed) {
  for (const std::string& t : typed)
    for (std::size_t at = text.find(t); at != std::string::npos; at = text.find(t))
      text.erase(at, t.size());
  const std::regex letters("(?:\xd0[\x80-\xbf]|\xd1[\x80-\xbf]|\xd2[\x80-\xbf]|\xd3[\x80-\xbf])+");
  std::string out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), letters);
       it != std::sregex_iterator(); ++it)
    out += it->str() + " ";
  return out;
}

class EnglishPage : public ::testing::TestWithParam<const char*> {};

TEST_P(EnglishPage, SameNumbersAsTheRussianAndNoRussianButTheTypedAnswers) {
  const std::string name = GetParam();
  TempDir dir;
  // The example with a Russian name and aircraft, as a student would type them: in CP866 for
  // the classic run, in UTF-8 for the English one.
  const std::string example = read_file(example_path(name));
  const std::size_t second = example.find('\n') + 1;
  const std::size_t third = example.find('\n', second) + 1;
  const std::size_t fourth = example.find('\n', third) + 1;
  const std::string answers =
      "Иванова\n" + example.substr(second, third - second) + "Ту-154\n" + example.substr(fourth);
  std::map<std::string, std::map<std::string, std::string>> files;
  for (const char* lang : {"ru", "en"}) {
    const std::filesystem::path out = dir.path() / lang;
    std::filesystem::create_directory(out);
    const bool english = std::string(lang) == "en";
    write_file(out / "answers.txt", english ? answers : cp866::from_utf8(answers));
    std::vector<std::string> args = {
        "--answers", (out / "answers.txt").string(), "--figures", "f", "--html", "page.html"};
    if (english) args.insert(args.end(), {"--lang", "en"});
    const ProgramRun run = run_program(out, "\n", with_args(args));
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    files[lang]["page.html"] = read_file(out / "page.html");
    for (const Figure& f : kFigures)
      files[lang][std::string(f.name) + ".svg"] =
          read_file(out / "f" / (std::string(f.name) + ".svg"));
  }
  const std::string& ru = files["ru"]["page.html"];
  const std::string& en = files["en"]["page.html"];
  EXPECT_NE(ru, en);
  EXPECT_NE(en.find("<html lang=\"en\">"), std::string::npos);
  EXPECT_NE(en.find("<h2>Worked calculation</h2>"), std::string::npos);
  const std::vector<std::string> numbers = page_numbers(ru);
  EXPECT_GT(numbers.size(), 100u);
  EXPECT_EQ(page_numbers(en), numbers);
  const std::vector<std::string> typed = {"Иванова", "Ту-154"};
  for (const auto& [file, text] : files["en"]) {
    SCOPED_TRACE(file);
    EXPECT_EQ(cyrillic_left(text, typed), "");
    EXPECT_NE(text.find("Иванова"), std::string::npos);
  }
  // The figures' titles in English, each on its figure and in its caption.
  EXPECT_NE(files["en"]["sn-curve.svg"].find("S-N curve of the element"), std::string::npos);
  EXPECT_NE(en.find("Fig. 5. Search of the ground-air-ground cycle"), std::string::npos);
  EXPECT_NE(files["ru"]["sn-curve.svg"].find("Кривая усталости элемента"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Examples, EnglishPage, ::testing::ValuesIn(kExampleNames));

TEST(FiguresRequest, CarriesTheLanguageOnlyWhenNotRussian) {
  const std::vector<request::Flight> flights = {{"", answers_of("cruise_12km")}};
  request::Request english{"out", "", false};
  english.lang = "en";
  const std::string ru = request::encode_request(flights, {"out", "", false});
  const std::string en = request::encode_request(flights, english);
  EXPECT_EQ(ru.find("\"lang\""), std::string::npos);
  std::vector<request::Flight> back;
  request::Request request;
  std::string error;
  ASSERT_TRUE(request::decode_request(en, &back, &request, &error)) << error;
  EXPECT_EQ(request.lang, "en");
  ASSERT_TRUE(request::decode_request(ru, &back, &request, &error)) << error;
  EXPECT_EQ(request.lang, "ru");
  std::string other = en;
  other.replace(other.find("\"en\""), 4, "\"de\"");
  EXPECT_FALSE(request::decode_request(other, &back, &request, &error));
}

// The whole request and the files it produces, for one flight in two folders.
std::map<std::string, std::string> produced(const std::filesystem::path& dir,
                                            const std::string& example) {
  const ProgramRun run = run_program(
      dir, "\n",
      with_args({"--answers", example_path(example), "--figures", "f", "--html", "page.html"}));
  EXPECT_EQ(run.exit_code, 0) << run.errors;
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir / "f"))
    files[e.path().filename().string()] = read_file(e.path());
  files["page.html"] = read_file(dir / "page.html");
  return files;
}

TEST(Figures, SameAnswersGiveTheSameBytes) {
  TempDir a, b;
  for (const char* example : {"band_split_10km", "light_aircraft_no_gag_level"}) {
    SCOPED_TRACE(example);
    const auto first = produced(a.path(), example);
    const auto second = produced(b.path(), example);
    EXPECT_EQ(first.size(), 11u);
    // File by file, so that a difference names the file and where its bytes part.
    for (const auto& [name, bytes] : first) {
      const auto other = second.find(name);
      if (other == second.end()) {
        ADD_FAILURE() << name << " only in the first folder";
        continue;
      }
      const auto parted =
          std::mismatch(bytes.begin(), bytes.end(), other->second.begin(), other->second.end());
      EXPECT_TRUE(bytes == other->second)
          << name << ": " << bytes.size() << " and " << other->second.size()
          << " bytes, the same up to byte " << (parted.first - bytes.begin());
    }
    EXPECT_EQ(second.size(), first.size());
  }
}

// The figures the guide shows (docs/band_split_10km/) are the program's drawing of today, byte
// for byte: a change of a drawing redraws them too, with
//   gustlife --answers examples/band_split_10km.txt --figures docs/band_split_10km
// and the SVG files removed (the guide shows the PNG files).
TEST(Figures, TheGuidesFiguresAreTheProgramsDrawing) {
  TempDir dir;
  const auto drawn = produced(dir.path(), "band_split_10km");
  const auto shown = std::filesystem::path(example_path("band_split_10km")).parent_path() / ".." /
                     "docs" / "band_split_10km";
  int figures = 0;
  for (const auto& e : std::filesystem::directory_iterator(shown)) {
    const std::string name = e.path().filename().string();
    SCOPED_TRACE(name);
    const auto fresh = drawn.find(name);
    ASSERT_NE(fresh, drawn.end()) << "the guide shows a figure that the program does not draw";
    EXPECT_TRUE(read_file(e.path()) == fresh->second) << "the guide's figure is not the drawing";
    ++figures;
  }
  EXPECT_EQ(figures, 5);
}

// The figures take no font or setting of the machine's or its user's: a user's fontconfig file
// that prefers another face with full hinting and coloured edges, a configuration that lists the
// fonts without any of the system's rules, or PLplot asked for another family, all give the bytes
// of a run in the test's own environment. (Each of these changed the figures while they were
// drawn with the machine's font configuration; one installed or removed while a suite ran
// changed them between two runs of one test.)
TEST(Figures, SameBytesWhateverTheMachinesFontConfiguration) {
  TempDir settings, plain;
  const auto user = settings.path() / "config";
  std::filesystem::create_directories(user / "fontconfig");
  write_file(user / "fontconfig" / "fonts.conf",
             "<?xml version=\"1.0\"?>\n<fontconfig>\n"
             "  <alias binding=\"strong\"><family>sans-serif</family>"
             "<prefer><family>DejaVu Serif</family></prefer></alias>\n"
             "  <alias binding=\"strong\"><family>sans</family>"
             "<prefer><family>DejaVu Serif</family></prefer></alias>\n"
             "  <match target=\"font\">"
             "<edit name=\"hintstyle\" mode=\"assign\"><const>hintfull</const></edit>"
             "<edit name=\"rgba\" mode=\"assign\"><const>rgb</const></edit></match>\n"
             "</fontconfig>\n");
  const auto bare = settings.path() / "bare.conf";
  write_file(bare,
             "<?xml version=\"1.0\"?>\n<fontconfig>\n"
             "  <dir>/usr/share/fonts</dir>\n"
             "  <cachedir>" +
                 (settings.path() / "cache").string() +
                 "</cachedir>\n"
                 "</fontconfig>\n");
  const auto own = produced(plain.path(), "band_split_10km");
  const struct {
    const char* what;
    std::string variable;
  } cases[] = {{"a user's font settings", "XDG_CONFIG_HOME=" + user.string()},
               {"fonts without the system's rules", "FONTCONFIG_FILE=" + bare.string()},
               {"another family asked of PLplot", "PLPLOT_FREETYPE_SANS_FAMILY=serif"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    RunOptions o = with_args(
        {"--answers", example_path("band_split_10km"), "--figures", "f", "--html", "page.html"});
    o.env = classic_locale_environment();  // the environment of `own`, and the one variable
    o.env.push_back(c.variable);
    const ProgramRun run = run_program(dir.path(), "\n", o);
    ASSERT_EQ(run.exit_code, 0) << run.errors;
    for (const auto& [name, bytes] : own) {
      const auto path = name == "page.html" ? dir.path() / name : dir.path() / "f" / name;
      EXPECT_TRUE(read_file(path) == bytes) << name;
    }
  }
}

// A machine without DejaVu Sans (its folder hidden under an empty one, in a mount namespace of
// the run's own) still gets every figure, drawn in its own fonts, and one line that says so, in
// the encoding of the run's other lines.
TEST(Figures, WithoutDejaVuSansTheMachinesFontsAndOneLine) {
  const char* folder = "/usr/share/fonts/truetype/dejavu";
  if (::geteuid() != 0 || ::access(folder, F_OK) != 0 ||
      run_command({"/usr/bin/unshare", "-m", "/bin/true"}) != 0)
    GTEST_SKIP() << "needs root, a mount namespace and " << folder;
  TempDir dir;
  RunOptions o = with_args({"--answers", example_path("band_split_10km"), "--figures", "f"});
  o.wrapper = {"/usr/bin/unshare", "-m", "/bin/sh", "-c",
               std::string("mount -t tmpfs none ") + folder + " || exit 99; exec \"$0\" \"$@\""};
  const ProgramRun run = run_program(dir.path(), "\n", o);
  if (run.exit_code == 99) GTEST_SKIP() << "no mount namespace here: " << run.errors;
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() / "f"),
                          std::filesystem::directory_iterator()),
            10);
  const std::string said = cp866::from_utf8(
      "gustlife-figures: шрифта DejaVu Sans нет (пакет fonts-dejavu-core): рисунки нарисованы "
      "шрифтами системы и могут отличаться от рисунков на других машинах\n");
  EXPECT_EQ(run.errors.rfind(said, 0), 0u) << run.errors;
}

// A batch draws every computed flight in a folder of its own, named as its row; a file that was
// not computed gets no folder. The figures are those of the flight's single run.
TEST(Figures, BatchDrawsEachComputedFlightInItsFolder) {
  TempDir dir, single;
  std::filesystem::create_directory(dir.path() / "sub");
  std::filesystem::copy_file(example_path("cruise_12km"), dir.path() / "cruise_12km.txt");
  std::filesystem::copy_file(example_path("cruise_12km"), dir.path() / "sub/cruise_12km.txt");
  write_file(dir.path() / "short.txt", "Ivanov\n");
  const ProgramRun run =
      run_program(dir.path(), "",
                  with_args({"batch", "cruise_12km.txt", "sub/cruise_12km.txt", "short.txt",
                             example_path("light_aircraft_no_gag_level"), "--figures", "figs"}));
  EXPECT_EQ(run.exit_code, 1) << run.errors;  // one file not computed
  std::set<std::string> folders;
  for (const auto& e : std::filesystem::directory_iterator(dir.path() / "figs"))
    folders.insert(e.path().filename().string());
  EXPECT_EQ(folders,
            (std::set<std::string>{"cruise_12km", "cruise_12km-2", "light_aircraft_no_gag_level"}));
  for (const char* example : {"cruise_12km", "light_aircraft_no_gag_level"}) {
    SCOPED_TRACE(example);
    auto alone = produced(single.path(), example);
    alone.erase("page.html");
    std::map<std::string, std::string> drawn;
    for (const auto& e : std::filesystem::directory_iterator(dir.path() / "figs" / example))
      drawn[e.path().filename().string()] = read_file(e.path());
    EXPECT_EQ(drawn.size(), 10u);
    EXPECT_TRUE(drawn == alone);
    std::filesystem::remove_all(single.path() / "f");
  }
}

TEST(Figures, PageIsSelfContainedWithItsTablesAndFigures) {
  TempDir dir;
  const ProgramRun run = run_program(
      dir.path(), "\n",
      with_args({"--answers", example_path("ultralight_top_classes"), "--html", "p.html"}));
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "figs"));
  const std::string html = read_file(dir.path() / "p.html");
  EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
  EXPECT_NE(html.find("<meta charset=\"utf-8\">"), std::string::npos);
  EXPECT_TRUE(valid_utf8(html));
  for (const char* external : {"<script", "src=", "<link", "@import", "url(http"})
    EXPECT_EQ(html.find(external), std::string::npos) << external;
  // The figures' letters refer to their glyphs within the page, and to nothing outside it.
  for (std::size_t at = html.find("href=\""); at != std::string::npos;
       at = html.find("href=\"", at + 1))
    EXPECT_EQ(html.compare(at + 6, 1, "#"), 0) << html.substr(at, 40);
  EXPECT_NE(html.find("@media print"), std::string::npos);
  EXPECT_NE(html.find("size: A4"), std::string::npos);
  // Five figures inline, and no id twice on the page (the SVGs' clip paths included).
  EXPECT_EQ(svg_elements(html), 5u);
  std::map<std::string, int> ids;
  const std::regex id_attribute("\\sid=\"([^\"]+)\"");
  for (auto it = std::sregex_iterator(html.begin(), html.end(), id_attribute);
       it != std::sregex_iterator(); ++it)
    ++ids[(*it)[1].str()];
  for (const auto& [id, count] : ids) EXPECT_EQ(count, 1) << id;
  // The report runs the damage cells of this flight together ("7708.82079.91690.1"); the page
  // keeps every cell apart.
  EXPECT_NE(read_file(kData + "ultralight_top_classes.kavrel").find("7708.82079.91690.1"),
            std::string::npos);
  EXPECT_NE(html.find("<td class=\"n\">7708.8</td><td class=\"n\">2079.9</td>"
                      "<td class=\"n\">1690.1</td>"),
            std::string::npos);
  // Undefined results: the cells say so and the reason is given.
  EXPECT_NE(html.find("id=\"r-TRES\">н/о</td>"), std::string::npos);
  EXPECT_NE(html.find("Перегрузка цикла ЗВЗ не найдена"), std::string::npos);
  EXPECT_NE(html.find("титан ВТ-20"), std::string::npos);
}

TEST(Figures, FailuresEndWithOneLineAndCode1AfterTheClassicOutput) {
  TempDir dir;
  write_file(dir.path() / "plain-file", "x");
  const std::string answers = example_path("band_split_10km");
  struct Case {
    std::vector<std::string> args;
    bool utf8;
  } cases[] = {{{"--answers", answers, "--figures", "plain-file/sub"}, false},
               {{"--answers", answers, "--figures", "plain-file/sub", "--utf8"}, true},
               {{"--answers", answers, "--html", "no-such-folder/p.html"}, false}};
  const std::string console = read_file(kData + "band_split_10km.console");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[3]);
    const ProgramRun run = run_program(dir.path(), "\n", with_args(c.args));
    EXPECT_EQ(run.exit_code, 1);
    ASSERT_FALSE(run.errors.empty());
    EXPECT_EQ(run.errors.find('\n'), run.errors.size() - 1) << run.errors;
    const std::string line = c.utf8 ? run.errors : cp866::to_utf8(run.errors);
    EXPECT_EQ(line.rfind("gustlife: рисунки и страница не записаны: ", 0), 0u) << line;
    if (!c.utf8) {
      EXPECT_EQ(run.errors, cp866::from_utf8(line));
    }
    EXPECT_EQ(c.utf8 ? cp866::from_utf8(run.console) : run.console, console);
    ASSERT_TRUE(run.report.has_value());
  }
}

// The PNGs are drawn beside the SVGs, but stored as if one after the other: a file that cannot be
// stored stops the flight there, with the files before it written and none after it.
TEST(Figures, AFileThatCannotBeStoredStopsTheFiguresInTheirOrder) {
  TempDir dir;
  for (const char* taken : {"damage.png", "damage.svg"}) {
    SCOPED_TRACE(taken);
    std::filesystem::remove_all(dir.path() / "fig");
    std::filesystem::create_directories(dir.path() / "fig" / taken / "inside");
    const ProgramRun run =
        run_program(dir.path(), "\n",
                    with_args({"--answers", example_path("band_split_10km"), "--figures", "fig"}));
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(cp866::to_utf8(run.errors).find(taken), std::string::npos) << run.errors;
    std::vector<std::string> written;
    for (const char* name : {"profile", "exceedance", "damage", "sn-curve", "gag-search"}) {
      for (const char* ext : {".svg", ".png"}) {
        const std::string file = std::string(name) + ext;
        if (file != taken && std::filesystem::is_regular_file(dir.path() / "fig" / file))
          written.push_back(file);
      }
    }
    std::vector<std::string> expected = {"profile.svg", "profile.png", "exceedance.svg",
                                         "exceedance.png"};
    if (std::string(taken) == "damage.png") expected.push_back("damage.svg");
    EXPECT_EQ(written, expected);
  }
}

TEST(Figures, ProgramBesideGustlifeIsRequired) {
  TempDir dir;
  const auto alone = dir.path() / "gustlife";
  std::filesystem::copy_file(GUSTLIFE_EXE, alone);
  std::string out;
  const int code = run_command({alone.string(), "--answers", example_path("band_split_10km"),
                                "--figures", (dir.path() / "f").string(), "--utf8"},
                               &out, dir.path());
  EXPECT_EQ(code, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "f"));
  // It ran in its own folder, not in the one that all the tests running at once share.
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "kavrel.out"));
}

TEST(Figures, ClassicProgramDoesNotLinkThePlottingLibrary) {
  const std::string program = read_file(GUSTLIFE_EXE);
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.find("libplplot"), std::string::npos);
  EXPECT_NE(read_file(GUSTLIFE_FIGURES_EXE).find("libplplot"), std::string::npos);
}

// ---------------------------------------------------------------------------------------------
// The request of gustlife-figures.

TEST(FiguresRequest, CarriesEveryAnswerToTheLastBit) {
  gustlife::Answers a = answers_of("band_split_10km");
  a.NAME = "Иванов \"#1\"\\";
  a.SKR = 0.1;
  a.CYA = 5e-324;
  a.GO0 = 1.7976931348623157e308;
  a.GOK = 2.0 / 3;
  a.HC = -0.0;
  a.SN1 = 123456.78901234567;
  const std::vector<request::Flight> flights = {{"", a}, {"один", answers_of("cruise_12km")}};
  const std::string json = request::encode_request(flights, {"out dir", "", true});
  std::vector<request::Flight> back;
  request::Request request;
  std::string error;
  ASSERT_TRUE(request::decode_request(json, &back, &request, &error)) << error;
  EXPECT_EQ(request.figures_dir, "out dir");
  EXPECT_EQ(request.html_file, "");
  EXPECT_TRUE(request.utf8);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[1].name, "один");
  const gustlife::Answers& b = back[0].answers;
  EXPECT_EQ(b.NAME, a.NAME);
  const double gustlife::Answers::*reals[] = {
      &gustlife::Answers::SKR,  &gustlife::Answers::CYA,   &gustlife::Answers::GO0,
      &gustlife::Answers::GOK,  &gustlife::Answers::HC,    &gustlife::Answers::VC,
      &gustlife::Answers::TNAB, &gustlife::Answers::TKR,   &gustlife::Answers::TCN,
      &gustlife::Answers::NNAD, &gustlife::Answers::NYEXP, &gustlife::Answers::KEF,
      &gustlife::Answers::SN1};
  for (auto field : reals)
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.*field), std::bit_cast<std::uint64_t>(b.*field));
  EXPECT_EQ(b.PRM, a.PRM);
  // Paths that are not UTF-8 cannot travel in JSON and are refused, not mangled.
  EXPECT_THROW(request::encode_request(flights, {"\xff", "", false}), std::invalid_argument);
  EXPECT_FALSE(request::decode_request("{\"figures\": 1}", &back, &request, &error));
  EXPECT_FALSE(error.empty());
}

// ---------------------------------------------------------------------------------------------
// The page in a browser: headless Chromium reads it and dumps its DOM.

std::string chromium() {
  for (const char* path : {"/usr/bin/chromium", "/usr/bin/chromium-browser"})
    if (::access(path, X_OK) == 0) return path;
  return {};
}

TEST(PageInBrowser, DomShowsTheCalculatedResults) {
  const std::string browser = chromium();
  if (browser.empty()) {
    if (in_ci()) FAIL() << "CI needs Chromium (tools/install-packages.sh)";
    GTEST_SKIP() << "Chromium is not installed (Debian's chromium): the page was not rendered";
  }
  TempDir dir;
  const ProgramRun run =
      run_program(dir.path(), "\n",
                  with_args({"--answers", example_path("band_split_10km"), "--html", "page.html"}));
  ASSERT_EQ(run.exit_code, 0) << run.errors;
  std::vector<std::string> command = {browser,
                                      "--headless",
                                      "--disable-gpu",
                                      "--disable-quic",
                                      "--no-first-run",
                                      "--disable-background-networking",
                                      "--disable-component-update",
                                      "--disable-sync",
                                      "--user-data-dir=" + (dir.path() / "profile").string()};
  if (::geteuid() == 0) command.push_back("--no-sandbox");
  command.push_back("--dump-dom");
  command.push_back("file://" + (dir.path() / "page.html").string());
  std::string dom;
  ASSERT_EQ(run_command(command, &dom, dir.path()), 0);
  auto shown = [&](const std::string& id) {
    const std::string key = "id=\"r-" + id + "\">";
    const std::size_t at = dom.find(key);
    if (at == std::string::npos) return std::string("(missing)");
    const std::size_t start = at + key.size();
    return dom.substr(start, dom.find('<', start) - start);
  };
  const gustlife::Result r = gustlife::calculate(answers_of("band_split_10km"));
  const struct {
    const char* id;
    double value;
  } results[] = {{"DC", r.DC},       {"DZVZ", r.DZVZ},       {"DPOL", r.DPOL},
                 {"TRES", r.TRES},   {"SDIR", r.SDIR},       {"SEKV", r.SEKV},
                 {"NYZVZ", r.NYZVZ}, {"SMAXZVZ", r.SMAXZVZ}, {"SMINZVZ", r.SMINZVZ},
                 {"C1", r.C1},       {"FO1", r.FO1},         {"LCUM", r.LCUM},
                 {"WP", r.WP},       {"NYP", r.NYP},         {"HP", r.HP},
                 {"VP", r.VP},       {"GP", r.GP},           {"DPR", r.DPR},
                 {"M", r.M},         {"CFL", r.CFL},         {"SP", r.SP}};
  for (const auto& result : results) {
    SCOPED_TRACE(result.id);
    const std::string text = shown(result.id);
    std::string quoted = text;  // "4.8899E-006" is read as 4.8899e-6
    for (char& c : quoted)
      if (c == 'E') c = 'e';
    EXPECT_TRUE(digits(result.value, quoted.c_str())) << text;
  }
  EXPECT_EQ(shown("TRES"), "17285");
  // The browser built the five figures and the chart of the life's sensitivity as SVG elements.
  EXPECT_EQ(svg_elements(dom), 6u);
}

}  // namespace

}  // namespace gustlife
