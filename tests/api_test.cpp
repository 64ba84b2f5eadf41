// The library interface: the calculation of an answer file as the program does it, refusals as
// values, the classic texts.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "gustlife/gustlife.h"
#include "support.h"

namespace gustlife {

using namespace testing_support;

namespace {

// The answers of examples/band_split_10km.txt.
gustlife::Answers band_split() {
  gustlife::Answers a;
  a.NAME = "Ivanov";
  a.DATE = "22.12.2026";
  a.TPS = "Tu-154";
  a.SKR = 200, a.CYA = 5, a.GO0 = 100, a.GOK = 70, a.HC = 10, a.VC = 800;
  a.TNAB = 0.5, a.TKR = 3, a.TCN = 0.5, a.NNAD = 4, a.NYEXP = 2.5, a.KEF = 3;
  a.PRM = 2, a.SN1 = 80;
  return a;
}

TEST(Library, CalculatesTheFlightOfTheProgram) {
  const gustlife::Result r = gustlife::calculate(band_split());
  ASSERT_TRUE(r.computed());
  EXPECT_EQ(gustlife::classic_report(r), read_file(kData + "band_split_10km.kavrel"));
  EXPECT_EQ(r.KJ, 11);
  ASSERT_EQ(r.regimes.size(), 11u);
  ASSERT_EQ(r.D.size(), 50u);
  ASSERT_EQ(r.D[0].size(), 11u);
  EXPECT_EQ(r.curve.size(), 550u);
  EXPECT_TRUE(digits(r.DC, "4.8899e-6"));
  EXPECT_TRUE(digits(r.TRES, "17285"));
  EXPECT_TRUE(digits(r.NYZVZ, "1.417"));
  EXPECT_EQ(r.SDIR, 300);
  // The count at the level found is the first at or below 0.694; one step lower it is above.
  EXPECT_LE(gustlife::gusts_above(r, r.NYZVZ - 1 - 0.0005), 0.694);
  EXPECT_GT(gustlife::gusts_above(r, r.NYZVZ - 1 - 0.001), 0.694);
  // The console summary in UTF-8 reads as Russian.
  EXPECT_NE(gustlife::classic_summary(r, gustlife::Encoding::kUtf8).find("НАГРУЗКИ"),
            std::string::npos);
}

TEST(Library, RefusesAnswersOutsideTheDomainWithoutThrowing) {
  gustlife::Answers a = band_split();
  a.SKR = -1;
  a.PRM = 65538;  // beyond the 16-bit field: still no material
  a.SN1 = std::nan("");
  const gustlife::Result r = gustlife::calculate(a);
  EXPECT_FALSE(r.computed());
  ASSERT_EQ(r.refusals.size(), 3u);
  EXPECT_EQ(r.refusals[0].question, 4);
  EXPECT_EQ(r.refusals[0].message, "Ответ на вопрос 4 (площадь крыла) должен быть больше 0.");
  EXPECT_EQ(r.refusals[1].question, 16);
  EXPECT_EQ(r.refusals[2].question, 17);
  EXPECT_EQ(gustlife::classic_report(r), "");
}

TEST(Library, CalculationsOnManyThreadsAgree) {
  const std::string want = gustlife::classic_report(gustlife::calculate(band_split()));
  std::vector<std::string> got(8);
  std::vector<std::thread> threads;
  for (std::size_t k = 0; k < got.size(); ++k)
    threads.emplace_back(
        [&got, k] { got[k] = gustlife::classic_report(gustlife::calculate(band_split())); });
  for (auto& t : threads) t.join();
  for (const std::string& g : got) EXPECT_EQ(g, want);
}

TEST(Library, TextsAreUtf8AndCutToTheirFields) {
  gustlife::Answers a = band_split();
  a.NAME = "Константинопольский-Петров";  // 26 characters, 20 kept
  a.TPS = "Ту-154☃";                      // the snowman has no CP866 code
  const std::string report =
      gustlife::classic_report(gustlife::calculate(a), gustlife::Encoding::kUtf8);
  EXPECT_NE(report.find("  Константинопольский-\r\n"), std::string::npos);
  EXPECT_NE(report.find("Ту-154?\r\n"), std::string::npos);
}

}  // namespace

}  // namespace gustlife
