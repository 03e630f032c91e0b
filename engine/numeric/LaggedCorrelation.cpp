/*
 * Aligns both series at their ends, offset by shift, and passes the overlapping tails to
 * Correlation.
 */
#include "engine/numeric/LaggedCorrelation.h"

#include "engine/numeric/Statistics.h"

#include <algorithm>

namespace numkit {

double ShiftedCorrelation(const double* y, int ny, const double* b, int nb, int shift) {
  if (!y || !b || shift < 0) return 0;
  const int count = std::min(ny, nb - shift);
  if (count < 2) return 0;
  // Example: ny = 25, nb = 30, shift = 5 gives 25 pairs, both starting at index 0.
  return Correlation(y + ny - count, b + nb - shift - count, count);
}

}  // namespace numkit
