// Flight model: density table, flight profile and regime gust response.
#include <gtest/gtest.h>

#include "common/calc_state.h"
#include "common/extended_precision.h"
#include "flight/atmosphere.h"
#include "flight/flight_profile.h"
#include "flight/gust_response.h"
#include "support.h"

namespace gustlife {

using testing_support::digits;

namespace {

struct Flight {
  double HC, VC, TNAB, TKR, TCN, GO0, GOK;
};

// The two reference flights: band-split (cruise at 10 km) and low-altitude (cruise at 2.5 km).
constexpr Flight kHigh = {10, 800, 0.5, 3, 0.5, 100, 70};
constexpr Flight kLow = {2.5, 500, 0.3, 1.5, 0.3, 50, 40};

CalcState profile(const Flight& f) {
  CalcState s{};
  flight::set_atmosphere(s);
  s.HC = f.HC;
  s.VC = f.VC;
  s.TNAB = f.TNAB;
  s.TKR = f.TKR;
  s.TCN = f.TCN;
  s.GO0 = f.GO0;
  s.GOK = f.GOK;
  flight::build_profile(s);
  return s;
}

Flight with_hc(Flight f, double hc) {
  f.HC = hc;
  return f;
}

Flight with_tkr(Flight f, double tkr) {
  f.TKR = tkr;
  return f;
}

// ---------------------------------------------------------------------------------------------
// Density

double density(double ht) {
  CalcState s{};
  s.RO = 99;  // a stale value that PLOT must overwrite
  s.HT = ht;
  flight::air_density(s);
  return s.RO;
}

TEST(Plot, InterpolatesBetweenTablePoints) {
  struct Row {
    double HT;
    const char* RO;
  };
  // 13.99 km lies on the 13..14 km slope (0.023239), not on the 14..16 km one (0.0232315).
  const Row rows[] = {
      {0.25, "0.12205"}, {8.5, "0.049"},      {15, "0.02005"},
      {1.5, "0.10805"},  {13.99, "0.023239"}, {17.999, "0.01220235"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.HT);
    EXPECT_TRUE(digits(density(r.HT), r.RO));
  }
}

TEST(Plot, TablePointStartsItsIntervalAndTopIsConstant) {
  struct Row {
    double HT, RO;
  };
  const Row rows[] = {
      {0, 0.125},   {8, 0.0505},  // the 8 km point is used as listed
      {14, 0.0232}, {18, 0.0122}, {25, 0.0122}, {1000, 0.0122},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.HT);
    EXPECT_EQ(density(r.HT), r.RO);
  }
}

TEST(Plot, BelowTheTableClampsToSeaLevel) {
  for (double ht : {-1e-9, -0.5, -3.0, -100.0}) {
    SCOPED_TRACE(ht);
    EXPECT_EQ(density(ht), 0.125);
  }
}

// ---------------------------------------------------------------------------------------------
// Flight profile

// The end of regime j's time span: its mid-time plus half its duration L / VO.
double span_end(const CalcState& s, int j) {
  return s.TAU[j] + s.L[j] / s.VO[j] / 2;
}

struct RegimeRow {
  const char *H, *VO, *GO, *L, *TAU;
};

void expect_regimes(const CalcState& s, const RegimeRow* rows, int n) {
  ASSERT_EQ(s.KJ, n);
  for (int j = 1; j <= n; j++) {
    SCOPED_TRACE(j);
    const RegimeRow& r = rows[j - 1];
    EXPECT_TRUE(digits(s.H[j], r.H));
    EXPECT_TRUE(digits(s.VO[j], r.VO));
    EXPECT_TRUE(digits(s.GO[j], r.GO));
    EXPECT_TRUE(digits(s.L[j], r.L));
    EXPECT_TRUE(digits(s.TAU[j], r.TAU));
  }
}

TEST(FlightProfile, BandSplitExample) {
  const CalcState s = profile(kHigh);
  const RegimeRow rows[] = {
      {"1.809", "524.8", "99.640", "50.43", "0.0480"},
      {"4.046", "566.5", "98.914", "55.16", "0.1448"},
      {"6.031", "612.0", "98.124", "69.33", "0.2501"},
      {"8.023", "663.7", "97.227", "83.67", "0.3698"},
      {"10.000", "800.0", "92.857", "831.25", "0.9523"},
      {"10.000", "800.0", "85.064", "831.25", "1.9914"},
      {"10.000", "800.0", "77.271", "831.25", "3.0305"},
      {"8.000", "736.0", "73.000", "73.60", "3.6000"},
      {"6.000", "672.0", "72.250", "67.20", "3.7000"},
      {"4.000", "608.0", "71.500", "60.80", "3.8000"},
      {"1.500", "528.0", "70.5625", "79.20", "3.9250"},  // 70.5625 t exactly (70562.5 kgf)
  };
  expect_regimes(s, rows, 11);

  EXPECT_DOUBLE_EQ(s.VNAB, 504);
  EXPECT_DOUBLE_EQ(s.VNABM, 720);
  EXPECT_DOUBLE_EQ(s.VCN, 480);
  EXPECT_EQ(s.KI, 50);
  EXPECT_EQ(s.KE, 1);
  EXPECT_EQ(s.KNAB, 4);
  EXPECT_EQ(s.KKR, 3);
  // Climb regime i ends where the climb crosses HF[i]; the descent passes HF[KNAB] 0.05 h after
  // it starts, and descent regime i ends where the descent reaches the next boundary down.
  const char* climb_ends[] = {"0.0961", "0.1935", "0.3067", "0.4328"};
  const char* descent_ends[] = {"0.1", "0.2", "0.3", "0.45"};
  for (int i = 1; i <= 4; i++) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(digits(span_end(s, i), climb_ends[i - 1]));
    EXPECT_TRUE(digits(span_end(s, i + 7) - (s.TNAB + s.TKR + 0.05), descent_ends[i - 1]));
  }
  // The cruise step and the cruise phase's time beyond TKR, seen through the cruise regimes.
  EXPECT_TRUE(digits(s.L[5] / s.VC, "1.0391"));
  EXPECT_TRUE(digits(3 * (s.L[5] / s.VC) - s.TKR, "0.1172"));

  EXPECT_TRUE(digits(s.LNAB, "258.59"));
  EXPECT_TRUE(digits(s.LGP, "2493.76"));
  EXPECT_TRUE(digits(s.LCN, "280.80"));
  EXPECT_TRUE(digits(s.LCUM, "3033.15"));
}

TEST(FlightProfile, LowAltitudeExample) {
  const CalcState s = profile(kLow);
  const RegimeRow rows[] = {
      {"0.5479", "338.125", "49.8214", "25.359", "0.0375"},
      {"1.2218", "384.375", "49.4643", "28.828", "0.1125"},
      {"1.7739", "430.625", "49.1071", "32.297", "0.1875"},
      {"2.2678", "476.875", "48.7500", "35.766", "0.2625"},
      {"2.5000", "500.000", "47.6786", "187.500", "0.4875"},
      {"2.5000", "500.000", "45.8929", "187.500", "0.8625"},
      {"2.5000", "500.000", "44.1071", "187.500", "1.2375"},
      {"2.5000", "500.000", "42.3214", "187.500", "1.6125"},
      {"2.1875", "475.000", "41.2500", "35.625", "1.8375"},
      {"1.5625", "425.000", "40.8929", "31.875", "1.9125"},
      {"0.9375", "375.000", "40.5357", "28.125", "1.9875"},
      {"0.3125", "325.000", "40.1786", "24.375", "2.0625"},
  };
  expect_regimes(s, rows, 12);

  EXPECT_EQ(s.KE, 4);
  EXPECT_EQ(s.KKR, 4);
  EXPECT_EQ(s.KNAB, 0);  // the band-split quantities are not touched
  EXPECT_TRUE(digits(s.TAU[2] - s.TAU[1], "0.075"));
  EXPECT_TRUE(digits(s.TAU[6] - s.TAU[5], "0.375"));
  EXPECT_TRUE(digits(s.TAU[10] - s.TAU[9], "0.075"));
  EXPECT_TRUE(digits(s.LNAB, "122.25"));
  EXPECT_TRUE(digits(s.LGP, "750.00"));
  EXPECT_TRUE(digits(s.LCN, "120.00"));
  EXPECT_TRUE(digits(s.LCUM, "992.25"));
}

// The profile and its regime count follow the number of band boundaries at or below HC.
TEST(FlightProfile, RegimesByCruiseAltitude) {
  struct Row {
    double HC;
    int KJ, KNAB;  // KNAB 0: low-altitude profile
  };
  const Row rows[] = {
      {2, 12, 0}, {3, 12, 0}, {3.001, 5, 1}, {4, 5, 1},      {5, 7, 2},   {6, 7, 2},   {7, 9, 3},
      {8, 9, 3},  {9, 11, 4}, {10, 11, 4},   {11.99, 11, 4}, {12, 13, 5}, {15, 13, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.HC);
    const CalcState s = profile(with_hc(kHigh, r.HC));
    EXPECT_EQ(s.KJ, r.KJ);
    EXPECT_EQ(s.KNAB, r.KNAB);
    const int first_cruise = r.KNAB == 0 ? 5 : r.KNAB + 1;
    const int cruise_regimes = r.KNAB == 0 ? 4 : 3;
    for (int j = first_cruise; j < first_cruise + cruise_regimes; j++) EXPECT_EQ(s.H[j], r.HC);
    EXPECT_LT(s.H[first_cruise - 1], r.HC);
    EXPECT_LT(s.H[first_cruise + cruise_regimes], r.HC);
    // The first band-split climb regime sits at 3 * 0.5^0.73 km whatever the cruise altitude.
    if (r.KNAB > 0) {
      EXPECT_TRUE(digits(s.H[1], "1.8087"));
    }
  }
}

// On a band boundary the descent starts at HF[KNAB]: no time above it, and the climb reaches it
// exactly at TNAB, so the cruise phase is exactly TKR.
TEST(FlightProfile, CruiseOnABoundary) {
  for (double hc : {5.0, 7.0, 9.0, 12.0}) {
    SCOPED_TRACE(hc);
    const CalcState s = profile(with_hc(kHigh, hc));
    const int top = s.KNAB;  // the last climb regime, then three cruise regimes
    EXPECT_NEAR(span_end(s, top), s.TNAB, 1e-12);
    EXPECT_NEAR(span_end(s, top + 3), s.TNAB + s.TKR, 1e-12);
    EXPECT_NEAR(span_end(s, s.KJ), s.TNAB + s.TKR + s.TCN, 1e-12);
  }

  const CalcState s = profile(with_hc(kHigh, 12));
  ASSERT_EQ(s.KJ, 13);
  for (int j = 6; j <= 8; j++) {
    SCOPED_TRACE(j);
    EXPECT_DOUBLE_EQ(s.TAU[j], j - 5);
    EXPECT_DOUBLE_EQ(s.L[j], 800);
  }
}

TEST(FlightProfile, NoCruiseTime) {
  const CalcState low = profile(with_tkr(kLow, 0));
  for (int j = 5; j <= 8; j++) {
    SCOPED_TRACE(j);
    EXPECT_EQ(low.L[j], 0.0);
    EXPECT_EQ(low.TAU[j], kLow.TNAB);
  }

  // The band-split cruise phase keeps the merged top of the climb and start of the descent.
  const CalcState high = profile(with_tkr(kHigh, 0));
  for (int j = 5; j <= 7; j++) {
    SCOPED_TRACE(j);
    EXPECT_TRUE(digits(high.L[j], "31.253"));
  }
  EXPECT_TRUE(digits(3 * (high.L[5] / high.VC), "0.1172"));
}

TEST(FlightProfile, ConstantWeight) {
  for (Flight f : {kHigh, kLow}) {
    f.GOK = f.GO0;
    const CalcState s = profile(f);
    for (int j = 1; j <= s.KJ; j++) EXPECT_EQ(s.GO[j], f.GO0) << "regime " << j;
  }
}

// ---------------------------------------------------------------------------------------------
// Regime gust response

constexpr double kBandGusts[] = {0, 0.51, 0.05356, 0.02178, 0.01373, 0.00979};
constexpr double kBandGustScale[] = {0, 1.0025, 1.0676, 1.0061, 0.9735, 0.789};

CalcState response(const Flight& f) {
  CalcState s = profile(f);
  s.SKR = 200;
  s.CYA = 5;
  flight::regime_speeds(s);
  return s;
}

TEST(RegimeGust, ExampleFlight) {
  struct Row {
    int band;
    const char *R, *VI, *G, *LAM, *KD, *CN;
  };
  const Row rows[] = {
      {1, "0.104747", "133.435", "99639.6", "0.0157688", "0.793725", "0.0665998"},
      {2, "0.0831104", "128.323", "98914.2", "0.0126034", "0.794980", "0.0688161"},
      {3, "0.0670778", "124.542", "98124.2", "0.0102540", "0.795912", "0.0635222"},
      {4, "0.0504306", "117.109", "97226.7", "0.00778036", "0.796896", "0.0584010"},
      {5, "0.0421", "128.965", "92857.5", "0.00680074", "0.797286", "0.0546044"},
      {5, "0.0421", "128.965", "85064.5", "0.00742378", "0.797038", "0.0595883"},
      {5, "0.0421", "128.965", "77271.5", "0.00817248", "0.796740", "0.0655734"},
      {4, "0.0505", "129.947", "73000", "0.0103767", "0.795864", "0.0861981"},
      {3, "0.0673", "136.968", "72250", "0.0139723", "0.794437", "0.0947026"},
      {2, "0.0835", "138.035", "71500", "0.0175175", "0.793034", "0.102156"},
      {1, "0.10805", "136.361", "70562.5", "0.0229690", "0.790882", "0.0957615"},
  };
  CalcState s = response(kHigh);
  ASSERT_EQ(s.KJ, 11);
  for (int j = 1; j <= 11; j++) {
    SCOPED_TRACE(j);
    const Row& r = rows[j - 1];
    s.NYT = 1.98;  // where the previous regime's class loop left it
    flight::regime_gust_response(s, j);
    EXPECT_TRUE(digits(s.R[j], r.R));
    EXPECT_TRUE(digits(s.VI[j], r.VI));
    EXPECT_TRUE(digits(s.G[j], r.G));
    EXPECT_TRUE(digits(s.LAM, r.LAM));
    EXPECT_TRUE(digits(s.KD, r.KD));
    EXPECT_TRUE(digits(s.CN, r.CN));
    EXPECT_EQ(s.FO, kBandGusts[r.band]);
    EXPECT_EQ(s.C, kBandGustScale[r.band]);
    EXPECT_EQ(s.FOJ[j], s.FO);
    EXPECT_EQ(s.CNJ[j], s.CN);
    EXPECT_EQ(s.DNY, 0.04);
    EXPECT_EQ(s.NYT, 0.02);
  }
}

// A regime on a band boundary belongs to the band below it; above 9 km it is band 5, with no
// upper limit.
TEST(RegimeGust, BandMembership) {
  struct Row {
    double H;
    int band;
  };
  const Row rows[] = {
      {0, 1},      {3, 1}, {3.0001, 2}, {5, 2},  {5.0001, 3}, {7, 3},
      {7.0001, 4}, {9, 4}, {9.0001, 5}, {12, 5}, {15, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.H);
    CalcState s{};
    flight::set_atmosphere(s);
    s.KI = 50;
    s.SKR = 200;
    s.CYA = 5;
    s.H[2] = r.H;
    s.R[2] = 0.1;
    s.VI[2] = 130;
    s.G[2] = 80000;
    flight::regime_gust_response(s, 2);
    EXPECT_EQ(s.FOJ[2], kBandGusts[r.band]);
    EXPECT_EQ(s.C, kBandGustScale[r.band]);
  }

  // The cruise regimes of a low-altitude flight at 3 km use band 1.
  CalcState s = response(with_hc(kLow, 3));
  for (int j = 5; j <= 8; j++) {
    flight::regime_gust_response(s, j);
    EXPECT_EQ(s.FOJ[j], kBandGusts[1]) << "regime " << j;
  }
}

// The alleviation parameter of descent regime 9 (R = 0.0673 at 6 km, G = 72250 kgf): carried in
// double, the products and quotients give 0x1.c9d84d286a123p-7, one unit of the last place
// above the stored value of the extended evaluation.
TEST(RegimeGust, ExtendedPrecisionEvaluation) {
  CalcState s = response(kHigh);
  flight::regime_gust_response(s, 9);
  ASSERT_EQ(s.R[9], 0.0673);
  ASSERT_EQ(s.G[9], 72250.0);
  EXPECT_EQ(s.LAM, 0x1.c9d84d286a122p-7);
}

}  // namespace

}  // namespace gustlife
