// The distribution functions the regression and Box-Jenkins routines need.
#pragma once

namespace numkit {

// Quantile of Student's t with df degrees of freedom at probability p.
double StudentQuantile(double p, double df);
// Quantile of the standard normal distribution at probability p.
double NormalQuantile(double p);
// P(F > f) for Fisher's F with (df1, df2) degrees of freedom.
double FisherUpperTail(double f, double df1, double df2);
// P(X > x) for chi-square with df degrees of freedom.
double ChiSquareUpper(double x, double df);

}  // namespace numkit
