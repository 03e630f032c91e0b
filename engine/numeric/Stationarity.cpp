#include "engine/numeric/Stationarity.h"

#include "engine/numeric/Seasonal.h"
#include "engine/numeric/Statistics.h"

#include <cmath>
#include <vector>

namespace numkit {

namespace {
// The 5% point of the statistic's asymptotic distribution under a constant level.
constexpr double kFivePercentPoint = 0.463;
}  // namespace

double KpssLevelStatistic(const double* x, int n) {
  if (n < 2) return NAN;
  const double mean = Mean(x, n);
  std::vector<double> e(x, x + n);
  for (double& v : e) v -= mean;
  double partial = 0, eta = 0, variance = 0;
  for (double v : e) {
    partial += v;
    eta += partial * partial;
    variance += v * v;
  }
  const int lags = int(3 * std::sqrt(double(n)) / 13);
  for (int l = 1; l <= lags && l < n; ++l) {
    double sum = 0;
    for (int t = l; t < n; ++t) sum += e[t] * e[t - l];
    variance += 2 * (1 - double(l) / (lags + 1)) * sum;
  }
  if (!(variance > 0)) return NAN;
  return (eta / (double(n) * n)) / (variance / n);
}

bool IsLevelStationary(const double* x, int n) {
  const double statistic = KpssLevelStatistic(x, n);
  return std::isnan(statistic) || statistic <= kFivePercentPoint;
}

int KpssDifferences(std::vector<double>& x, int from, int most) {
  int d = from;
  // A series of fewer than two values counts as stationary, so x never runs empty.
  for (; d < most && !IsLevelStationary(x.data(), int(x.size())); ++d) {
    Difference(x.data(), int(x.size()), 1, 1);
    x.erase(x.begin());
  }
  return d;
}

}  // namespace numkit
