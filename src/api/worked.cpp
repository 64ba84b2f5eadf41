// The worked values of a flight: the calculation run again in a record of the library's own, and
// the stages that keep some values to themselves (a regime's gust response, a cell's damage) run
// once more on copies of it, so that every value is the stage's own, bit for bit.
#include "gustlife/worked.h"

#include <algorithm>
#include <memory>

#include "api/recalculation.h"
#include "common/calc_state.h"
#include "driver/domain_check.h"
#include "fatigue/exceedance_fit.h"
#include "fatigue/ground_air_ground.h"
#include "fatigue/gust_damage.h"
#include "fatigue/level_search.h"
#include "fatigue/material.h"
#include "flight/atmosphere.h"
#include "flight/flight_profile.h"
#include "flight/gust_response.h"
#include "output/encoding/code_page.h"
#include "output/report/report_writer.h"

namespace gustlife {
namespace {

// The regime and the cell worth following: the most damaging regime and single cell, or the
// regime asked for and its most damaging class.
struct Followed {
  bool most = true;
  int JR = 1;  // the regime
  int IP = 1;  // the cell's class
  int JC = 1;  // ... and regime
};

Followed followed(const Result& r, int follow) {
  Followed f;
  f.IP = std::max(1, r.IP);
  f.most = !(follow >= 1 && follow <= r.KJ);
  if (!f.most) {
    f.JR = f.JC = follow;
    const auto J = static_cast<std::size_t>(follow - 1);
    f.IP = 1;
    for (int i = 2; i <= static_cast<int>(r.D.size()); ++i)
      if (r.D[static_cast<std::size_t>(i - 1)][J] > r.D[static_cast<std::size_t>(f.IP - 1)][J])
        f.IP = i;
    return f;
  }
  for (int j = 1; j <= r.KJ; ++j) {
    if (r.regimes[static_cast<std::size_t>(j - 1)].MDC == r.DPR) {
      f.JR = j;
      break;
    }
  }
  for (int j = 1; j <= r.KJ; ++j) {
    if (r.D[static_cast<std::size_t>(f.IP - 1)][static_cast<std::size_t>(j - 1)] == r.DP) {
      f.JC = j;
      break;
    }
  }
  return f;
}

WorkedProfile profile_of(const CalcState& s) {
  WorkedProfile p;
  p.split = !(s.HC <= s.HF[1]);
  p.KE = s.KE;
  p.KKR = s.KKR;
  p.KNAB = s.KNAB;
  p.A = s.A;
  p.B = s.B;
  p.VNAB = s.VNAB;
  p.VNABM = s.VNABM;
  p.VCN = s.VCN;
  p.TTP = flight::flight_time(s);
  if (p.split) {
    p.HK = s.HF[s.KNAB];
    p.TK = flight::climb_time_to(s, p.HK);
    p.DTCN = flight::descent_gap(s);
  }
  return p;
}

// Regime j's gust response, from a copy of the calculated record `s`; `c` is the copy after
// the stage ran.
WorkedRegime regime_of(const CalcState& c, int j) {
  WorkedRegime g;
  g.j = j;
  g.band = flight::turbulence_band(c.H[j]);
  const flight::DensityTable t = flight::density_table();
  g.above_table = c.H[j] >= t.HR[t.points];
  if (!g.above_table) {
    int k = flight::density_interval(c.H[j]);
    if (k == 0) k = t.points - 1;  // below the table: the lowest interval stands for it
    g.height_below = t.HR[k];
    g.height_above = t.HR[k + 1];
    g.density_below = t.ROH[k];
    g.density_above = t.ROH[k + 1];
  }
  g.V = c.V[j];
  g.RO0 = c.RO0;
  g.G = c.G[j];
  g.LAM = c.LAM;
  g.KD = c.KD;
  g.FO = c.FO;
  g.C = c.C;
  g.CN = c.CN;
  g.DNY = c.DNY;
  return g;
}

// Cell (i, j): its values from the calculated record `s`, the work fields of its stage from `c`,
// the copy of it on which the regime's response and damage ran.
WorkedCell cell_of(const CalcState& s, const CalcState& c, int i, int j) {
  WorkedCell w;
  w.i = i;
  w.j = j;
  w.NYT = s.MNY[i][j];
  w.W = c.MW[i];
  w.DG = fatigue::weight_ratio(c, j);
  const fatigue::CellStress stress = fatigue::cell_stress(c, w.NYT, w.DG);
  w.S2 = stress.S2;
  w.S3 = stress.S3;
  w.SE = s.MSE[i][j];
  w.NFF = s.MNF[i][j];
  w.DN = s.DN[i][j];
  w.D = s.D[i][j];
  w.damage_shown = report::cell_damage_shown(w.D);
  return w;
}

WorkedLevel level_of(const CalcState& s) {
  WorkedLevel l;
  if (s.ZVZUNDEF) return l;
  // The pass that ended the search: its load factor is one step above the level it tested.
  int pass = 1;
  while (pass < fatigue::kLevels && fatigue::cycle_load_factor(pass) != s.NYZVZ) ++pass;
  l.pass = pass;
  l.tested = fatigue::stored_level(pass - 1);
  if (pass > 1) l.before = fatigue::stored_level(pass - 2);
  l.found = fatigue::stored_level(pass);
  l.SEE = s.SEE;
  l.NFF = s.NFF;
  return l;
}

}  // namespace

inline namespace v1 {

ModelConstants model_constants() {
  ModelConstants k;
  k.band_tops.assign(flight::kBandTop + 1, flight::kBandTop + 1 + kBands);
  k.knee_cycles = fatigue::kKneeCycles;
  k.knee_exponent = fatigue::kKneeExponent;
  k.gusts_max = static_cast<double>(fatigue::kGustsMax);
  k.level_step = static_cast<double>(fatigue::kLevelStep);
  k.levels = fatigue::kLevels;
  k.last_level = fatigue::stored_level(fatigue::kLevels - 1);
  k.top_load_factor = fatigue::cycle_load_factor(fatigue::kLevels);
  k.kmh_per_ms = static_cast<double>(flight::kKmhPerMs);
  k.kgf_per_tonne = static_cast<double>(flight::kKgfPerTonne);
  k.lift_constant = static_cast<double>(flight::kLiftConstant);
  k.alleviation_max = static_cast<double>(flight::kAlleviationMax);
  k.ground_share = static_cast<double>(fatigue::kGroundStressShare);
  k.design_factor = static_cast<double>(fatigue::kDesignFactor);
  return k;
}

double report_cell_damage(double D) noexcept {
  return report::cell_damage_shown(D);
}

double report_regime_damage(double MDC) noexcept {
  return report::regime_damage_shown(MDC);
}

int turbulence_band(double H) noexcept {
  return flight::turbulence_band(H);
}

Worked worked_values(const Result& r, int follow) {
  Worked w;
  StagedRecord calculation;
  const bool refused = !calculation.calculate(r.answers).empty();
  const CalcState& s = calculation.record();
  for (const driver::Implausible& line : driver::implausible_answers(s))
    w.warnings.push_back(cp866::to_utf8(line.text));
  if (refused) return w;
  w.computed = true;
  const Followed f = followed(r, follow);
  w.most = f.most;
  w.profile = profile_of(s);
  // The stages of a regime's response and of a cell's damage run again on copies of the record,
  // for the values that live only while a regime is processed.
  auto regime = std::make_unique<CalcState>(s);
  flight::regime_gust_response(*regime, f.JR);
  w.regime = regime_of(*regime, f.JR);
  auto cell = std::make_unique<CalcState>(s);
  flight::regime_gust_response(*cell, f.JC);
  fatigue::gust_damage_classes(*cell, f.JC);
  w.cell_regime = regime_of(*cell, f.JC);
  w.cell = cell_of(s, *cell, f.IP, f.JC);
  if (!s.FITUNDEF) {
    const fatigue::FitSums sums = fatigue::fit_sums(s);
    w.fit = {sums.A1, sums.A2, sums.A3, sums.A4};
  }
  w.level = level_of(s);
  return w;
}

}  // namespace v1
}  // namespace gustlife
