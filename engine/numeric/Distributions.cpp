/*
 * Thin wrappers over GSL's distribution functions. Quantiles use the inverse lower-tail functions,
 * and tail probabilities use the upper-tail Q functions, computed directly rather than as 1 - P.
 */
#include "engine/numeric/Distributions.h"

#include <gsl/gsl_cdf.h>

namespace numkit {

double StudentQuantile(double p, double df) { return gsl_cdf_tdist_Pinv(p, df); }
double NormalQuantile(double p) { return gsl_cdf_ugaussian_Pinv(p); }
double FisherUpperTail(double f, double df1, double df2) { return gsl_cdf_fdist_Q(f, df1, df2); }
double ChiSquareUpper(double x, double df) { return gsl_cdf_chisq_Q(x, df); }

}  // namespace numkit
