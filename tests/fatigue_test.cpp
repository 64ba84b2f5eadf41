// Fatigue stages driven directly on a hand-set record: S-N curve, gust damage, worst cases,
// exceedance fit, ground-air-ground cycle and life.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <random>
#include <vector>

#include "common/calc_state.h"
#include "common/extended_precision.h"
#include "fatigue/exceedance_fit.h"
#include "fatigue/ground_air_ground.h"
#include "fatigue/gust_damage.h"
#include "fatigue/level_search.h"
#include "fatigue/material.h"
#include "fatigue/worst_cases.h"
#include "support.h"

namespace gustlife {

using testing_support::digits;

namespace {

// ---------------------------------------------------------------------------------------------
// The two-regime example: the aircraft, the element and the regime values that the regime's
// gust response leaves in the record before each class loop.

struct Regime {
  double G, VI, KD, CN, FO, L;
};

constexpr Regime kRegime1 = {48000, 116.5, 0.79, 0.06, 0.51, 60};
constexpr Regime kRegime2 = {44000, 145.7, 0.8, 0.08, 0.01373, 1000};

std::unique_ptr<CalcState> two_regimes(Regime r1 = kRegime1, Regime r2 = kRegime2) {
  auto s = std::make_unique<CalcState>();
  s->SKR = 100;
  s->CYA = 5;
  s->GO0 = 50;
  s->SN1 = 80;
  s->KEF = 3;
  s->PRM = 2;
  s->RO0 = 0.125;
  s->KI = 50;
  s->KJ = 2;
  fatigue::select_material(*s);
  fatigue::knee_stress(*s);
  int j = 1;
  for (const Regime& r : {r1, r2}) {
    s->G[j] = r.G;
    s->VI[j] = r.VI;
    s->L[j] = r.L;
    s->FOJ[j] = r.FO;
    s->CNJ[j] = r.CN;
    ++j;
  }
  // Distinct profile values, to see which regime the worst-case search picks.
  s->H[1] = 3, s->VO[1] = 500, s->GO[1] = 48;
  s->H[2] = 9, s->VO[2] = 800, s->GO[2] = 44;
  return s;
}

// The regime's gust response as it stands when the class loop of regime j starts. The class
// width is that of 50 classes even when a test stops the loop earlier.
void enter_regime(CalcState& s, int j) {
  s.FO = s.FOJ[j];
  s.CN = s.CNJ[j];
  s.KD = j == 1 ? kRegime1.KD : kRegime2.KD;
  s.DNY = 2.0L / 50;
  s.NYT = X(s.DNY) / 2;
}

void gust_pass(CalcState& s) {
  for (int j = 1; j <= s.KJ; ++j) {
    enter_regime(s, j);
    fatigue::gust_damage_classes(s, j);
  }
  fatigue::gust_damage_total(s);
}

// ---------------------------------------------------------------------------------------------
// Material S-N curve.

TEST(Material, ConstantsAndKneeWithoutConcentration) {
  struct Row {
    int prm;
    double m;
    const char *cfl, *sp;
  };
  const Row rows[] = {{1, 4, "2.344e9", "24.823794"},
                      {2, 3.83, "2.0340084e9", "26.273555"},
                      {3, 4.15, "4.2209176e9", "26.500290"},
                      {4, 4, "9.604e10", "62.804649"},
                      {5, 4, "6.0281636e10", "55.901699"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.prm);
    auto s = std::make_unique<CalcState>();
    s->PRM = static_cast<int16>(r.prm);
    fatigue::select_material(*s);
    EXPECT_EQ(s->M, r.m);
    EXPECT_TRUE(digits(s->CFL, r.cfl));
    s->KEF = 1;
    fatigue::knee_stress(*s);
    EXPECT_TRUE(digits(s->SP, r.sp));
  }
}

TEST(Material, UnknownCodeSetsNothing) {
  for (int prm : {0, 6, -1}) {
    auto s = std::make_unique<CalcState>();
    s->M = 7;
    s->CFL = 11;
    s->PRM = static_cast<int16>(prm);
    fatigue::select_material(*s);
    EXPECT_EQ(s->M, 7);
    EXPECT_EQ(s->CFL, 11);
  }
}

TEST(Material, CyclesToFailureOnBothSidesOfTheKnee) {
  struct Row {
    int prm;
    double kef, see;
    const char *sp, *nff;
  };
  const Row rows[] = {{2, 3, 50, "8.757852", "4.706308e6"},  // below the knee, exponent 4
                      {2, 3, 87, "8.757852", "513432.5"},    // just below the knee
                      {2, 3, 200, "8.757852", "21154.75"},   // above the knee, exponent 3.83
                      {1, 2.5, 100, "9.929518", "486051.8"},
                      {1, 2.5, 300, "9.929518", "6000.640"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.see);
    auto s = std::make_unique<CalcState>();
    s->PRM = static_cast<int16>(r.prm);
    fatigue::select_material(*s);
    s->KEF = r.kef;
    fatigue::knee_stress(*s);
    s->SEE = r.see;
    fatigue::cycles_to_failure(*s);
    EXPECT_TRUE(digits(s->SP, r.sp));
    EXPECT_TRUE(digits(s->NFF, r.nff));
  }
}

TEST(Material, StressAtTheKneeGivesExactlyTheKneeCycles) {
  for (int prm : {1, 2, 3}) {
    auto s = std::make_unique<CalcState>();
    s->PRM = static_cast<int16>(prm);
    fatigue::select_material(*s);
    s->KEF = 2.5;
    fatigue::knee_stress(*s);
    const double knee = s->SP;
    s->SEE = X(knee) * 10;
    ASSERT_EQ(static_cast<double>(X(s->SEE) / 10), knee);  // S lands exactly on SP
    fatigue::cycles_to_failure(*s);
    EXPECT_EQ(s->NFF, 500000);
  }
}

// CFL of material 2 is 9000 * exp(3.83 * ln 25); carried in doubles, exponent and product give
// 0x1.e4f20549cf799p+30, nine units of the last place below the extended evaluation.
TEST(Material, CurveConstantIsEvaluatedInExtendedPrecision) {
  auto s = std::make_unique<CalcState>();
  s->PRM = 2;
  fatigue::select_material(*s);
  EXPECT_EQ(s->CFL, 0x1.e4f20549cf7a2p+30);
}

// ---------------------------------------------------------------------------------------------
// Gust damage matrix.

TEST(GustDamage, CellsOfTheTwoRegimeExample) {
  struct Row {
    int i, j;
    const char *nyt, *w, *dg, *s2, *s3, *se, *nff, *dn, *d;
  };
  const Row rows[] = {{1, 1, "0.02", "0.333786", "0.96", "78.336", "75.264", "15.5128", "5.07920e8",
                       "14.6172", "2.87786e-8"},
                      {1, 2, "0.02", "0.241592", "0.88", "71.808", "68.992", "14.2201", "7.19365e8",
                       "5.34647", "7.43220e-9"},
                      {4, 1, "0.14", "2.33650", "0.96", "87.552", "66.048", "43.3903", "8.29831e6",
                       "1.97823", "2.38389e-7"},
                      {4, 2, "0.14", "1.69115", "0.88", "80.256", "60.544", "39.7744", "1.17529e7",
                       "1.19296", "1.01504e-7"},
                      {25, 1, "0.98", "16.3555", "0.96", "152.064", "1.536", "151.294", "61607.7",
                       "1.64495e-6", "2.67004e-11"},
                      {50, 2, "1.98", "23.9176", "0.88", "209.792", "-68.992", "241.840", "10219.7",
                       "1.22420e-10", "1.19788e-14"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << "cell " << r.i << "," << r.j);
    auto s = two_regimes();
    // Stopping the class loop at class I leaves that cell's stress and cycles to failure in the
    // curve's interface fields. The weight ratio and the cycle stresses (columns dg, s2, s3 of
    // the example) are seen through the equivalent stress they give.
    s->KI = static_cast<int16>(r.i);
    enter_regime(*s, r.j);
    fatigue::gust_damage_classes(*s, r.j);
    EXPECT_TRUE(digits(s->MNY[r.i][r.j], r.nyt));
    EXPECT_TRUE(digits(s->MW[r.i], r.w));
    EXPECT_TRUE(digits(s->SEE, r.se));
    EXPECT_TRUE(digits(s->NFF, r.nff));
    EXPECT_TRUE(digits(s->DN[r.i][r.j], r.dn));
    EXPECT_TRUE(digits(s->D[r.i][r.j], r.d));
  }
}

TEST(GustDamage, FullPassTotalsAndKeepsTheLastRegimesSpeeds) {
  auto s = two_regimes();
  gust_pass(*s);
  EXPECT_TRUE(digits(s->DC, "2.37475e-6"));
  EXPECT_TRUE(digits(s->MW[4], "1.69115"));  // regime 2's speed, not regime 1's 2.33650
  for (int i = 1; i <= 50; ++i) {
    for (int j = 1; j <= 2; ++j) EXPECT_NEAR(s->MNY[i][j], 0.02 + 0.04 * (i - 1), 1e-12);
  }
  EXPECT_EQ(s->D[1][3], 0);  // columns past the last regime are not written
}

TEST(GustDamage, CompressiveCycleTakesTheSmallStress) {
  auto s = two_regimes();
  s->SN1 = -80;
  s->KI = 3;
  enter_regime(*s, 1);
  fatigue::gust_damage_classes(*s, 1);
  EXPECT_EQ(s->SEE, 0.01);
  EXPECT_GT(s->NFF, 1e20);
  EXPECT_LT(s->D[3][1], 1e-15);
}

// ---------------------------------------------------------------------------------------------
// Most damaging gust and regime.

TEST(WorstCases, TwoRegimeExample) {
  auto s = two_regimes();
  gust_pass(*s);
  fatigue::worst_cases(*s);
  EXPECT_TRUE(digits(s->MDC[1], "1.46232e-6"));
  EXPECT_TRUE(digits(s->MDC[2], "9.12439e-7"));
  EXPECT_TRUE(digits(s->DP, "2.38389e-7"));
  EXPECT_EQ(s->IP, 4);
  EXPECT_TRUE(digits(s->NYP, "0.14"));
  EXPECT_EQ(s->IPN, 1);
  EXPECT_EQ(s->IPK, 15);
  EXPECT_TRUE(digits(s->WP, "1.69115"));
  EXPECT_TRUE(digits(s->DPR, "1.46232e-6"));
  EXPECT_EQ(s->VP, 500);
  EXPECT_EQ(s->HP, 3);
  EXPECT_EQ(s->GP, 48);
}

TEST(WorstCases, CellClassAndRegimeMaximaCanDiffer) {
  Regime r1 = kRegime1, r2 = kRegime2;
  r1.CN = 0.1;
  r2.CN = 0.15;
  r2.FO = 0.51;
  r2.L = 60;
  auto s = two_regimes(r1, r2);
  gust_pass(*s);
  fatigue::worst_cases(*s);
  EXPECT_TRUE(digits(s->DP, "5.95104e-7"));
  EXPECT_EQ(s->IP, 10);
  EXPECT_TRUE(digits(s->NYP, "0.38"));
  EXPECT_EQ(s->IPN, 4);
  EXPECT_EQ(s->IPK, 17);
  EXPECT_TRUE(digits(s->WP, "3.62388"));
  EXPECT_EQ(s->WP, s->MW[8]);
  EXPECT_TRUE(digits(s->MDC[1], "4.93822e-6"));
  EXPECT_TRUE(digits(s->DPR, "9.75406e-6"));
  EXPECT_EQ(s->VP, 800);
  EXPECT_EQ(s->HP, 9);
  EXPECT_EQ(s->GP, 44);
}

TEST(WorstCases, WindowAroundTheWorstClass) {
  struct Row {
    int ip, ipn, ipk;
  };
  const Row rows[] = {{1, 1, 15},   {6, 1, 15},   {7, 1, 14},  {8, 2, 15},
                      {43, 37, 50}, {44, 38, 50}, {50, 44, 50}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.ip);
    auto s = std::make_unique<CalcState>();
    s->KI = 50;
    s->KJ = 2;
    s->D[r.ip][2] = 1e-7;
    fatigue::worst_cases(*s);
    EXPECT_EQ(s->IP, r.ip);
    EXPECT_EQ(s->IPN, r.ipn);
    EXPECT_EQ(s->IPK, r.ipk);
  }
}

TEST(WorstCases, FirstOfEqualMaximaWins) {
  auto s = std::make_unique<CalcState>();
  s->KI = 50;
  s->KJ = 3;
  s->D[5][2] = s->D[5][3] = 2;
  s->D[9][1] = s->D[9][3] = 2;
  s->D[20][1] = 2;
  s->MNY[5][2] = 0.5, s->MNY[5][3] = 0.7;
  s->MW[5] = 55, s->MW[9] = 99;
  for (int j = 1; j <= 3; ++j) s->VO[j] = 100 * j, s->H[j] = j, s->GO[j] = 10 * j;
  fatigue::worst_cases(*s);
  EXPECT_EQ(s->IP, 5);  // cells (5,2), (5,3), (9,1), (9,3), (20,1) tie; (5,2) comes first
  EXPECT_EQ(s->NYP, 0.5);
  EXPECT_EQ(s->WP, 55);  // classes 5 and 9 both sum to 4
  EXPECT_EQ(s->MDC[1], 4);
  EXPECT_EQ(s->MDC[2], 2);
  EXPECT_EQ(s->MDC[3], 4);
  EXPECT_EQ(s->DPR, 4);  // regimes 1 and 3 tie
  EXPECT_EQ(s->VP, 100);
  EXPECT_EQ(s->HP, 1);
  EXPECT_EQ(s->GP, 10);
}

TEST(WorstCases, NothingPositiveSelectsNothing) {
  auto s = std::make_unique<CalcState>();
  s->KI = 50;
  s->KJ = 2;
  s->D[3][1] = -1e-7;  // values of 0 or less are never selected
  s->MW[3] = 7, s->VO[1] = 500, s->H[1] = 3, s->GO[1] = 48;
  fatigue::worst_cases(*s);
  EXPECT_EQ(s->DP, 0);
  EXPECT_EQ(s->IP, 0);
  EXPECT_EQ(s->NYP, 0);
  EXPECT_EQ(s->WP, 0);
  EXPECT_EQ(s->DPR, 0);
  EXPECT_EQ(s->VP, 0);
  EXPECT_EQ(s->HP, 0);
  EXPECT_EQ(s->GP, 0);
  EXPECT_EQ(s->IPN, 1);
  EXPECT_EQ(s->IPK, 15);
}

// ---------------------------------------------------------------------------------------------
// Per-flight exceedance curve and its fit.

// A record whose matrices hold the given class increments (the same in every regime) and the
// cycle counts dn[I - 1][J - 1].
std::unique_ptr<CalcState> curve(const std::vector<double>& increments,
                                 const std::vector<std::vector<double>>& dn) {
  auto s = std::make_unique<CalcState>();
  s->KI = static_cast<int16>(increments.size());
  s->KJ = static_cast<int16>(dn.front().size());
  for (int i = 1; i <= s->KI; ++i) {
    for (int j = 1; j <= s->KJ; ++j) {
      s->MNY[i][j] = increments[i - 1];
      s->DN[i][j] = dn[i - 1][j - 1];
    }
  }
  return s;
}

TEST(ExceedanceFit, ThreeClassTwoRegimeExample) {
  auto s = curve({0.02, 0.06, 0.10}, {{10, 6}, {4, 2}, {1.5, 0.5}});
  fatigue::exceedance_fit(*s);
  struct Row {
    double vny, mdn, mfn;
  };
  const Row rows[] = {{0.02, 10, 24}, {0.02, 6, 14},  {0.06, 4, 8},
                      {0.06, 2, 4},   {0.10, 1.5, 2}, {0.10, 0.5, 0.5}};
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(s->VNY[k], rows[k - 1].vny);
    EXPECT_EQ(s->MDN[k], rows[k - 1].mdn);  // ties in collection order: regime 1 first
    EXPECT_EQ(s->MFN[k], rows[k - 1].mfn);
  }
  EXPECT_EQ(s->KIJ, 6);
  EXPECT_TRUE(digits(s->C1, "0.027505"));
  EXPECT_TRUE(digits(s->FO1, "41.619"));
  EXPECT_FALSE(s->FITUNDEF);
}

// The selection sort takes the earliest of equal smallest increments; points that arrive in
// order stay put, while an exchange can carry a point past its equal.
TEST(ExceedanceFit, SelectionSortOrderOfEqualIncrements) {
  struct Row {
    double a, b, c, d;  // increments of the cells collected in this order, counts 1, 2, 3, 4
    std::vector<double> sorted_counts;
  };
  const Row rows[] = {
      {0.02, 0.02, 0.06, 0.06, {1, 2, 3, 4}},   // already in order: nothing moves
      {0.06, 0.06, 0.02, 0.10, {3, 2, 1, 4}}};  // C is exchanged with A, which lands behind B
  for (const Row& r : rows) {
    auto s = curve({0, 0}, {{1, 2}, {3, 4}});
    s->MNY[1][1] = r.a, s->MNY[1][2] = r.b, s->MNY[2][1] = r.c, s->MNY[2][2] = r.d;
    fatigue::exceedance_fit(*s);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(s->MDN[k], r.sorted_counts[k - 1]) << "point " << k;
  }
}

// Tiny counts vanish from the rounded total NC, so the cumulative counts above them run to 0
// and then below: the first negative count and the one before it are dropped.
TEST(ExceedanceFit, CutAtTheFirstNegativeCount) {
  const double tiny = std::ldexp(1.0, -60);
  struct Row {
    std::vector<std::vector<double>> dn;
    std::vector<double> mfn;
    int kij;
  };
  const Row rows[] = {
      {{{4, 2}, {1, tiny}, {tiny, tiny}}, {7, 3, 1, 0, -tiny}, 3},  // the zero at 4 does not cut
      {{{4, 2}, {1, 0.5}, {tiny, tiny}}, {7.5, 3.5, 1.5, 0.5, 0, -tiny}, 4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.kij);
    auto s = curve({0.02, 0.06, 0.10}, r.dn);
    fatigue::exceedance_fit(*s);
    for (size_t k = 1; k <= r.mfn.size(); ++k) EXPECT_EQ(s->MFN[k], r.mfn[k - 1]);
    EXPECT_EQ(s->KIJ, r.kij);
    EXPECT_FALSE(s->FITUNDEF);
    EXPECT_TRUE(std::isfinite(s->C1));
  }
}

// An exact exponential law over 50 classes: the curve stops at the last class, which bends the
// tail of ln(count) down, so the fitted scale comes out below the law's 0.25.
TEST(ExceedanceFit, ExponentialLawOverFiftyClasses) {
  std::vector<double> increments;
  std::vector<std::vector<double>> dn;
  for (int i = 1; i <= 50; ++i) {
    const double inc = 0.02L + 0.04L * (i - 1);
    increments.push_back(inc);
    dn.push_back({static_cast<double>(40 / 0.25L * expl(-X(inc) / 0.25L) * 0.04L)});
  }
  auto s = curve(increments, dn);
  fatigue::exceedance_fit(*s);
  EXPECT_EQ(s->KIJ, 50);
  EXPECT_TRUE(digits(s->C1, "0.227"));
  EXPECT_TRUE(digits(s->FO1, "54.8"));
}

TEST(ExceedanceFit, UndefinedFitGivesNaN) {
  const double tiny = std::ldexp(1.0, -60);
  struct Row {
    const char* why;
    std::vector<double> increments;
    std::vector<std::vector<double>> dn;
  };
  const Row rows[] = {{"kept zero count", {0.02, 0.06, 0.10}, {{4, 2}, {1, 0}, {0, 0}}},
                      {"single point", {0.02}, {{5}}},
                      {"cut leaves one point", {0.02, 0.06, 0.10}, {{1}, {tiny}, {tiny}}},
                      {"cut leaves no point", {0.02, 0.06}, {{1}, {-0.5}}},
                      {"cut at the first point", {0.02, 0.06}, {{-1}, {-1}}},
                      {"all increments equal", {0.25}, {{3, 1}}},
                      {"C1 infinite (flat curve)", {0.02, 0.06, 0.10}, {{0}, {0}, {1}}},
                      {"FO1 beyond double range", {0.02, 0.06}, {{1e308}, {1e307}}}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    auto s = curve(r.increments, r.dn);
    fatigue::exceedance_fit(*s);
    EXPECT_TRUE(s->FITUNDEF);
    EXPECT_TRUE(std::isnan(s->C1));
    EXPECT_TRUE(std::isnan(s->FO1));
  }
}

// ---------------------------------------------------------------------------------------------
// Ground-air-ground cycle and service life.

// The two-regime example after its gust pass, with the reliability factor and the limit load
// factor of the ground-air-ground cycle.
std::unique_ptr<CalcState> two_regimes_passed() {
  auto s = two_regimes();
  gust_pass(*s);
  s->NNAD = 4;
  s->NYEXP = 2.5;
  return s;
}

TEST(GroundAirGround, ContinuesTheTwoRegimeExample) {
  auto s = two_regimes_passed();
  const double d41 = s->D[4][1];
  fatigue::ground_air_ground(*s);
  EXPECT_FALSE(s->ZVZUNDEF);
  // Pass 563 (level 0.281, 0.692453 gusts) is the first at or below 0.694; pass 562 (level
  // 0.2805) still counts 0.697388.
  EXPECT_TRUE(digits(s->NYZVZ, "1.2815"));
  EXPECT_TRUE(digits(s->SMAXZVZ, "102.52"));
  EXPECT_EQ(s->SMINZVZ, -40);
  EXPECT_TRUE(digits(s->SEE, "120.877"));
  EXPECT_TRUE(digits(s->NFF, "145540"));
  EXPECT_TRUE(digits(s->DZVZ, "6.87097e-6"));
  EXPECT_TRUE(digits(s->DPOL, "9.24572e-6"));
  EXPECT_TRUE(digits(s->TRES, "27039.5"));
  EXPECT_EQ(s->SDIR, 300);
  EXPECT_TRUE(digits(s->SEKV, "18.7586"));
  EXPECT_EQ(s->D[4][1], d41);  // the report scales the matrix as it prints it
}

// One regime of FOJ gusts per km over 1 km with CNJ = 1: the first pass counts exactly FOJ.
std::unique_ptr<CalcState> one_regime_count(double foj) {
  auto s = two_regimes();
  s->KJ = 1;
  s->FOJ[1] = foj;
  s->L[1] = 1;
  s->CNJ[1] = 1;
  s->NNAD = 4;
  s->NYEXP = 2.5;
  return s;
}

TEST(GroundAirGround, SearchEndsAtTheFirstCountNotAbove0694) {
  const double at = 0.694;  // the double nearest 0.694 lies just below 0.694L
  const double above = std::nextafter(at, 1.0);
  ASSERT_LE(X(at), 0.694L);
  ASSERT_GT(X(above), 0.694L);
  struct Row {
    double foj;
    const char* nyzvz;
  };
  const Row rows[] = {{0.5, "1.0005"}, {at, "1.0005"}, {above, "1.0010"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.foj);
    auto s = one_regime_count(r.foj);
    fatigue::ground_air_ground(*s);
    EXPECT_FALSE(s->ZVZUNDEF);
    EXPECT_TRUE(digits(s->NYZVZ, r.nyzvz));
  }
}

TEST(GroundAirGround, NoLevelFoundLeavesTheCycleUndefined) {
  auto s = one_regime_count(1000);  // 1000 * exp(-2.4995) is still far above 0.694
  s->NFF = 123;
  fatigue::ground_air_ground(*s);
  EXPECT_TRUE(s->ZVZUNDEF);
  for (double v : {s->NYZVZ, s->SMAXZVZ, s->DZVZ, s->DPOL, s->TRES, s->SEKV}) {
    EXPECT_TRUE(std::isnan(v));
  }
  EXPECT_EQ(s->NFF, 123);  // the curve is not evaluated without a stress
  EXPECT_EQ(s->SMINZVZ, -40);
  EXPECT_EQ(s->SDIR, 300);
}

// ---------------------------------------------------------------------------------------------
// The ground-air-ground level by bisection against the search in turn.

TEST(GroundAirGround, StoredLevelsAreTheLevelsOfTheSearchInTurn) {
  volatile double step = 0.0005L;  // accumulated at run time, not folded by the compiler
  const double DNY = step;
  double NYT = 0;
  for (int k = 0; k <= 5000; ++k) {
    ASSERT_EQ(std::bit_cast<std::uint64_t>(fatigue::stored_level(k)),
              std::bit_cast<std::uint64_t>(NYT))
        << "level " << k;
    if (k > 0) {
      const double gap = fatigue::stored_level(k) - fatigue::stored_level(k - 1);
      EXPECT_GE(gap, 0.00049);
      EXPECT_LE(gap, 0.00051);
    }
    NYT = X(NYT) + X(DNY);
  }
}

// The results of the cycle and the life as bits, NaN included.
std::vector<std::uint64_t> cycle_bits(const CalcState& s) {
  std::vector<std::uint64_t> bits;
  for (double v :
       {s.NYZVZ, s.SMAXZVZ, s.SMINZVZ, s.SEE, s.NFF, s.DZVZ, s.DPOL, s.TRES, s.SDIR, s.SEKV})
    bits.push_back(std::bit_cast<std::uint64_t>(v));
  bits.push_back(s.ZVZUNDEF);
  return bits;
}

// The cycle of `s` found by the calculation's own choice and by the search in turn; both must
// give the same bits. Returns the first.
std::unique_ptr<CalcState> both_ways(const CalcState& s) {
  auto chosen = std::make_unique<CalcState>(s);
  auto in_turn = std::make_unique<CalcState>(s);
  fatigue::ground_air_ground(*chosen);
  fatigue::ground_air_ground(*in_turn, {.linear_level_search = true});
  EXPECT_EQ(cycle_bits(*chosen), cycle_bits(*in_turn));
  return chosen;
}

// The pass that ended the search, from the load factor it left: 1 + the level after that pass.
int ending_pass(const CalcState& s) {
  for (int pass = 1; pass <= 5000; ++pass) {
    if (s.NYZVZ == static_cast<double>(1 + X(fatigue::stored_level(pass)))) return pass;
  }
  return 0;
}

// Whatever pass the bisection is told to count first, it ends at `pass` (0: none), and the
// model's guess is that pass.
void expect_bisection_ends_at(const CalcState& s, int pass) {
  for (int guess : {pass, pass - 1, pass + 1, pass - 2, pass + 2, 0, 1, 2, 2500, 4999, 5000, -7})
    EXPECT_EQ(fatigue::bisected_pass(s, guess), pass) << "first counted: " << guess;
}

// Random regime tables of realistic flights: 5 to 13 regimes, increment scales CNJ of 0.002 to
// 4, 1e-3 to 1 gusts per km over 10 to 3000 km; the counts end the search anywhere from the first
// pass to beyond the last.
TEST(GroundAirGround, BisectionFindsTheLevelOfTheSearchInTurn) {
  std::mt19937_64 rng(13);
  auto log_uniform = [&](double lo, double hi) {
    return std::exp(std::uniform_real_distribution<double>(std::log(lo), std::log(hi))(rng));
  };
  int first = 5000, last = 0, unfound = 0, guessed = 0;
  for (int flight = 0; flight < 400; ++flight) {
    auto s = one_regime_count(1);
    s->DC = log_uniform(1e-9, 1e-3);
    s->KJ = static_cast<int16>(std::uniform_int_distribution<int>(5, 13)(rng));
    for (int j = 1; j <= s->KJ; ++j) {
      s->CNJ[j] = log_uniform(0.002, 4);
      s->FOJ[j] = log_uniform(1e-3, 1);
      s->L[j] = log_uniform(10, 3000);
    }
    SCOPED_TRACE(flight);
    ASSERT_TRUE(fatigue::counts_never_increase(*s));
    auto r = both_ways(*s);
    const int pass = ending_pass(*r);
    expect_bisection_ends_at(*s, pass);
    guessed += fatigue::guessed_pass(*s) == pass;
    if (r->ZVZUNDEF) {
      ++unfound;
      continue;
    }
    ASSERT_GT(pass, 0);
    EXPECT_LE(X(fatigue::gusts_above(*r, fatigue::stored_level(pass - 1))), 0.694L);
    if (pass > 1) {
      EXPECT_GT(X(fatigue::gusts_above(*r, fatigue::stored_level(pass - 2))), 0.694L);
    }
    first = std::min(first, pass);
    last = std::max(last, pass);
  }
  // The tables reach the whole range of the search.
  EXPECT_LT(first, 100);
  EXPECT_GT(last, 3000);
  EXPECT_GT(unfound, 0);
  // The model misses only where an exact count lies within its rounding of 0.694.
  EXPECT_GE(guessed, 390);
}

// One regime over 1 km whose count at the level tested in `pass` is exactly the double 0.694, or
// with `above` the next double up. CNJ is that level (1 at level 0), so that the count is
// 0.694 = exp(-1) * FOJ and one ulp of FOJ (in [1, 2)) moves it by less than one ulp: the
// nudges of FOJ reach every double near 0.694.
std::unique_ptr<CalcState> count_at_threshold(int pass, bool above) {
  auto s = one_regime_count(1);
  const double level = fatigue::stored_level(pass - 1);
  const double target = above ? std::nextafter(0.694, 1.0) : 0.694;
  s->CNJ[1] = level > 0 ? level : 1;
  s->FOJ[1] = 0.694 / std::exp(-level / s->CNJ[1]);
  for (int tries = 0; tries < 200; ++tries) {
    const double count = fatigue::gusts_above(*s, level);
    if (count == target) break;
    s->FOJ[1] = std::nextafter(s->FOJ[1], count < target ? INFINITY : 0.0);
  }
  EXPECT_EQ(fatigue::gusts_above(*s, level), target);
  return s;
}

TEST(GroundAirGround, BisectionAgreesWithTheSearchInTurnAtTheEdges) {
  struct Row {
    const char* why;
    std::function<void(CalcState&)> change;  // applied to a table of two realistic regimes
    bool bisects;
    int pass;  // that ends the search; 0: none, -1: not checked
  };
  auto each = [](auto change) {
    return [change](CalcState& s) {
      for (int j = 1; j <= s.KJ; ++j) change(s, j);
    };
  };
  const Row rows[] = {
      {"the example", [](CalcState&) {}, true, 563},
      {"first level already at most 0.694", each([](CalcState& s, int j) { s.FOJ[j] = 1e-4; }),
       true, 1},
      {"no level found", each([](CalcState& s, int j) { s.FOJ[j] = 1e30; }), true, 0},
      {"FOJ * L = 0 in every regime", each([](CalcState& s, int j) { s.L[j] = 0; }), true, 1},
      {"FOJ * L = 0 in one regime", [](CalcState& s) { s.FOJ[2] = 0; }, true, -1},
      {"FOJ * L = -0", [](CalcState& s) { s.FOJ[2] = -0.0; }, true, -1},
      {"CNJ at the upper bound 1e14", [](CalcState& s) { s.CNJ[2] = 1e14; }, true, 0},
      {"CNJ above 1e14", [](CalcState& s) { s.CNJ[2] = 1e15; }, false, 0},
      {"CNJ huge, counts below 0.694",
       each([](CalcState& s, int j) { s.CNJ[j] = 1e300, s.FOJ[j] = 1e-4; }), false, 1},
      {"CNJ at the lower bound 2.5e-4", [](CalcState& s) { s.CNJ[1] = 2.5e-4; }, true, -1},
      {"CNJ below 2.5e-4", [](CalcState& s) { s.CNJ[1] = 2e-4; }, false, -1},
      {"CNJ tiny", each([](CalcState& s, int j) { s.CNJ[j] = 1e-300; }), false, 2},
      {"CNJ 0", [](CalcState& s) { s.CNJ[1] = 0; }, false, -1},
      {"CNJ negative", [](CalcState& s) { s.CNJ[1] = -0.06; }, false, 0},
      {"CNJ NaN", [](CalcState& s) { s.CNJ[1] = std::nan(""); }, false, -1},
      {"negative FOJ * L", [](CalcState& s) { s.FOJ[1] = -0.51; }, false, -1},
      {"infinite L", [](CalcState& s) { s.L[2] = INFINITY; }, false, 0},
      {"NaN FOJ", [](CalcState& s) { s.FOJ[2] = std::nan(""); }, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    auto s = two_regimes_passed();
    r.change(*s);
    EXPECT_EQ(fatigue::counts_never_increase(*s), r.bisects);
    auto found = both_ways(*s);
    const int ends = ending_pass(*found);
    if (r.bisects) expect_bisection_ends_at(*s, ends);
    if (r.pass >= 0) {
      EXPECT_EQ(ends, r.pass);
      EXPECT_EQ(found->ZVZUNDEF, r.pass == 0);
    }
  }
}

TEST(GroundAirGround, CountExactlyAtTheThresholdEndsTheSearch) {
  for (int pass : {1, 2, 700, 4999, 5000}) {
    SCOPED_TRACE(pass);
    for (bool above : {false, true}) {
      auto s = count_at_threshold(pass, above);
      ASSERT_TRUE(fatigue::counts_never_increase(*s));
      auto found = both_ways(*s);
      const int ends = !above ? pass : pass < 5000 ? pass + 1 : 0;
      EXPECT_EQ(ending_pass(*found), ends) << (above ? "one ulp above" : "at 0.694");
      expect_bisection_ends_at(*s, ends);
    }
  }
}

}  // namespace

}  // namespace gustlife
