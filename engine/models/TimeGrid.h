#pragma once
// Detection of the calendar step of a dated series: the typical distance between two
// observations, mapped onto the calendar units of KUtil (1 years, 2 months, 3 days).

#include <optional>

struct TimeGrid {
  int unit = 0;
  int step = 0;
  bool operator==(const TimeGrid&) const = default;
};

// Unit and step for the typical distance m (in days) between two observations.
TimeGrid TimeGridFromMode(double modeDays);

// The grid of ascending dates: the binned mode (bins of half a day) of the distances between
// neighbours. None for fewer than two dates.
std::optional<TimeGrid> DetectTimeGrid(const double* dates, int count);
