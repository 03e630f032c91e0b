#include "engine/numeric/Statistics.h"

#include <algorithm>
#include <cmath>

double Mean(const double* x, int n) {
  if (!x || n < 1) return 0;
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += x[i];
  return sum / n;
}

// Two passes about the means: OLE dates near 45000 would lose digits in raw sums of squares.
double Covariance(const double* x, const double* y, int n) {
  if (!x || !y || n < 2) return 0;
  const double mx = Mean(x, n), my = Mean(y, n);
  double sum = 0;
  for (int i = 0; i < n; ++i) sum += (x[i] - mx) * (y[i] - my);
  return sum / (n - 1);
}

double Variance(const double* x, int n) { return Covariance(x, x, n); }

// One pass for the means and one for the three sums: the lagged-correlation scoring of the
// regression models calls this tens of thousands of times on long series.
double Correlation(const double* x, const double* y, int n) {
  if (!x || !y || n < 2) return 0;
  const double mx = Mean(x, n), my = Mean(y, n);
  double sxx = 0, syy = 0, sxy = 0;
  for (int i = 0; i < n; ++i) {
    const double dx = x[i] - mx, dy = y[i] - my;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  if (!(sxx > 0) || !(syy > 0)) return 0;
  return sxy / std::sqrt(sxx * syy);
}

double BinnedMode(double* x, int n, double w) {
  if (!x || n < 1) return 0;
  // A missing value (+infinity) or a zero width would never let the bins pass the last value.
  const int finite = int(std::partition(x, x + n, [](double v) { return std::isfinite(v); }) - x);
  if (finite < 1 || !(w > 0) || !std::isfinite(w)) return 0;
  std::sort(x, x + finite);
  if (finite == 1) return x[0];
  double start = x[0], result = x[0];
  int best = 0;
  for (int i = 1; i < finite;) {
    // Empty bins are skipped in one step: far-apart values would otherwise take as many steps as
    // there are bins between them.
    if (x[i] - start > w) {
      const double next = start + (std::ceil((x[i] - start) / w) - 1) * w;
      // Beyond the precision of the values the bins no longer move: the rest is one bin.
      start = next > start ? next : x[i];
      if (x[i] - start > w) start = x[i];
    }
    int count = 0;
    for (; i < finite && x[i] - start <= w; ++i) ++count;
    if (count > best) {
      best = count;
      result = start + w / 2;
    }
    start += w;
  }
  return result;
}
