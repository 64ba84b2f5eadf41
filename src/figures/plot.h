// Drawing with PLplot: one figure on one device into memory, and the few shapes the figures share.
//
// A figure is a function that draws on the open stream; render() runs it once for each device,
// so the SVG and the PNG hold the same picture:
//
//   std::string error;
//   std::string svg = figures::render("svgcairo", "Профиль", draw_profile, &error);  // SVG text
//   std::string png = figures::render("pngcairo", "Профиль", draw_profile, &error);  // PNG bytes
//
// Both devices are cairo's, so the SVG is drawn with the text metrics of the PNG: a legend box
// that fits its texts in one fits them in the other. Cairo writes the SVG's letters as glyph
// outlines; so the SVG also holds the figure's title in its <title> and the texts that the figure
// draws through the functions below in its <desc>, one a line, where a reader of the file or of the
// page finds them as text.
//
// Nothing that varies between runs goes into the files (no date, no names of temporary files):
// the same figure gives the same bytes.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gustlife::figures {

// Colours of colour map 0, the same in every figure.
enum Colour : int {
  kPaper = 0,   // white background
  kInk = 1,     // near black: frames, labels, titles
  kGrid = 2,    // light grey grid and guide lines
  kBlue = 3,    // the main data
  kOrange = 4,  // data marked apart (points dropped by the cut, the cycle ground-air-ground)
  kGreen = 5,   // thresholds and levels found
  kRed = 6,     // fitted laws, material curves
  kPurple = 7,  // the knee
  kGrey = 8,    // band limits, secondary notes
  kPale = 9,    // boxes of notes
  kColours = 10
};

// Page of every figure: pixels of the PNG and units of the SVG's view box.
constexpr int kPageWidth = 1200;
constexpr int kPageHeight = 800;

// The file of one figure on `device` ("svgcairo", "pngcairo"), drawn by `draw`; empty with `*error`
// set when PLplot gave up. `title` is the figure's title, for the SVG's <title>.
std::string render(const char* device, const std::string& title, const std::function<void()>& draw,
                   std::string* error);

// Millimetres of the page per unit of the world coordinates of the current viewport, along x and
// along y (for markers of a fixed size on any scale).
double mm_per_world_x();
double mm_per_world_y();

// A circle of `radius_mm` around the world point (x, y): filled in `colour`, or only outlined.
void filled_circle(double x, double y, double radius_mm, int colour);
void ring(double x, double y, double radius_mm, int colour);

// A polyline in world coordinates.
void line(const std::vector<double>& x, const std::vector<double>& y, int colour, double width,
          int style = 1);

// A rectangle in world coordinates, filled or outlined.
void filled_box(double x0, double y0, double x1, double y1, int colour);
void frame_box(double x0, double y0, double x1, double y1, int colour, double width);

// A note in a pale box centred at the fractions (x, y) of the viewport, one line of text per entry
// (UTF-8): what a figure cannot show (an undefined result) is said there instead.
void note(const std::vector<std::string>& lines, double x = 0.5, double y = 0.5);

// Text relative to the viewport (PLplot's plmtex) and at a world point (plptex), in the current
// colour and size; both recorded for the SVG's <desc>.
void mtex(const char* side, double disp, double pos, double just, const std::string& text);
void ptex(double x, double y, double dx, double dy, double just, const std::string& text);

// Title and axis labels of the current viewport, in the figure's type sizes.
void labels(const std::string& x_label, const std::string& y_label, const std::string& title);

// One entry of a legend.
struct LegendEntry {
  enum Kind { kLine, kSymbol, kBox } kind;
  int colour;
  std::string text;
  double width = 2;         // line width (kLine)
  int style = 1;            // line style (kLine)
  std::string symbol = "";  // glyph (kSymbol), e.g. "●"
};

// A legend inside the viewport at `position` (PL_POSITION_* flags).
void legend(const std::vector<LegendEntry>& entries, int position);

// Sets the type size to `scale` times the figures' body text.
void text_size(double scale);

// log10 of a positive value; the figures' log axes are drawn in these units.
double lg(double v);

}  // namespace gustlife::figures
