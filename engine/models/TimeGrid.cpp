/*
 * Maps the typical spacing of dated observations onto a calendar unit and step. DetectTimeGrid
 * takes the distances between neighbouring dates and their binned mode, and TimeGridFromMode turns
 * that number of days into day, month or year steps by fixed bands.
 */
#include "engine/models/TimeGrid.h"

#include <cmath>
#include <vector>

#include "engine/numeric/Statistics.h"
#include "libs/kutil/KUtil.h"

TimeGrid TimeGridFromMode(double m) {
  if (m < 3) return {kUnitDay, 1};
  if (m < 10) return {kUnitDay, 7};
  if (m < 17) return {kUnitDay, 14};
  if (m < 22) return {kUnitDay, 21};
  if (m < 45) return {kUnitMonth, 1};
  if (m < 75) return {kUnitMonth, 2};
  if (m < 105) return {kUnitMonth, 3};
  if (m < 180) return {kUnitMonth, 4};
  // Every band but this one excludes its upper bound; beyond 450 days the step is whole 365-day
  // years, so 730.25 gives 2.
  if (m <= 450) return {kUnitYear, 1};
  // Dates span less than 800 000 days, so the number of years always fits an int.
  return {kUnitYear, static_cast<int>(std::trunc(m)) / 365};
}

std::optional<TimeGrid> DetectTimeGrid(const double* dates, int count) {
  if (!dates || count < 2) return std::nullopt;
  std::vector<double> distances(static_cast<size_t>(count - 1));
  // A count of n dates gives n - 1 distances.
  for (int i = 1; i < count; ++i) distances[i - 1] = dates[i] - dates[i - 1];
  return TimeGridFromMode(BinnedMode(distances.data(), count - 1, 0.5));
}
