// The KPSS test of level stationarity (Kwiatkowski, Phillips, Schmidt and Shin, 1992), with the
// Bartlett-weighted long-run variance and the lag rule R's forecast package uses to count the
// differences a series needs.
#pragma once

#include <vector>

namespace numkit {

// The KPSS statistic of x[0..n) against a constant level: the sum of the squared partial sums of
// the deviations from the mean over n^2, divided by their long-run variance with
// floor(3 sqrt(n) / 13) lags. NaN when n < 2 or the series does not vary.
double KpssLevelStatistic(const double* x, int n);

// True unless the KPSS test rejects level stationarity at the 5% level (statistic above 0.463).
// A series that does not vary counts as stationary.
bool IsLevelStationary(const double* x, int n);

// Takes first differences of x while the test rejects level stationarity, `from` being the count
// x has already had and `most` the count in all not to exceed; returns the count in all.
int KpssDifferences(std::vector<double>& x, int from, int most);

}  // namespace numkit
