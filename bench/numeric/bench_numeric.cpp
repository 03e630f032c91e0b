// Speed of the numerical kit against R on the same work in the same run:
//  - ARIMA order search and maximum-likelihood fits on 100-value series (R: arima with our orders);
//  - lagged-correlation scoring of 50 series of 2500 points, 12 lags each (R: cor per lag).
// Prints the seconds of each side and R's time over ours. Without Rscript only our side runs.
#include "bench/support/RPeer.h"
#include "engine/numeric/Arima.h"
#include "engine/numeric/LaggedCorrelation.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The ARIMA work is 200 series of 100 values each.
constexpr int kArimaSeries = 200, kArimaLength = 100;
// Lags run from 0 to kMaxLag, so 11 gives the 12 lags per pair of series.
constexpr int kCorrelationSeries = 50, kCorrelationLength = 2500, kMaxLag = 11;

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// ARMA(p, q) series with p <= 2, q <= 1, some integrated once, all with a level far from 0.
std::vector<std::vector<double>> ArimaSeries(std::mt19937& random) {
  std::normal_distribution<double> normal;
  std::uniform_real_distribution<double> uniform(-0.8, 0.8);
  std::vector<std::vector<double>> all;
  for (int s = 0; s < kArimaSeries; ++s) {
    // Across each run of six series, p = s % 3 and q = (s / 3) % 2 give every pair: (0,0), (1,0),
    // (2,0), (0,1), (1,1), (2,1). Every fifth series is also integrated once.
    const int p = s % 3, q = (s / 3) % 2;
    const bool integrated = s % 5 == 0;
    std::vector<double> ar(p), ma(q);
    // Each AR coefficient is divided by p, so with p = 2 their absolute sum stays below 0.8. With
    // p = 0 the vector is empty and no division happens.
    for (double& v : ar) v = uniform(random) / p;
    for (double& v : ma) v = uniform(random);
    // 100 extra values are generated and erased below, so the start from zeros does not show in
    // the kept series.
    std::vector<double> x(kArimaLength + 100, 0.0), a(x.size());
    for (std::size_t t = 0; t < x.size(); ++t) {
      a[t] = normal(random);
      x[t] = a[t];
      // The i <= t bound stops the recursion from reading before the first value.
      for (int i = 1; i <= p && i <= int(t); ++i) x[t] += ar[i - 1] * x[t - i];
      for (int j = 1; j <= q && j <= int(t); ++j) x[t] -= ma[j - 1] * a[t - j];
    }
    x.erase(x.begin(), x.begin() + 100);
    double level = 100;
    // An integrated series is the running sum of the values, starting from 100: values 1 and -0.5
    // become 101 and 100.5. Any other series is shifted up by 100.
    for (double& v : x) v = integrated ? (level += v) : v + level;
    all.push_back(x);
  }
  return all;
}

// The order search as the ARIMA model runs it with no minimum orders.
numkit::ArimaIdentification FitLikeTheModel(const std::vector<double>& x) {
  return numkit::SearchArimaOrders(x.data(), int(x.size()), {0, 0, 0}, {5, 5, 5}, 0.05);
}

std::vector<std::vector<double>> CorrelatedSeries(std::mt19937& random) {
  std::normal_distribution<double> normal;
  std::vector<std::vector<double>> all(kCorrelationSeries, std::vector<double>(kCorrelationLength));
  for (int s = 0; s < kCorrelationSeries; ++s)
    for (int t = 0; t < kCorrelationLength; ++t)
      all[s][t] = normal(random) + (s > 0 && t >= 3 ? 0.4 * all[s - 1][t - 3] : 0.0);
  return all;
}

// For every target, the ten best absolute correlations with the other series over lags 0..kMaxLag.
double ScoreCorrelations(const std::vector<std::vector<double>>& series) {
  double checksum = 0;
  std::vector<double> scores;
  for (std::size_t i = 0; i < series.size(); ++i) {
    scores.clear();
    for (std::size_t j = 0; j < series.size(); ++j) {
      if (j == i) continue;
      // Each target gets 49 other series times 12 lags, which is 588 scores. partial_sort needs at
      // least ten of them.
      for (int lag = 0; lag <= kMaxLag; ++lag)
        scores.push_back(std::fabs(numkit::ShiftedCorrelation(series[i].data(), kCorrelationLength, series[j].data(),
                                                              kCorrelationLength, lag)));
    }
    std::partial_sort(scores.begin(), scores.begin() + 10, scores.end(), std::greater<>());
    // Only the best score enters the checksum, which is printed so the scoring has a visible
    // result.
    checksum += scores[0];
  }
  return checksum;
}

}  // namespace

int main() {
  if (std::string(BENCH_NUMERIC_BUILD) != "Release")
    std::printf("built as '%s': our timings are only representative of a Release build\n", BENCH_NUMERIC_BUILD);
  // The seed is fixed, and the correlation data is drawn after the ARIMA data from the same
  // generator. Changing the order of these calls changes both data sets.
  std::mt19937 random(42);
  const auto arimaData = ArimaSeries(random);
  std::vector<numkit::ArimaIdentification> fits;
  const double oursArima = Seconds([&] {
    for (const auto& x : arimaData) fits.push_back(FitLikeTheModel(x));
  });
  const auto correlationData = CorrelatedSeries(random);
  double checksum = 0;
  const double oursCorrelation = Seconds([&] { checksum = ScoreCorrelations(correlationData); });

  int fitted = 0;
  // ok() is counted as 0 or 1.
  for (const auto& f : fits) fitted += f.ok();
  std::printf("ours: %d ARIMA searches and fits (%d fitted) %.3f s; correlation scoring %.3f s (check %.6f)\n",
              kArimaSeries, fitted, oursArima, oursCorrelation, checksum);

  if (!bench::HasRscript()) {
    std::printf("Rscript not found: install r-base-core to compare with R; R half skipped\n");
    return 0;
  }
  // The process id in the folder name keeps concurrent runs apart.
  const auto folder = std::filesystem::temp_directory_path() / ("bench_numeric." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path arimaFile = folder / "arima.txt", correlationFile = folder / "correlation.txt";
  {
    std::ofstream out(arimaFile);
    for (std::size_t s = 0; s < arimaData.size(); ++s) {
      const auto& m = fits[s].model;
      // Each row is p, d, q, then the series. This is the "p d q x..." layout RunRPeer expects.
      // Only fitted rows are written, so R fits with the orders found here.
      std::vector<double> row = {double(m.ar.size()), double(m.d), double(m.ma.size())};
      row.insert(row.end(), arimaData[s].begin(), arimaData[s].end());
      if (fits[s].ok()) bench::WriteRow(out, row);
    }
    std::ofstream corr(correlationFile);
    // The correlation file starts with the largest lag, then holds one series per row.
    corr << kMaxLag << '\n';
    for (const auto& x : correlationData) bench::WriteRow(corr, x);
  }
  const auto r = bench::RunRPeer(arimaFile, correlationFile);
  // The folder is removed whether or not R succeeded.
  std::filesystem::remove_all(folder);
  if (!r) {
    std::printf("R failed to run %s\n", BENCH_R_SCRIPT);
    return 1;
  }
  std::printf("R:    ARIMA fits %.3f s; correlation scoring %.3f s\n", r->arima, r->correlation);
  std::printf("ratio R / ours: ARIMA %.2f, correlation scoring %.2f (above 1: ours is faster)\n", r->arima / oursArima,
              r->correlation / oursCorrelation);
  return 0;
}
