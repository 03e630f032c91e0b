/*
 * Splits a series into half-open index runs of consecutive finite values, skipping each value that
 * is not finite: {inf, 1, inf, inf, 2, 3} gives [1, 2) and [4, 6).
 */
#include "viewlibs/chartlib/core/ChartRuns.h"

#include <cmath>

std::vector<std::pair<int, int>> ContinuousRuns(const std::vector<double>& values) {
  std::vector<std::pair<int, int>> runs;
  const int n = static_cast<int>(values.size());
  for (int i = 0; i < n;) {
    if (!std::isfinite(values[i])) {
      ++i;
      continue;
    }
    int end = i;
    while (end < n && std::isfinite(values[end])) ++end;
    runs.emplace_back(i, end);
    i = end;
  }
  return runs;
}
