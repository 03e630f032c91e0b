/*
 * Copies the dated observations of the series at the end of a channel chain into two parallel
 * vectors, and narrows doubles to int32 with clamping.
 */
#include "engine/models/StatModelSeries.h"

#include <cmath>
#include <limits>

#include "engine/core/KChannel.h"
#include "engine/model/KStatModel.h"

ObservedSeries Observations(KChannel* series) {
  ObservedSeries observed;
  KChannel* end = EndSeries(series);
  // With no end series the count is 0 and an empty result comes back rather than an error;
  // reserving first keeps each vector to one allocation.
  int count = end ? end->NumObservations() : 0;
  observed.dates.reserve(count);
  observed.values.reserve(count);
  for (int i = 0; i < count; ++i) {
    observed.dates.push_back(end->GetDate(i));
    observed.values.push_back(end->GetValue(i));
  }
  return observed;
}

int32_t TruncatedInt32(double value) {
  if (std::isnan(value)) return 0;
  // Out-of-range values clamp to the nearer bound, since casting them would be undefined
  // behaviour; for example 3e9 gives 2147483647.
  if (value >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (value <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}
