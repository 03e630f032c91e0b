#include "engine/numeric/Seasonal.h"

#include <gsl/gsl_fft_halfcomplex.h>
#include <gsl/gsl_fft_real.h>

#include <algorithm>
#include <cmath>

namespace numkit {

namespace {

// Sums s_j = sum_k y_k y_{k+j} for j = 0..count-1 through the power spectrum of y, zero-padded to
// at least twice its length so that the circular correlation of the transform does not wrap.
std::vector<double> LaggedProductSums(const std::vector<double>& y, int count) {
  const std::size_t n = y.size();
  std::size_t size = 1;
  while (size < 2 * n) size *= 2;
  std::vector<double> data(size, 0.0);
  std::copy(y.begin(), y.end(), data.begin());
  // Half-complex layout: real parts at 0..size/2, imaginary parts at size-1 down to size/2+1.
  gsl_fft_real_radix2_transform(data.data(), 1, size);
  data[0] *= data[0];
  data[size / 2] *= data[size / 2];
  for (std::size_t i = 1; i < size / 2; ++i) {
    data[i] = data[i] * data[i] + data[size - i] * data[size - i];
    data[size - i] = 0;
  }
  gsl_fft_halfcomplex_radix2_inverse(data.data(), 1, size);
  data.resize(count);
  return data;
}

}  // namespace

int Autocorrelations(const double* x, int n, int maxLags, std::vector<double>& r) {
  r.clear();
  if (!x || n < 8 || maxLags < 1) return 0;
  double mean = 0;
  for (int k = 0; k < n; ++k) mean += x[k];
  mean /= n;
  std::vector<double> centred(x, x + n);
  for (double& v : centred) v -= mean;
  const int lags = std::min(maxLags, n - 7);
  // All lags at once in O(n log n): a direct sum per lag costs O(n^2) over the n/2 lags asked for.
  std::vector<double> c = LaggedProductSums(centred, lags);
  for (int j = 0; j < lags; ++j) c[j] /= n - j - 1;
  for (double v : c) r.push_back(c[0] > 0 ? v / c[0] : 0.0);
  r[0] = 1;
  return lags;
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

bool CalendarSeasonShows(const double* x, int n, int period) {
  if (!x || period < 2 || n < 3 * period) return false;
  std::vector<double> steps(x, x + n), r;
  Difference(steps.data(), n, 1, 1);
  if (Autocorrelations(steps.data() + 1, n - 1, period + 1, r) <= period) return false;
  return r[period] > 1.96 / std::sqrt(double(n - 1));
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
