/*
 * Records an edit of a KChannel as two date-ordered lists, the points taken and the points put,
 * and replays it in either direction. ObservationsOf flattens the series' parallel arrays into
 * SeriesPoint records; Between diffs a saved list against the series as it is now in one merge.
 * Apply rebuilds the whole series from the untouched points plus the incoming ones and writes it
 * back with ClearValues and SetObservations.
 */
#include "workbench/core/SeriesEdit.h"

#include "engine/core/KChannel.h"

#include <algorithm>
#include <cstring>

namespace {

// Same bits: a value written back must be the very number, also for -0.0 and the missing value.
bool Same(const SeriesPoint& a, const SeriesPoint& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Compares dates only, so the binary searches in Apply count a point as found when its date
// matches, whatever its value.
bool Earlier(const SeriesPoint& a, const SeriesPoint& b) { return a.date < b.date; }

}  // namespace

std::vector<SeriesPoint> ObservationsOf(const KChannel& series) {
  const int count = series.NumObservations();
  const double* dates = series.GetDates();
  const double* values = series.GetValues();
  const double* lower = series.GetLowerLimits();
  const double* upper = series.GetUpperLimits();
  std::vector<SeriesPoint> points;
  // A negative count reserves nothing and the loop below never runs, giving an empty list.
  points.reserve(static_cast<std::size_t>(std::max(count, 0)));
  // A missing values or limits array reads as 0 for every point.
  for (int i = 0; i < count; ++i)
    points.push_back({dates[i], values ? values[i] : 0, lower ? lower[i] : 0, upper ? upper[i] : 0});
  return points;
}

SeriesEdit SeriesEdit::Between(const std::vector<SeriesPoint>& before, const KChannel& series) {
  const std::vector<SeriesPoint> after = ObservationsOf(series);
  SeriesEdit edit;
  // Both lists are ordered by date: one merge finds what went, what came and what changed.
  std::size_t i = 0, j = 0;
  while (i < before.size() || j < after.size()) {
    // Worked example: before dates {1,2,3} and after {2,3,4} with the value at 3 changed give
    // taken {1,3} and put {3,4}; date 2 is equal and drops out.
    if (j == after.size() || (i < before.size() && before[i].date < after[j].date)) {
      edit.taken_.push_back(before[i++]);
    } else if (i == before.size() || after[j].date < before[i].date) {
      edit.put_.push_back(after[j++]);
    } else {
      // A bitwise comparison, so a NaN kept unchanged is no change, where == would report one.
      if (!Same(before[i], after[j])) {
        edit.taken_.push_back(before[i]);
        edit.put_.push_back(after[j]);
      }
      ++i;
      ++j;
    }
  }
  return edit;
}

void SeriesEdit::Apply(KChannel& series, bool redo) const {
  const std::vector<SeriesPoint>& leaving = redo ? taken_ : put_;
  const std::vector<SeriesPoint>& coming = redo ? put_ : taken_;
  std::vector<SeriesPoint> points;
  // A current point whose date is in either list is dropped; the coming points are added back
  // below from the edit's own copies.
  for (const SeriesPoint& point : ObservationsOf(series))
    if (!std::binary_search(leaving.begin(), leaving.end(), point, Earlier) &&
        !std::binary_search(coming.begin(), coming.end(), point, Earlier))
      points.push_back(point);
  const std::size_t kept = points.size();
  points.insert(points.end(), coming.begin(), coming.end());
  // Kept and coming points are each in date order, so one merge restores the order of the whole
  // series.
  std::inplace_merge(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(kept), points.end(), Earlier);

  std::vector<double> dates, values, lower, upper;
  for (const SeriesPoint& point : points) {
    dates.push_back(point.date);
    values.push_back(point.value);
    lower.push_back(point.lower);
    upper.push_back(point.upper);
  }
  // ClearValues runs even when nothing remains, which leaves the series empty.
  series.ClearValues();
  if (!points.empty())
    series.SetObservations(dates.data(), values.data(), lower.data(), upper.data(), static_cast<int>(points.size()));
}
