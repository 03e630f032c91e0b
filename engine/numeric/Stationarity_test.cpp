/*
 * Compares the KPSS statistics of each fixture series and of its first differences, and the
 * difference count, with reference values stored beside it. It also checks that a constant series
 * counts as stationary and a straight trend does not.
 */
#include "engine/numeric/Stationarity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/numeric/Seasonal.h"
#include "engine/numeric/test/FixtureFile.h"

namespace numkit {
namespace {

// urca's statistics and forecast::ndiffs' counts on the held-in parts of classic series: trending,
// cyclic, seasonal and integrated ones.
TEST(Kpss, EqualsRsStatisticAndDifferenceCount) {
  const FixtureFile r("classic_series.txt");
  int series = 0;
  for (const auto& [key, meta] : r.Lines()) {
    // Each key ending in ".meta" names one series.
    if (key.size() < 5 || key.compare(key.size() - 5, 5, ".meta") != 0) continue;
    const std::string name = key.substr(0, key.size() - 5);
    const std::vector<double>& all = r[name + ".values"];
    const std::vector<double>& expected = r[name + ".kpss"];
    // meta[3] is the count of trailing values left out of the test.
    std::vector<double> x(all.begin(), all.end() - int(meta.at(3)));
    const int n = int(x.size());
    std::vector<double> steps(x);
    Difference(steps.data(), n, 1, 1);
    EXPECT_NEAR(KpssLevelStatistic(x.data(), n), expected.at(0), 1e-8 * expected.at(0)) << name;
    // The first element after Difference is still a level, so the differences start one element
    // in.
    EXPECT_NEAR(KpssLevelStatistic(steps.data() + 1, n - 1), expected.at(1), 1e-8 * expected.at(1)) << name;

    // Allows at most two differences, starting from none. x is differenced in place.
    EXPECT_EQ(KpssDifferences(x, 0, 2), int(expected.at(2))) << name;
    ++series;
  }
  // Guards against a fixture with no series, which would pass vacuously.
  EXPECT_GT(series, 0);
}

TEST(Kpss, ASeriesThatDoesNotVaryIsStationary) {
  const std::vector<double> flat(40, 3.5);
  // A flat series has no variance, so its statistic is NaN.
  EXPECT_TRUE(std::isnan(KpssLevelStatistic(flat.data(), 40)));
  EXPECT_TRUE(IsLevelStationary(flat.data(), 40));
  std::vector<double> trend(40);
  for (int t = 0; t < 40; ++t) trend[t] = t;
  EXPECT_FALSE(IsLevelStationary(trend.data(), 40));
}

}  // namespace
}  // namespace numkit
