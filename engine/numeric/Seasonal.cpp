#include "Seasonal.h"

#include <cmath>

namespace numkit {

int Autocorrelations(const double* x, int n, int maxLags, std::vector<double>& r) {
  r.clear();
  if (!x || n < 8 || maxLags < 1) return 0;
  double mean = 0;
  for (int k = 0; k < n; ++k) mean += x[k];
  mean /= n;
  std::vector<double> c;
  for (int j = 0; j < maxLags && n - j >= 8; ++j) {
    double sum = 0;
    for (int k = 0; k + j < n; ++k) sum += (x[k] - mean) * (x[k + j] - mean);
    c.push_back(sum / (n - j - 1));
  }
  for (double v : c) r.push_back(c[0] > 0 ? v / c[0] : 0.0);
  if (!r.empty()) r[0] = 1;
  return int(r.size());
}

double SignificanceThreshold(const std::vector<double>& r, int L) {
  if (L < 1 || int(r.size()) < L) return 0;
  double sum = 0;
  for (int j = 1; j < L; ++j) sum += r[j] * r[j];
  return std::sqrt((1 + 2 * sum) / L);
}

int SeasonalPeriod(const double* x, int n) {
  if (!x || n < 8) return 0;
  std::vector<double> copy(x, x + n), r;
  const int requested = n / 2;
  int lags = Autocorrelations(copy.data(), n, requested, r);
  double threshold = SignificanceThreshold(r, lags);
  if (threshold > 0.1) {
    Difference(copy.data(), n, 1, 1);
    lags = Autocorrelations(copy.data() + 1, n - 1, requested, r);
    threshold = SignificanceThreshold(r, lags);
  }
  // The first period found is the answer, so no earlier period's multiples need skipping.
  for (int i = 2; i < lags / 2; ++i) {
    if (!(std::fabs(r[i]) > threshold)) continue;
    bool repeats = true;
    for (int k = 2; k * i < lags && repeats; ++k) repeats = std::fabs(r[k * i]) >= threshold;
    if (repeats) return i;
  }
  return 0;
}

bool Difference(double* x, int n, int order, int lag) {
  if (!x || order <= 0 || lag < 1 || n < order * lag) return false;
  // Pass k starts at k * lag: it needs values that pass k - 1 has differenced.
  for (int pass = 1; pass <= order; ++pass)
    for (int t = n - 1; t >= pass * lag; --t) x[t] -= x[t - lag];
  return true;
}

bool Integrate(const double* levels, int nLevels, double* x, int n, int order, int lag) {
  if (!levels || !x || order <= 0 || lag < 1 || n < order * lag || nLevels < order * lag) return false;
  // passes[k]: the levels after k differencing passes, the "observed" values of pass k's inverse.
  std::vector<std::vector<double>> passes(order, std::vector<double>(levels, levels + nLevels));
  for (int k = 1; k < order; ++k) {
    passes[k] = passes[k - 1];
    for (int t = nLevels - 1; t >= k * lag; --t) passes[k][t] -= passes[k - 1][t - lag];
  }
  for (int k = order; k >= 1; --k) {
    const std::vector<double>& observed = passes[k - 1];
    for (int t = 0; t < n; ++t) {
      if (t < k * lag)
        x[t] = observed[t];
      else
        x[t] += t - lag < nLevels ? observed[t - lag] : x[t - lag];
    }
  }
  return true;
}

}  // namespace numkit
