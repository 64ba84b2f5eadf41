// The five figures. Log axes carry log10 of the values (PLplot labels them as powers of ten).
#include "figures/charts.h"

#include <plplot/plplot.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "figures/forms.h"
#include "figures/plot.h"
#include "gustlife/worked.h"
#include "output/language/language.h"

namespace gustlife::figures {
namespace {

using lang::said;

using gustlife::Result;

// The constants of the calculation that the figures show, from the library: the band
// boundaries, the knee of the S-N curve, and the level search's threshold, step and count of
// levels (as doubles, the values the figures draw with).
const gustlife::ModelConstants kModel = gustlife::model_constants();
const double kKneeCycles = kModel.knee_cycles;
const double kGustThreshold = kModel.gusts_max;
const double kLevelStep = kModel.level_step;
const int kLevels = kModel.levels;
constexpr int kLevelSample = 10;      // every 10th level is drawn
constexpr double kDamageDecades = 8;  // the damage colours span this many decades

// The load factor beyond the levels searched, "3.5": 1 + the span of the levels.
std::string top_load_factor() {
  return fixed(1 + kLevels * kLevelStep, 1);
}
constexpr double kInf = std::numeric_limits<double>::infinity();

// A text of the answers as PLplot shows it: "#" starts its escape sequences, "##" is one "#".
std::string plain(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '#') out += '#';
  }
  return out;
}

bool positive(double v) {
  return std::isfinite(v) && v > 0;
}

// The plot area of a figure with one panel.
void full_viewport() {
  plvpor(0.10, 0.96, 0.12, 0.89);
}

// Grid lines in grey under a frame in ink; `x`, `y` are plbox options without the grid.
void axes(const char* x, const char* y) {
  plcol0(kGrid);
  const std::string xg = std::string("g") + (std::strchr(x, 'l') ? "l" : "");
  const std::string yg = std::string("g") + (std::strchr(y, 'l') ? "l" : "");
  plbox(xg.c_str(), 0, 0, yg.c_str(), 0, 0);
  plcol0(kInk);
  plbox(x, 0, 0, y, 0, 0);
}

// Whose flight it is, small and grey at the bottom right of the page.
void caption(const Result& r) {
  std::string text;
  for (const std::string* part : {&r.answers.TPS, &r.answers.NAME, &r.answers.DATE}) {
    if (part->find_first_not_of(' ') == std::string::npos) continue;
    if (!text.empty()) text += " · ";
    text += plain(*part);
  }
  if (text.empty()) return;
  plvpor(0, 1, 0, 1);
  plwind(0, 1, 0, 1);
  text_size(0.8);
  plcol0(kGrey);
  ptex(0.99, 0.015, 1, 0, 1, text.c_str());
  text_size(1.0);
}

// World range [lo, hi] of log10 over the positive values, widened by `pad` decades.
void log_range(const std::vector<double>& values, double pad, double* lo, double* hi) {
  *lo = kInf;
  *hi = -kInf;
  for (double v : values) {
    if (!positive(v)) continue;
    *lo = std::min(*lo, lg(v));
    *hi = std::max(*hi, lg(v));
  }
  if (*lo > *hi) *lo = -1, *hi = 1;  // nothing positive: any decade will do for the note
  if (*hi - *lo < 1) {
    const double mid = (*lo + *hi) / 2;
    *lo = mid - 0.5;
    *hi = mid + 0.5;
  }
  *lo -= pad;
  *hi += pad;
}

// The x axis of a log scale labelled in plain numbers: 1, 2 and 5 times each power of ten when
// it spans less than three decades (10, 20, 50, 100, 200, not 10¹, 20, 50, 10², 200), the powers
// alone otherwise, also as plain numbers where they are between 0.01 and 10⁶.
void log_x_labels(double lo, double hi) {
  plcol0(kInk);
  const bool between = hi - lo < 3;
  for (int e = static_cast<int>(std::floor(lo)); e <= static_cast<int>(std::ceil(hi)); ++e) {
    for (double m : {1.0, 2.0, 5.0}) {
      if (m != 1.0 && !between) continue;
      const double at = e + std::log10(m);
      if (at < lo || at > hi) continue;
      const double v = m * std::pow(10.0, e);
      const std::string text =
          e >= -2 && e <= 6 ? fixed(v, e < 0 ? -e : 0) : "10#u" + integer(e) + "#d";
      mtex("b", 1.5, (at - lo) / (hi - lo), 0.5, text);
    }
  }
}

// -----------------------------------------------------------------------------------------------
// profile

// The steps of one quantity and the numbers of the regimes above them. A regime whose value or
// time is not a finite number (a cruise altitude of 1e300 km, accepted with a warning, leaves the
// descent's altitudes undefined) is not drawn, since a NaN coordinate stops cairo drawing the rest
// of the figure; the note names those regimes instead.
void regime_steps(const Result& r, const std::vector<double>& t0, const std::vector<double>& t1,
                  double gustlife::Regime::*value, bool numbers, double y_span) {
  const std::size_t n = r.regimes.size();
  const auto shown = [&](std::size_t j) {
    return std::isfinite(r.regimes[j].*value) && std::isfinite(t0[j]) && std::isfinite(t1[j]);
  };
  std::string missing;
  for (std::size_t j = 0; j < n; ++j) {
    if (!shown(j)) {
      missing += (missing.empty() ? "" : ", ") + integer(static_cast<long>(j + 1));
      continue;
    }
    const double v = r.regimes[j].*value;
    line({t0[j], t1[j]}, {v, v}, kBlue, 4);
    if (j + 1 < n && shown(j + 1)) {
      const double next = r.regimes[j + 1].*value;
      line({t1[j], t0[j + 1]}, {v, next}, kBlue, 1.5);
    }
    if (numbers) {
      plcol0(kInk);
      text_size(0.85);
      ptex((t0[j] + t1[j]) / 2, v + 0.045 * y_span, 1, 0, 0.5,
           integer(static_cast<long>(j + 1)).c_str());
      text_size(1.0);
    }
  }
  if (!missing.empty()) note({said("Не показаны режимы без числового значения: ") + missing});
}

// The largest finite value of the axis, times the margin unless that overflows.
double axis_top(double floor, double largest, double margin) {
  const double top = margin * largest;
  return std::max(floor, std::isfinite(top) ? top : largest);
}

void draw_profile(const Result& r) {
  const std::size_t n = r.regimes.size();
  std::vector<double> t0(n), t1(n);
  double t_lo = kInf, t_hi = -kInf, h_hi = 0, v_hi = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const gustlife::Regime& g = r.regimes[j];
    const double half = g.L / g.VO / 2;  // a regime spans TAU +- its time L / VO / 2
    t0[j] = g.TAU - half;
    t1[j] = g.TAU + half;
    if (std::isfinite(t0[j])) t_lo = std::min(t_lo, t0[j]);
    if (std::isfinite(t1[j])) t_hi = std::max(t_hi, t1[j]);
    if (std::isfinite(g.H)) h_hi = std::max(h_hi, g.H);
    if (std::isfinite(g.VO)) v_hi = std::max(v_hi, g.VO);
  }
  if (!(t_hi > t_lo) || !std::isfinite(t_hi - t_lo)) t_lo = 0, t_hi = 1;
  const double pad = 0.02 * (t_hi - t_lo);
  t_lo = std::min(0.0, t_lo - pad);
  t_hi += pad;
  const double h_top = axis_top(13.5, h_hi, 1.12);
  const double v_top = axis_top(0, std::max(v_hi, 1.0), 1.18);

  plvpor(0.10, 0.93, 0.50, 0.87);
  plwind(t_lo, t_hi, 0, h_top);
  axes("bcst", "bcnstv");
  for (const double band : kModel.band_tops) {
    if (band >= h_top) continue;
    line({t_lo, t_hi}, {band, band}, kGrey, 1, 2);
    // Outside the frame on the right, where no step can hide it.
    text_size(0.75);
    plcol0(kGrey);
    mtex("rv", 0.6, band / h_top, 0, (fixed(band, 0) + said(" км")));
    text_size(1.0);
  }
  regime_steps(r, t0, t1, &gustlife::Regime::H, true, h_top);
  plcol0(kInk);
  mtex("l", 4.2, 0.5, 0.5, said("Высота H, км"));
  text_size(1.25);
  mtex("t", 3.2, 0.5, 0.5, title(charts()[0]).c_str());
  text_size(0.85);
  plcol0(kGrey);
  mtex("t", 1.2, 0.5, 0.5,
       (integer(r.KJ) + said(" режимов, над ступенью ее номер; штрих — границы высотных зон"))
           .c_str());
  text_size(1.0);

  plvpor(0.10, 0.93, 0.10, 0.45);
  plwind(t_lo, t_hi, 0, v_top);
  axes("bcnst", "bcnstv");
  regime_steps(r, t0, t1, &gustlife::Regime::VO, true, v_top);
  plcol0(kInk);
  mtex("l", 4.2, 0.5, 0.5, said("Скорость V, км/ч"));
  mtex("b", 3.0, 0.5, 0.5, said("Время от взлета t, ч"));
  caption(r);
}

// -----------------------------------------------------------------------------------------------
// exceedance

void draw_exceedance(const Result& r) {
  std::vector<double> counts;
  double x_hi = 0;
  int dropped = 0, hidden = 0;
  for (const gustlife::CurvePoint& p : r.curve) {
    counts.push_back(p.MFN);
    x_hi = std::max(x_hi, p.VNY);
    dropped += !p.kept;
    hidden += !positive(p.MFN);
  }
  double y_lo, y_hi;
  log_range(counts, 0.3, &y_lo, &y_hi);
  y_lo = std::floor(y_lo);
  y_hi = std::ceil(y_hi);
  x_hi = std::isfinite(x_hi) && x_hi > 0 ? 1.05 * x_hi : 2;

  full_viewport();
  plwind(0, x_hi, y_lo, y_hi);
  axes("bcnst", "bclnstv");

  // The fitted law first, so that the points stay on top of it.
  std::vector<LegendEntry> entries;
  const bool fitted = !r.fit_undefined && positive(r.C1) && positive(r.FO1);
  if (fitted) {
    std::vector<double> x, y;
    for (int k = 0; k <= 200; ++k) {
      const double dn = x_hi * k / 200;
      x.push_back(dn);
      y.push_back(lg(r.FO1) - dn / r.C1 / std::log(10.0));
    }
    line(x, y, kRed, 2.5);
  }
  for (const gustlife::CurvePoint& p : r.curve) {
    if (!positive(p.MFN)) continue;
    if (p.kept) {
      filled_circle(p.VNY, lg(p.MFN), 1.0, kBlue);
    } else {
      ring(p.VNY, lg(p.MFN), 1.6, kOrange);
    }
  }
  entries.push_back({LegendEntry::kSymbol, kBlue,
                     said("точки кривой, учтенные в законе: ") + integer(r.KIJ), 1, 1, "●"});
  if (dropped > 0)
    entries.push_back({LegendEntry::kSymbol, kOrange,
                       said("точки, отброшенные срезом: ") + integer(dropped), 1, 1, "○"});
  if (fitted)
    entries.push_back({LegendEntry::kLine, kRed,
                       "N = Fo·exp(−Δn/c):  c = " + fixed(r.C1, 3) + ",  Fo = " + fixed(r.FO1, 2),
                       2.5});
  // The curve falls from the top left to the bottom right: the other two corners are free.
  legend(entries, PL_POSITION_BOTTOM | PL_POSITION_LEFT | PL_POSITION_INSIDE);

  std::vector<std::string> notes;
  if (!fitted) notes.push_back(said("Закон N = Fo·exp(−Δn/c) не определен: c и Fo — н/о"));
  if (hidden > 0)
    notes.push_back(said("Точек с числом циклов ≤ 0 (не видны на лог. шкале): ") + integer(hidden));
  if (!notes.empty()) note(notes, 1.0, 1.0);
  labels(said("Приращение перегрузки Δn"), said("Циклов за полет с приращением ≥ Δn"),
         title(charts()[1]).c_str());
  caption(r);
}

// -----------------------------------------------------------------------------------------------
// damage

// Colour map 1: viridis, dark blue (little damage) to yellow (most damage).
void viridis() {
  constexpr int kAnchors = 5;
  constexpr double kR[kAnchors] = {68, 59, 33, 94, 253};
  constexpr double kG[kAnchors] = {1, 82, 145, 201, 231};
  constexpr double kB[kAnchors] = {84, 139, 140, 98, 37};
  constexpr int kSteps = 256;
  std::vector<PLINT> red, green, blue;
  for (int k = 0; k < kSteps; ++k) {
    const double at = static_cast<double>(k) / (kSteps - 1) * (kAnchors - 1);
    const int i = std::min(static_cast<int>(at), kAnchors - 2);
    const double f = at - i;
    red.push_back(static_cast<PLINT>(std::lround(kR[i] + f * (kR[i + 1] - kR[i]))));
    green.push_back(static_cast<PLINT>(std::lround(kG[i] + f * (kG[i + 1] - kG[i]))));
    blue.push_back(static_cast<PLINT>(std::lround(kB[i] + f * (kB[i + 1] - kB[i]))));
  }
  plscmap1(red.data(), green.data(), blue.data(), kSteps);
}

// The title of a figure of several panels, centred on the page.
void page_title(const char* title) {
  plvpor(0.05, 0.95, 0.05, 0.88);
  plwind(0, 1, 0, 1);
  plcol0(kInk);
  text_size(1.25);
  mtex("t", 2.2, 0.5, 0.5, title);
  text_size(1.0);
}

// The colour scale of the cells: log10 of the damage from `lo` to `hi`, the half decade above the
// largest damage and kDamageDecades below it; `any` when some cell has a damage above zero.
struct DamageScale {
  bool any = false;
  double lo = 0, hi = 0;
};

DamageScale damage_scale(const Result& r) {
  double d_max = 0;
  for (const auto& row : r.D)
    for (double d : row)
      if (positive(d)) d_max = std::max(d_max, d);
  DamageScale c;
  c.any = d_max > 0 && std::isfinite(d_max);
  c.hi = c.any ? std::ceil(lg(d_max) * 2) / 2 : 0;
  c.lo = c.hi - kDamageDecades;
  return c;
}

// The heat map's viewport: class across, regime up.
void heat_map_viewport() {
  plvpor(0.08, 0.58, 0.18, 0.84);
}

// The heat map's cells, each spanning its number +- 0.5; a cell below the scale is grey. Returns
// how many are.
int heat_map_cells(const Result& r, const DamageScale& c) {
  const int classes = static_cast<int>(r.D.size());
  const int regimes = r.KJ;
  heat_map_viewport();
  plwind(0.5, classes + 0.5, 0.5, regimes + 0.5);
  int below = 0;
  for (int i = 0; i < classes; ++i) {
    for (int j = 0; j < regimes; ++j) {
      const double d = r.D[i][j];
      const double x0 = i + 0.5, y0 = j + 0.5;
      if (positive(d) && lg(d) >= c.lo) {
        plcol1((lg(d) - c.lo) / (c.hi - c.lo));
        PLFLT px[4] = {x0, x0 + 1, x0 + 1, x0};
        PLFLT py[4] = {y0, y0, y0 + 1, y0 + 1};
        plfill(4, px, py);
      } else {
        ++below;
        filled_box(x0, y0, x0 + 1, y0 + 1, kGrid);
      }
    }
  }
  return below;
}

// The heat map's frame and labels, the report's window in red, and the increment of the classes
// on the top edge (their centres are equally spaced).
void heat_map_axes(const Result& r) {
  const int classes = static_cast<int>(r.D.size());
  plcol0(kInk);
  plbox("bnst", 5, 5, "bnstv", 1, 0);
  frame_box(r.IPN - 0.5, 0.5, r.IPK + 0.5, r.KJ + 0.5, kRed, 3);
  plcol0(kInk);
  mtex("b", 3.0, 0.5, 0.5, said("Класс приращения перегрузки i"));
  mtex("l", 2.6, 0.5, 0.5, said("Режим полета j"));
  plcol0(kRed);
  text_size(0.85);
  mtex("b", 5.0, 0.5, 0.5,
       (said("красная рамка — окно отчета, классы ") + integer(r.IPN) + "–" + integer(r.IPK)));
  text_size(1.0);
  if (classes >= 2) {
    const double step = (r.MNY[classes - 1] - r.MNY[0]) / (classes - 1);
    plwind(r.MNY[0] - step / 2, r.MNY[classes - 1] + step / 2, 0, 1);
    plcol0(kInk);
    plbox("cmst", 0, 0, "", 0, 0);
    mtex("t", 1.6, 0.0, 1.0, "Δn    ");
  }
}

// The colour bar of the scale, with the grey cells' bound under it when there are any.
void colour_bar(const DamageScale& c, int below) {
  plvpor(0.600, 0.620, 0.18, 0.84);
  plwind(0, 1, c.lo, c.hi);
  constexpr int kStrips = 128;
  for (int k = 0; k < kStrips; ++k) {
    const double y0 = c.lo + (c.hi - c.lo) * k / kStrips;
    const double y1 = c.lo + (c.hi - c.lo) * (k + 1) / kStrips;
    plcol1((k + 0.5) / kStrips);
    PLFLT px[4] = {0, 1, 1, 0};
    PLFLT py[4] = {y0, y0, y1, y1};
    plfill(4, px, py);
  }
  plcol0(kInk);
  plbox("bc", 0, 0, "bcmlstv", 0, 0);
  // Along the bar's right side, beyond its labels: above it the labels of Δn leave no room.
  mtex("r", 5.2, 0.5, 0.5, said("повреждение клетки d за полет"));
  if (below > 0) {
    text_size(0.8);
    plcol0(kGrey);
    mtex("b", 1.5, 0.0, 0.0, said("серые:"));
    mtex("b", 3.1, 0.0, 0.0, "d < 10#u" + fixed(c.lo, 1) + "#d");
    text_size(1.0);
  }
}

// The damage per regime, as bars on the rows of the map.
void regime_bars(const Result& r) {
  const int regimes = r.KJ;
  std::vector<double> mdc;
  for (const gustlife::Regime& g : r.regimes) mdc.push_back(g.MDC);
  double b_lo, b_hi;
  log_range(mdc, 0.2, &b_lo, &b_hi);
  b_lo = std::floor(b_lo);
  b_hi = std::ceil(b_hi);
  plvpor(0.77, 0.96, 0.18, 0.84);
  plwind(b_lo, b_hi, 0.5, regimes + 0.5);
  plcol0(kGrid);
  plbox("gl", 0, 0, "", 0, 0);
  plcol0(kInk);
  plbox("bclnst", 0, 0, "bcnstv", 1, 0);
  for (int j = 0; j < regimes; ++j) {
    if (!positive(mdc[j])) continue;
    filled_box(b_lo, j + 0.62, lg(mdc[j]), j + 1.38, kBlue);
  }
  plcol0(kInk);
  mtex("b", 3.0, 0.5, 0.5, said("d режима за полет"));
  mtex("t", 1.0, 0.5, 0.5, said("по режимам"));
}

void draw_damage(const Result& r) {
  viridis();
  page_title(title(charts()[2]).c_str());
  const DamageScale scale = damage_scale(r);
  const int below = heat_map_cells(r, scale);
  heat_map_axes(r);
  colour_bar(scale, below);
  regime_bars(r);
  if (!scale.any) {
    heat_map_viewport();
    plwind(0, 1, 0, 1);
    note({said("Повреждение всех клеток равно нулю")});
  }
  caption(r);
}

// -----------------------------------------------------------------------------------------------
// sn-curve

void draw_sn_curve(const Result& r) {
  std::vector<double> stresses, cycles;
  double d_max = 0;
  for (std::size_t i = 0; i < r.SE.size(); ++i) {
    for (std::size_t j = 0; j < r.SE[i].size(); ++j) {
      stresses.push_back(r.SE[i][j]);
      cycles.push_back(r.NFF[i][j]);
      if (positive(r.D[i][j])) d_max = std::max(d_max, r.D[i][j]);
    }
  }
  const bool gag = !r.gag_undefined && positive(r.SMAXZVZ) && positive(r.DZVZ);
  const double gag_stress = gag ? std::sqrt((r.SMAXZVZ - r.SMINZVZ) * r.SMAXZVZ) : 0;
  const double knee = 10 * r.SP;
  stresses.push_back(knee);
  if (gag) stresses.push_back(gag_stress);
  double x_lo, x_hi;
  log_range(stresses, 0.12, &x_lo, &x_hi);
  std::vector<double> curve_x, curve_y;
  for (int k = 0; k <= 240; ++k) {
    const double x = x_lo + (x_hi - x_lo) * k / 240;
    const double n = gustlife::cycles_to_failure(r, std::pow(10.0, x));
    if (!positive(n)) continue;
    curve_x.push_back(x);
    curve_y.push_back(lg(n));
    cycles.push_back(n);
  }
  double y_lo, y_hi;
  log_range(cycles, 0.3, &y_lo, &y_hi);

  full_viewport();
  plwind(x_lo, x_hi, y_lo, y_hi);
  axes("bclst", "bclnstv");
  log_x_labels(x_lo, x_hi);
  line(curve_x, curve_y, kRed, 2.5);
  // Cells: area proportional to the damage, so a marker's ink is its share of the damage.
  for (std::size_t i = 0; i < r.SE.size(); ++i) {
    for (std::size_t j = 0; j < r.SE[i].size(); ++j) {
      const double s = r.SE[i][j], n = r.NFF[i][j], d = r.D[i][j];
      if (!positive(s) || !positive(n)) continue;
      const double share = d_max > 0 && positive(d) ? d / d_max : 0;
      ring(lg(s), lg(n), 0.6 + 4.4 * std::sqrt(share), kBlue);
    }
  }
  if (positive(knee)) {
    filled_circle(lg(knee), lg(kKneeCycles), 2.0, kPurple);
    plcol0(kPurple);
    // Just below the curve and left of the knee, a few millimetres from it whatever the scales:
    // the curve falls to the right, so that corner is free.
    ptex(lg(knee) - 3.0 / mm_per_world_x(), lg(kKneeCycles) - 4.5 / mm_per_world_y(), 1, 0, 1,
         said("излом: ") + fixed(knee, 1) + said(" МПа, ") +
             integer(static_cast<long>(kKneeCycles)) + said(" циклов"));
  }
  std::vector<LegendEntry> entries = {
      {LegendEntry::kLine, kRed,
       said("кривая элемента: ") + material_name(r.answers.PRM) + said(", Kэф ") +
           fixed(r.answers.KEF, 2) + ", m " + fixed(r.M, 2),
       2.5},
      {LegendEntry::kSymbol, kBlue, said("клетки спектра; площадь ~ повреждению"), 1, 1, "○"},
      {LegendEntry::kSymbol, kPurple, said("излом кривой"), 1, 1, "●"}};
  if (gag) {
    const double x = lg(gag_stress), y = -lg(r.DZVZ);
    filled_box(x - 2.2 / mm_per_world_x(), y - 2.2 / mm_per_world_y(), x + 2.2 / mm_per_world_x(),
               y + 2.2 / mm_per_world_y(), kOrange);
    entries.push_back({LegendEntry::kSymbol, kOrange,
                       said("цикл ЗВЗ: ") + fixed(gag_stress, 1) + said(" МПа, ") +
                           fixed(1 / r.DZVZ, 0) + said(" циклов"),
                       1, 1, "■"});
  }
  legend(entries, PL_POSITION_TOP | PL_POSITION_RIGHT | PL_POSITION_INSIDE);
  if (!gag)
    note({said("Цикл ЗВЗ не определен:"), said("перегрузка цикла больше ") + top_load_factor(),
          said("(вне диапазона поиска);"), said("его напряжение и N — н/о")},
         0.0, 0.0);
  labels(said("Эквивалентное напряжение цикла, МПа"), said("Число циклов до разрушения N"),
         title(charts()[3]).c_str());
  caption(r);
}

// -----------------------------------------------------------------------------------------------
// gag-search

void draw_gag_search(const Result& r) {
  std::vector<double> x, y, counts = {kGustThreshold};
  for (int k = 0; k < kLevels; k += kLevelSample) {
    const int level = std::min(k, kLevels - 1);
    const double at = level * kLevelStep;
    const double count = gustlife::gusts_above(r, at);
    counts.push_back(count);
    if (!positive(count)) continue;
    x.push_back(at);
    y.push_back(lg(count));
  }
  const double last = gustlife::gusts_above(r, (kLevels - 1) * kLevelStep);
  if (positive(last)) {
    x.push_back((kLevels - 1) * kLevelStep);
    y.push_back(lg(last));
  }
  double y_lo, y_hi;
  log_range(counts, 0.3, &y_lo, &y_hi);
  // Room under the threshold for the note when no level was found.
  y_lo = std::floor(y_lo) - (r.gag_undefined ? 1 : 0);
  y_hi = std::ceil(y_hi);
  const double x_hi = kLevels * kLevelStep;

  full_viewport();
  plwind(0, x_hi, y_lo, y_hi);
  axes("bcnst", "bclnstv");
  line({0, x_hi}, {lg(kGustThreshold), lg(kGustThreshold)}, kGreen, 2, 2);
  line(x, y, kBlue, 2.5);
  std::vector<LegendEntry> entries = {
      {LegendEntry::kLine, kBlue, said("порывов за полет выше уровня"), 2.5},
      {LegendEntry::kLine, kGreen,
       said("порог ") + fixed(kGustThreshold, 3) + said(" порыва за полет"), 2, 2}};
  if (!r.gag_undefined && std::isfinite(r.NYZVZ)) {
    const double found = r.NYZVZ - 1;
    line({found, found}, {y_lo, y_hi}, kRed, 2);
    const double at_found = gustlife::gusts_above(r, found);
    if (positive(at_found)) filled_circle(found, lg(at_found), 1.6, kRed);
    entries.push_back(
        {LegendEntry::kLine, kRed,
         said("найден уровень ") + fixed(found, 4) + said(": nyзвз = ") + fixed(r.NYZVZ, 4), 2});
  } else {
    note({said("Уровень не найден: на последнем уровне ") + fixed((kLevels - 1) * kLevelStep, 4),
          said("порывов за полет ") + fixed(last, 3) + " > " + fixed(kGustThreshold, 3) + ";",
          said("перегрузка цикла ЗВЗ больше ") + top_load_factor() + ",",
          said("цикл, Dpol, Tres и Sekv — н/о")},
         1.0, 1.0);
  }
  // The counts fall from the top left: the bottom left, under the threshold, stays free.
  legend(entries, PL_POSITION_BOTTOM | PL_POSITION_LEFT | PL_POSITION_INSIDE);
  labels(said("Уровень приращения перегрузки Δn"), said("Порывов за полет выше уровня"),
         title(charts()[4]).c_str());
  caption(r);
}

}  // namespace

const std::vector<Chart>& charts() {
  // The titles in Russian; title() gives each in the language of the texts.
  static const std::vector<Chart> charts_titled = {
      {"profile", "Профиль типового полета", draw_profile},
      {"exceedance", "Повторяемость приращений перегрузки за полет", draw_exceedance},
      {"damage", "Повреждение за полет по классам и режимам", draw_damage},
      {"sn-curve", "Кривая усталости элемента и циклы спектра", draw_sn_curve},
      {"gag-search", "Поиск перегрузки цикла земля-воздух-земля", draw_gag_search}};
  return charts_titled;
}

std::string title(const Chart& chart) {
  return std::string(lang::tr(chart.title));
}

std::string material_name(int PRM) {
  switch (PRM) {
    case 1:
      return said("обшивка Д16АТ");
    case 2:
      return said("лонжерон Д16чТ");
    case 3:
      return said("стрингер Д16Т");
    case 4:
      return said("сталь 30ХГСА");
    case 5:
      return said("титан ВТ-20");
    default:
      return "";
  }
}

}  // namespace gustlife::figures
