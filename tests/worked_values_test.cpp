// The worked values of a flight (gustlife/worked.h): each holds the relation to the results that
// its stage gives it, on every example, and the regime and cell followed are the ones asked.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

#include "gustlife/gustlife.h"
#include "gustlife/worked.h"
#include "support.h"

namespace gustlife {
namespace {

const char* const kExamples[] = {
    "band_split_10km",        "cruise_12km",
    "high_15km_titanium",     "light_aircraft_no_gag_level",
    "low_altitude_2_5km",     "medium_6km_steel",
    "ultralight_top_classes",
};

Result example(const std::string& name) {
  const AnswerReading in =
      read_answer_file(std::string(GUSTLIFE_TEST_DATA) + "/../../examples/" + name + ".txt");
  EXPECT_TRUE(in) << name;
  return calculate(in.answers);
}

// Long double as the stages evaluate; the checks below compare within a few ulps, since they
// write a formula once more in another order.
void expect_near(double expected, double actual, const char* what) {
  EXPECT_NEAR(actual, expected, 1e-12 * std::fabs(expected) + 1e-300) << what;
}

void check_profile(const Result& r, const Worked& w) {
  const Answers& a = r.answers;
  const WorkedProfile& p = w.profile;
  EXPECT_EQ(p.split, r.KJ != 12);
  expect_near(a.TNAB + a.TKR + a.TCN, p.TTP, "TTP");
  EXPECT_EQ(p.A, 0.73);
  if (!p.split) return;
  // t_K is the moment the climb law reaches h_K; Δt leaves the descent at h_K on its linear law.
  expect_near(p.HK, a.HC * std::pow(p.TK / a.TNAB, p.A), "climb at t_K");
  expect_near(p.HK, a.HC * (1 - p.DTCN / a.TCN), "descent after Δt");
  // The cruise's regimes are the middles of three equal parts of the time above h_K.
  const double middle = r.regimes[static_cast<std::size_t>(p.KNAB)].TAU;
  expect_near(p.TK + (a.TNAB - p.TK + p.DTCN + a.TKR) / 6, middle, "first cruise τ");
}

void check_regime(const Result& r, const WorkedRegime& g) {
  const Answers& a = r.answers;
  const Regime& x = r.regimes[static_cast<std::size_t>(g.j - 1)];
  if (!g.above_table) {
    EXPECT_LE(g.height_below, x.H);
    EXPECT_LT(x.H, g.height_above);
    expect_near(x.R,
                g.density_below - (g.density_below - g.density_above) /
                                      (g.height_above - g.height_below) * (x.H - g.height_below),
                "density");
  }
  EXPECT_EQ(g.G, 1000 * x.GO);
  expect_near(x.VI, std::sqrt(x.R / g.RO0) * g.V, "VI");
  expect_near(g.LAM, a.CYA * x.R * 30 / (2 * g.G / a.SKR), "LAM");
  expect_near(g.KD, (1 - std::exp(-g.LAM)) * 0.8 / g.LAM, "KD");
  EXPECT_EQ(g.CN, x.CNJ);
  EXPECT_EQ(g.FO, x.FOJ);
  EXPECT_EQ(g.DNY, 0.04);
  EXPECT_EQ(g.band, turbulence_band(x.H));
}

double regime_damage(const Result& r, int j) {
  return r.regimes[static_cast<std::size_t>(j - 1)].MDC;
}

void check_cell(const Result& r, const Worked& w) {
  const Answers& a = r.answers;
  const WorkedCell& c = w.cell;
  const auto I = static_cast<std::size_t>(c.i - 1), J = static_cast<std::size_t>(c.j - 1);
  EXPECT_EQ(c.NYT, r.MNY[I]);
  EXPECT_EQ(c.SE, r.SE[I][J]);
  EXPECT_EQ(c.D, r.D[I][J]);
  expect_near(c.DG, w.cell_regime.G / (1000 * a.GO0), "DG");
  expect_near(c.S2, (1 + c.NYT) * a.SN1 * c.DG, "S2");
  expect_near(c.S3, (1 - c.NYT) * a.SN1 * c.DG, "S3");
  expect_near(c.SE, c.S2 < 0 ? 0.01 : std::sqrt((c.S2 - c.S3) * c.S2), "SE");
  expect_near(c.damage_shown, c.D * 1e8, "damage shown");
  EXPECT_EQ(c.damage_shown, report_cell_damage(c.D));
  expect_near(report_regime_damage(regime_damage(r, c.j)), regime_damage(r, c.j) * 1e7,
              "regime shown");
  // The gust speed that gives the class centre, from the regime's response.
  const Regime& x = r.regimes[J];
  expect_near(
      c.W,
      2 * c.NYT * w.cell_regime.G / a.SKR / (a.CYA * x.VI * w.cell_regime.RO0 * w.cell_regime.KD),
      "W");
}

void check_fit_and_level(const Result& r, const Worked& w) {
  if (!r.fit_undefined) {
    const WorkedFit& f = w.fit;
    const double n = r.KIJ;
    const double c = 1 / ((f.sum_xy - f.sum_x * f.sum_y / n) / (f.sum_x * f.sum_x / n - f.sum_xx));
    EXPECT_NEAR(c, r.C1, 1e-9 * std::fabs(r.C1));
  }
  const ModelConstants k = model_constants();
  if (r.gag_undefined) {
    EXPECT_EQ(w.level.pass, 0);
    EXPECT_GT(gusts_above(r, k.last_level), k.gusts_max);
    return;
  }
  // The pass tested a level at most 0.694 times exceeded, the one before it more often, and
  // the cycle's load factor is one step above it.
  EXPECT_LE(gusts_above(r, w.level.tested), k.gusts_max);
  if (w.level.pass > 1) {
    EXPECT_GT(gusts_above(r, w.level.before), k.gusts_max);
  }
  EXPECT_EQ(1 + w.level.found, r.NYZVZ);
  expect_near(w.level.tested + k.level_step, w.level.found, "found");
  expect_near(1 / w.level.NFF, r.DZVZ, "DZVZ");
}

TEST(WorkedValues, HoldTheirStagesRelationsOnEveryExample) {
  for (const char* name : kExamples) {
    SCOPED_TRACE(name);
    const Result r = example(name);
    ASSERT_TRUE(r.computed());
    const Worked w = worked_values(r);
    ASSERT_TRUE(w.computed);
    EXPECT_TRUE(w.most);
    // The most damaging regime and cell.
    EXPECT_EQ(r.regimes[static_cast<std::size_t>(w.regime.j - 1)].MDC, r.DPR);
    EXPECT_EQ(w.cell.i, r.IP);
    EXPECT_EQ(r.D[static_cast<std::size_t>(w.cell.i - 1)][static_cast<std::size_t>(w.cell.j - 1)],
              r.DP);
    check_profile(r, w);
    check_regime(r, w.regime);
    check_regime(r, w.cell_regime);
    check_cell(r, w);
    check_fit_and_level(r, w);
  }
}

TEST(WorkedValues, FollowTheRegimeAskedAndItsMostDamagingClass) {
  const Result r = example("band_split_10km");
  for (int j = 1; j <= r.KJ; ++j) {
    SCOPED_TRACE(j);
    const Worked w = worked_values(r, j);
    EXPECT_FALSE(w.most);
    EXPECT_EQ(w.regime.j, j);
    EXPECT_EQ(w.cell.j, j);
    const auto J = static_cast<std::size_t>(j - 1);
    for (const std::vector<double>& row : r.D) EXPECT_LE(row[J], w.cell.D);
    check_regime(r, w.regime);
    check_cell(r, w);
  }
  // A regime that the flight does not have is no request: the most damaging one is followed.
  EXPECT_TRUE(worked_values(r, r.KJ + 1).most);
}

TEST(WorkedValues, RefusedFlightHasOnlyItsWarnings) {
  Answers a = example("band_split_10km").answers;
  a.NNAD = 0.5;  // in the domain, hardly meant: one warning
  const Worked meant = worked_values(calculate(a));
  ASSERT_EQ(meant.warnings.size(), 1u);
  EXPECT_NE(meant.warnings[0].find("(вопрос 13)"), std::string::npos) << meant.warnings[0];
  a.SKR = 0;  // outside the domain
  const Worked refused = worked_values(calculate(a));
  EXPECT_FALSE(refused.computed);
  EXPECT_EQ(refused.warnings.size(), 1u);
  EXPECT_EQ(refused.regime.j, 0);
}

TEST(WorkedValues, ModelConstantsAreTheModelsOwn) {
  const ModelConstants k = model_constants();
  EXPECT_EQ(k.band_tops, (std::vector<double>{3, 5, 7, 9, 12}));
  EXPECT_EQ(k.knee_cycles, 500000);
  EXPECT_EQ(k.knee_exponent, 4);
  EXPECT_EQ(k.gusts_max, 0.694);
  EXPECT_EQ(k.level_step, 0.0005);
  EXPECT_EQ(k.levels, 5000);
  EXPECT_NEAR(k.last_level, 2.4995, 1e-12);
  EXPECT_NEAR(k.top_load_factor, 3.5, 1e-12);
  EXPECT_EQ(k.kmh_per_ms, 3.6);
  EXPECT_EQ(k.kgf_per_tonne, 1000);
  EXPECT_EQ(k.lift_constant, 30);
  EXPECT_EQ(k.alleviation_max, 0.8);
  EXPECT_EQ(k.ground_share, 0.5);
  EXPECT_EQ(k.design_factor, 1.5);
  // Bands by "at or below" their top; the top band has no upper limit.
  EXPECT_EQ(turbulence_band(0), 1);
  EXPECT_EQ(turbulence_band(3), 1);
  EXPECT_EQ(turbulence_band(3.0000001), 2);
  EXPECT_EQ(turbulence_band(12), 5);
  EXPECT_EQ(turbulence_band(40), 5);
  EXPECT_EQ(turbulence_band(NAN), 5);
}

// The ABI policy of gustlife/answers.h kept for the worked values' types (x86-64).
TEST(Abi, TheWorkedValuesLayoutsAreTheOnesTheNamespaceNames) {
  ASSERT_NE(std::string(typeid(Worked).name()).find("8gustlife2v1"), std::string::npos);
  EXPECT_EQ(sizeof(ModelConstants), 128u);
  EXPECT_EQ(sizeof(WorkedProfile), 88u);
  EXPECT_EQ(sizeof(WorkedRegime), 120u);
  EXPECT_EQ(sizeof(WorkedCell), 88u);
  EXPECT_EQ(sizeof(WorkedFit), 32u);
  EXPECT_EQ(sizeof(WorkedLevel), 48u);
  EXPECT_EQ(sizeof(Worked), 528u);
}

}  // namespace
}  // namespace gustlife
