// Correlation of a series with a lagged regressor, as the regression models score their candidates.
#pragma once

namespace numkit {

// Correlation (see Statistics.h) of y with b over their longest common stretch when y's last value
// y[ny - 1] is paired with b[nb - 1 - shift], and each earlier y with the b as far back:
// min(ny, nb - shift) pairs. For a regressor whose last value is dated with the target's, shift = l
// pairs y_t with b_{t - l}, the regressor's past explaining the target. 0 when fewer than two pairs
// remain or shift < 0.
double ShiftedCorrelation(const double* y, int ny, const double* b, int nb, int shift);

}  // namespace numkit
