// PLplot on a memory stream: the devices write the file into a buffer that the caller stores.
#include "figures/plot.h"

#include <plplot/plplot.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "figures/forms.h"

namespace gustlife::figures {
namespace {

struct Rgb {
  int r, g, b;
};

// Colour-blind-safe hues on white paper (the order of enum Colour).
constexpr Rgb kPalette[kColours] = {
    {255, 255, 255}, {32, 32, 32},  {208, 208, 208}, {31, 119, 180},  {255, 127, 14},
    {44, 160, 44},   {214, 39, 40}, {148, 103, 189}, {127, 127, 127}, {255, 248, 220}};

constexpr int kCircleSides = 20;
constexpr double kBodyText = 0.9;  // of PLplot's default character height
constexpr double kPi = 3.14159265358979323846;

// How the PNG is written: measured on the figures of the examples (docs/benchmarks.md).
constexpr int kPngFilter = PNG_FILTER_NONE;
constexpr int kPngLevel = 3;
constexpr int kPngStrategy = 0;  // Z_DEFAULT_STRATEGY

// PLplot ends the process after a fatal error; the line on standard output tells gustlife why.
int on_plplot_exit(const char* message) {
  const std::string line = std::string("PLplot: ") + message + "\n";
  (void)!::write(1, line.data(), line.size());
  return 0;
}

// A PLplot call that gives up draws nothing and goes on; the figure it belonged to is not stored.
std::string g_abort;  // the first such message of the figure being drawn

void on_plplot_abort(const char* message) {
  if (g_abort.empty()) g_abort = message;
}

std::vector<std::string> g_texts;  // the texts of the figure being drawn, in drawing order

// A text as it reads: without PLplot's escapes of super- and subscripts (#u, #d) and with #
// itself for ##.
std::string plain(const std::string& s) {
  std::string out;
  for (std::size_t k = 0; k < s.size(); ++k) {
    if (s[k] == '#' && k + 1 < s.size()) {
      if (s[k + 1] == '#') out += '#';
      ++k;
      continue;
    }
    out += s[k];
  }
  return out;
}

// The root's width="1200pt" height="800pt" of cairo as width="1200" height="800": cairo's unit is
// the point of its surface, which the PNG draws as one pixel; in points a browser would show the
// SVG a third larger than the PNG of the same figure.
void sized_in_pixels(std::string& svg, std::size_t open, std::size_t tag_end) {
  for (std::string_view attribute : {" width=\"", " height=\""}) {
    const std::size_t at = svg.find(attribute, open);
    if (at == std::string::npos || at > tag_end) continue;
    const std::size_t close = svg.find('"', at + attribute.size());
    if (close > tag_end || close < 2 || svg.compare(close - 2, 2, "pt") != 0) continue;
    svg.erase(close - 2, 2);
    tag_end -= 2;
  }
}

// The SVG of cairo made independent of what the process drew before (cairo numbers its
// surfaces per process), sized in pixels as the PNG is, and given its texts as <title> and <desc>.
std::string finished_svg(std::string svg, const std::string& title) {
  constexpr std::string_view kSurface = "id=\"surface";
  const std::size_t surface = svg.find(kSurface);
  if (surface != std::string::npos) {
    const std::size_t digits = surface + kSurface.size();
    std::size_t end = digits;
    while (end < svg.size() && svg[end] >= '0' && svg[end] <= '9') ++end;
    svg.erase(digits, end - digits);
  }
  const std::size_t open = svg.find("<svg");
  if (open == std::string::npos || svg.find('>', open) == std::string::npos) return svg;
  sized_in_pixels(svg, open, svg.find('>', open));
  const std::size_t tag_end = svg.find('>', open);
  std::string texts = "\n<title>" + xml_text(title) + "</title>\n<desc>";
  bool first = true;
  for (const std::string& s : g_texts) {
    if (s == title) continue;
    texts += (first ? "" : "\n") + xml_text(plain(s));
    first = false;
  }
  texts += "</desc>";
  svg.insert(tag_end + 1, texts);
  return svg;
}

void circle_points(double x, double y, double radius_mm, std::vector<double>* px,
                   std::vector<double>* py) {
  const double rx = radius_mm / mm_per_world_x();
  const double ry = radius_mm / mm_per_world_y();
  for (int k = 0; k <= kCircleSides; ++k) {
    const double a = 2 * kPi * k / kCircleSides;
    px->push_back(x + rx * std::cos(a));
    py->push_back(y + ry * std::sin(a));
  }
}

// The PNG of an RGB picture of the page, 8 bits a channel, as libpng writes it with the filter and
// the compression in kPngFilter and kPngLevel; no time, no text chunks, so the same pixels give
// the same bytes.
std::string png_of(const std::vector<unsigned char>& rgb, std::string* error) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    *error = "нет памяти для рисунка";
    return {};
  }
  std::vector<png_bytep> rows(kPageHeight);
  for (int y = 0; y < kPageHeight; ++y)
    rows[static_cast<std::size_t>(y)] =
        const_cast<png_bytep>(rgb.data()) + static_cast<std::size_t>(y) * kPageWidth * 3;
  // NOLINTNEXTLINE(cert-err52-cpp): libpng reports its errors by longjmp, and only here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    *error = "PNG не записан";
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), size);
      },
      nullptr);
  png_set_IHDR(png, info, kPageWidth, kPageHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, kPngFilter);
  png_set_compression_level(png, kPngLevel);
  png_set_compression_strategy(png, kPngStrategy);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::string render(const char* device, const std::string& title, const std::function<void()>& draw,
                   std::string* error) {
  // The PNG: cairo draws the page into memory (PLplot's memcairo) on white paper, and the pixels
  // are written here, with a filter and a compression chosen for figures of flat colours.
  const bool png = std::string_view(device) == "pngcairo";
  std::vector<unsigned char> rgb;
  char* buffer = nullptr;
  std::size_t size = 0;
  FILE* file = png ? nullptr : ::open_memstream(&buffer, &size);
  if (png) {
    rgb.assign(static_cast<std::size_t>(kPageWidth) * kPageHeight * 3, 255);
  } else if (file == nullptr) {
    *error = "нет памяти для рисунка";
    return {};
  }
  plsexit(on_plplot_exit);
  plsabort(on_plplot_abort);
  g_abort.clear();
  g_texts.clear();
  if (png) {
    plsdev("memcairo");
    plsmem(kPageWidth, kPageHeight, rgb.data());
  } else {
    plsdev(device);
    plsfile(file);  // plend() closes it, which completes the buffer
  }
  plspage(0, 0, kPageWidth, kPageHeight, 0, 0);
  plscmap0n(kColours);
  for (int k = 0; k < kColours; ++k) plscol0(k, kPalette[k].r, kPalette[k].g, kPalette[k].b);
  plinit();
  pladv(0);
  text_size(1);
  plcol0(kInk);
  draw();
  plend();
  std::string bytes;
  if (png) {
    if (g_abort.empty()) bytes = png_of(rgb, error);
    if (bytes.empty() && g_abort.empty()) return {};
  } else {
    bytes.assign(buffer, size);
    std::free(buffer);
  }
  if (!g_abort.empty()) {
    *error = "PLplot: " + g_abort;
    return {};
  }
  if (bytes.empty()) {
    *error = "устройство " + std::string(device) + " ничего не записало";
    return bytes;
  }
  return std::string_view(device) == "svgcairo" ? finished_svg(std::move(bytes), title) : bytes;
}

double mm_per_world_x() {
  PLFLT x0, x1, y0, y1, v0, v1, w0, w1, unused0, unused1;
  plgspa(&x0, &x1, &y0, &y1);
  plgvpd(&v0, &v1, &unused0, &unused1);
  plgvpw(&w0, &w1, &unused0, &unused1);
  return (v1 - v0) * (x1 - x0) / (w1 - w0);
}

double mm_per_world_y() {
  PLFLT x0, x1, y0, y1, v0, v1, w0, w1, unused0, unused1;
  plgspa(&x0, &x1, &y0, &y1);
  plgvpd(&unused0, &unused1, &v0, &v1);
  plgvpw(&unused0, &unused1, &w0, &w1);
  return (v1 - v0) * (y1 - y0) / (w1 - w0);
}

void filled_circle(double x, double y, double radius_mm, int colour) {
  std::vector<double> px, py;
  circle_points(x, y, radius_mm, &px, &py);
  plcol0(colour);
  plfill(kCircleSides, px.data(), py.data());
}

void ring(double x, double y, double radius_mm, int colour) {
  std::vector<double> px, py;
  circle_points(x, y, radius_mm, &px, &py);
  plcol0(colour);
  plwidth(1.5);
  plline(kCircleSides + 1, px.data(), py.data());
  plwidth(1);
}

void line(const std::vector<double>& x, const std::vector<double>& y, int colour, double width,
          int style) {
  if (x.size() < 2) return;
  plcol0(colour);
  plwidth(width);
  pllsty(style);
  plline(static_cast<PLINT>(x.size()), x.data(), y.data());
  pllsty(1);
  plwidth(1);
}

void filled_box(double x0, double y0, double x1, double y1, int colour) {
  PLFLT px[4] = {x0, x1, x1, x0};
  PLFLT py[4] = {y0, y0, y1, y1};
  plcol0(colour);
  plfill(4, px, py);
}

void frame_box(double x0, double y0, double x1, double y1, int colour, double width) {
  line({x0, x1, x1, x0, x0}, {y0, y0, y1, y1, y0}, colour, width);
}

void note(const std::vector<std::string>& lines, double x, double y) {
  text_size(0.9);
  PLFLT unused, height_mm;
  plgchr(&unused, &height_mm);
  std::size_t longest = 0;
  for (const std::string& l : lines) {
    std::size_t chars = 0;  // characters, not bytes: continuation bytes do not count
    for (unsigned char c : l) chars += (c & 0xC0) != 0x80;
    if (chars > longest) longest = chars;
  }
  PLFLT w0, w1, v0, v1;
  plgvpw(&w0, &w1, &v0, &v1);
  // A character of DejaVu Sans is about 0.85 of PLplot's character height wide on average.
  const double half_w =
      (0.43 * height_mm * static_cast<double>(longest) + height_mm) / mm_per_world_x();
  const double pitch = 1.8 * height_mm / mm_per_world_y();
  const double half_h = (static_cast<double>(lines.size()) / 2 + 0.4) * pitch;
  // Inside the viewport, as near to (x, y) as the box allows.
  const double cx = std::clamp(w0 + x * (w1 - w0), w0 + 1.02 * half_w, w1 - 1.02 * half_w);
  const double cy = std::clamp(v0 + y * (v1 - v0), v0 + 1.05 * half_h, v1 - 1.05 * half_h);
  filled_box(cx - half_w, cy - half_h, cx + half_w, cy + half_h, kPale);
  frame_box(cx - half_w, cy - half_h, cx + half_w, cy + half_h, kGrey, 1);
  plcol0(kInk);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const double baseline = cy + half_h - (static_cast<double>(k) + 0.9) * pitch;
    ptex(cx, baseline, 1, 0, 0.5, lines[k]);
  }
  text_size(1);
}

void mtex(const char* side, double disp, double pos, double just, const std::string& text) {
  g_texts.push_back(text);
  plmtex(side, disp, pos, just, text.c_str());
}

void ptex(double x, double y, double dx, double dy, double just, const std::string& text) {
  g_texts.push_back(text);
  // PLplot squares the direction's length in millimetres: over a window of 1e300 hours (answers
  // far outside the usual, accepted with a warning) a step of 1 is 1e-298 mm, whose square is 0,
  // and the text's matrix becomes NaN, which stops cairo drawing anything more of the figure. The
  // same direction 1 mm long is the same text (PLplot keeps only the direction).
  const double len = std::hypot(dx * mm_per_world_x(), dy * mm_per_world_y());
  if (len > 0 && std::isfinite(len)) {
    dx /= len;
    dy /= len;
  }
  plptex(x, y, dx, dy, just, text.c_str());
}

void labels(const std::string& x_label, const std::string& y_label, const std::string& title) {
  plcol0(kInk);
  text_size(1.25);
  mtex("t", 1.6, 0.5, 0.5, title);
  text_size(1.0);
  mtex("b", 3.0, 0.5, 0.5, x_label);
  mtex("l", 4.2, 0.5, 0.5, y_label);
}

void legend(const std::vector<LegendEntry>& entries, int position) {
  const auto n = static_cast<PLINT>(entries.size());
  std::vector<PLINT> opts, colours, styles, numbers, box_patterns;
  std::vector<PLFLT> widths, scales, box_scales;
  std::vector<const char*> texts, symbols;
  for (const LegendEntry& e : entries) {
    opts.push_back(e.kind == LegendEntry::kLine     ? PL_LEGEND_LINE
                   : e.kind == LegendEntry::kSymbol ? PL_LEGEND_SYMBOL
                                                    : PL_LEGEND_COLOR_BOX);
    colours.push_back(e.colour);
    styles.push_back(e.style);
    widths.push_back(e.width);
    scales.push_back(1.0);
    numbers.push_back(1);
    box_patterns.push_back(0);
    box_scales.push_back(0.8);
    texts.push_back(e.text.c_str());
    g_texts.push_back(e.text);
    symbols.push_back(e.symbol.c_str());
  }
  std::vector<PLINT> text_colours(entries.size(), kInk);
  PLFLT width = 0, height = 0;
  pllegend(&width, &height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX, position, 0.02, 0.03,
           0.06, kPaper, kGrey, 1, 0, 0, n, opts.data(), 0.8, 0.85, 2.0, 0, text_colours.data(),
           texts.data(), colours.data(), box_patterns.data(), box_scales.data(), widths.data(),
           colours.data(), styles.data(), widths.data(), colours.data(), scales.data(),
           numbers.data(), symbols.data());
}

void text_size(double scale) {
  plschr(0, kBodyText * scale);
}

double lg(double v) {
  return std::log10(v);
}

}  // namespace gustlife::figures
