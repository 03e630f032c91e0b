#pragma once
// Helpers shared by the regression and ARIMA models: the observed values of a series and the
// int32 form in which older model files keep doubles.

#include <cstdint>
#include <vector>

class KChannel;

// The observations (dates and values) of the series at the end of the chain behind series.
struct ObservedSeries {
  std::vector<double> dates, values;
  int Count() const { return static_cast<int>(values.size()); }
};
ObservedSeries Observations(KChannel* series);

// value truncated toward zero, clamped to the int32 range; NaN gives 0.
int32_t TruncatedInt32(double value);
