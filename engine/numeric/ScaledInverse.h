// Inversion of small symmetric positive matrices, scaled to unit diagonal first so that the
// condition estimate speaks of collinearity rather than of units.
#pragma once

#include <vector>

namespace numkit {

struct ScaledInverse {
  bool ok = false;
  std::vector<double> inverse;     // n * n, row-major
  double reciprocalCondition = 0;  // 1-norm estimate of the unit-diagonal form, in (0, 1]
};

// Inverts the n * n row-major matrix a. Fails when a diagonal element is not positive or the
// unit-diagonal form has a reciprocal condition number below minReciprocalCondition.
ScaledInverse InvertScaled(const std::vector<double>& a, int n, double minReciprocalCondition);

}  // namespace numkit
