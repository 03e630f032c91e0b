#pragma once
// Resampling of a dated series onto a calendar grid of KUtil: one point per period that holds
// observations, dated at the period's grid date, with the means of the values and limits.

#include <optional>
#include <vector>

#include "engine/models/TimeGrid.h"

struct SeriesPoint {
  double date;
  double value;
  double lower;
  double upper;
  bool operator==(const SeriesPoint&) const = default;
};

// Points in ascending date order; a missing date ends the series. Each mean leaves out the
// missing entries and is missing when all are. None when a date does not fall into the
// period that the grid gives for it: the grid does not fit the data.
std::optional<std::vector<SeriesPoint>> ResampleOntoGrid(const std::vector<SeriesPoint>& points, TimeGrid grid);
