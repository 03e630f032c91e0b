#include "engine/models/Resample.h"

#include "engine/numeric/Statistics.h"
#include "engine/util/EngineValues.h"
#include "libs/kutil/KUtil.h"

#include <cmath>

namespace {
struct PeriodSums {
  std::vector<double> values, lower, upper;

  // Missing values, and values that are no numbers at all, count as absent.
  static void Add(std::vector<double>& list, double x) {
    if (std::isfinite(x)) list.push_back(x);
  }
  static double MeanOf(const std::vector<double>& list) {
    return list.empty() ? NoValue() : Mean(list.data(), static_cast<int>(list.size()));
  }
};
}  // namespace

std::optional<std::vector<SeriesPoint>> ResampleOntoGrid(const std::vector<SeriesPoint>& points, TimeGrid grid) {
  std::vector<SeriesPoint> result;
  size_t k = 0;
  while (k < points.size() && points[k].date != NoValue()) {
    double d = points[k].date;
    double start = ExactDate(d, grid.unit, grid.step);
    double end = NextDate(start, grid.unit, grid.step);
    // Also refuses a grid that does not advance (no unit or step), which would never end.
    if (!(start <= d && d < end)) return std::nullopt;
    PeriodSums sums;
    for (; k < points.size() && points[k].date < end; ++k) {
      PeriodSums::Add(sums.values, points[k].value);
      PeriodSums::Add(sums.lower, points[k].lower);
      PeriodSums::Add(sums.upper, points[k].upper);
    }
    // A period whose points carry no value makes no point, like a period without points: one missing
    // quote would otherwise reach the models as a value and fail every fit of the series.
    if (sums.values.empty()) continue;
    result.push_back(
        {start, PeriodSums::MeanOf(sums.values), PeriodSums::MeanOf(sums.lower), PeriodSums::MeanOf(sums.upper)});
  }
  return result;
}
