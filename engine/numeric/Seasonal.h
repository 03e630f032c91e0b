// Seasonal analysis of a series for the ARIMA model: autocorrelations, the detection of a seasonal
// period, and seasonal differencing with its inverse.
#pragma once

#include <vector>

namespace numkit {

// Autocorrelations r_0 = 1, r_1, ... of x about its mean, lag j using the divisor n - j - 1, for
// lags while n - j >= 8 and at most maxLags of them. Returns how many were computed. A constant
// series has r_j = 0 for j >= 1.
int Autocorrelations(const double* x, int n, int maxLags, std::vector<double>& r);

// sqrt((1 + 2 sum_{j=1..L-1} r_j^2) / L) for the first L autocorrelations.
double SignificanceThreshold(const std::vector<double>& r, int L);

// The smallest period i >= 2 (below a quarter of the series length) whose autocorrelation and
// those of all its multiples stand out above the significance threshold; the series is
// differenced once first when its autocorrelations are significant as a whole (threshold > 0.1).
// 0 when there is none.
int SeasonalPeriod(const double* x, int n);

// True when the first differences of x are correlated at the lag of a period the calendar gives
// (12 monthly or 4 quarterly observations a year) beyond the 5% bound of white noise,
// 1.96 / sqrt(n - 1), and x holds at least three such periods. The detection above asks every
// multiple of the period to stand out as well, which a short or changing season rarely does.
bool CalendarSeasonShows(const double* x, int n, int period);

// order passes of x_t -= x_{t-lag}, pass k for t from n - 1 down to k * lag: the first lag values
// stay levels, the next lag are differenced once, and so on. False, and x unchanged, when
// order <= 0, lag < 1 or n < order * lag.
bool Difference(double* x, int n, int order, int lag);

// Rebuilds levels in x[0..n) from values differenced by Difference(levels, nLevels, order, lag),
// possibly followed by further (forecast) values: the values that Difference left short of a
// full difference come from levels, and each later value adds the level lag positions earlier, the observed one while
// it exists and the rebuilt one after. So differenced fitted values become fitted levels. False as for Difference, or
// when nLevels < order * lag.
bool Integrate(const double* levels, int nLevels, double* x, int n, int order, int lag);

}  // namespace numkit
