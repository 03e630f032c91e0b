// Descriptive statistics over arrays of doubles. A null array or a count below 1 gives 0.
#pragma once

// Arithmetic mean.
double Mean(const double* x, int n);
// Sample variance, divisor n - 1; 0 when n < 2.
double Variance(const double* x, int n);
// Sample covariance, divisor n - 1; 0 when n < 2.
double Covariance(const double* x, const double* y, int n);
// Pearson correlation; 0 when n < 2 or either series is constant.
double Correlation(const double* x, const double* y, int n);
// Centre of the densest bin of width w laid from the smallest value; the smallest value itself is
// not counted, later values equal to it are. Reorders x: finite values first, ascending. Values that
// are not finite are ignored, and a width that is not positive gives 0.
double BinnedMode(double* x, int n, double w);
