#include "workbench/core/TableSync.h"

#include "engine/core/KChannel.h"

#include <algorithm>

TableSyncResult SyncObservations(KChannel& input, const std::vector<GridObservation>& rows) {
  TableSyncResult result;
  auto byDate = [](const GridObservation& a, const GridObservation& b) { return a.date < b.date; };
  std::vector<GridObservation> wanted = rows;
  if (!std::is_sorted(wanted.begin(), wanted.end(), byDate)) std::stable_sort(wanted.begin(), wanted.end(), byDate);
  const auto repeated =
      std::adjacent_find(wanted.begin(), wanted.end(),
                         [](const GridObservation& a, const GridObservation& b) { return a.date == b.date; });
  if (repeated != wanted.end()) {
    result.status = TableSyncResult::RepeatedDate;
    result.repeatedDate = repeated->date;
    return result;
  }

  // The series' arrays are ordered by date like wanted: one merge finds what is untouched.
  const int count = input.NumObservations();
  const double* oldDates = input.GetDates();
  const double* oldValues = input.GetValues();
  const double* oldLower = input.GetLowerLimits();
  const double* oldUpper = input.GetUpperLimits();
  bool changed = static_cast<std::size_t>(count) != wanted.size();
  for (int i = 0; !changed && i < count; ++i)
    changed = oldDates[i] != wanted[static_cast<std::size_t>(i)].date ||
              oldValues[i] != wanted[static_cast<std::size_t>(i)].value;
  if (!changed) return result;

  // Untouched points keep their limits, new and changed ones take limits 0. Rows on the series'
  // own dates are written into its columns; other rows replace the series, which also drops the
  // points no row names. Either way the forecasts go.
  const std::size_t size = wanted.size();
  std::vector<double> dates(size), values(size), lower(size), upper(size);
  int j = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const GridObservation& row = wanted[i];
    while (j < count && oldDates[j] < row.date) ++j;
    const bool untouched = j < count && oldDates[j] == row.date && oldValues[j] == row.value;
    dates[i] = row.date;
    values[i] = row.value;
    lower[i] = untouched && oldLower ? oldLower[j] : 0;
    upper[i] = untouched && oldUpper ? oldUpper[j] : 0;
  }
  if (static_cast<std::size_t>(count) == size && std::equal(dates.begin(), dates.end(), oldDates)) {
    input.ClearForecasts();
    input.SetObservations(input.GetDates(), values.data(), lower.data(), upper.data(), count);
  } else {
    input.ClearValues();
    if (size > 0)
      input.SetObservations(dates.data(), values.data(), lower.data(), upper.data(), static_cast<int>(size));
  }
  result.status = TableSyncResult::Changed;
  return result;
}

std::vector<GridObservation> SeriesObservations(const KChannel& input) {
  std::vector<GridObservation> rows;
  rows.reserve(static_cast<std::size_t>(input.NumObservations()));
  for (int i = 0; i < input.NumObservations(); ++i) rows.push_back({input.GetDate(i), input.GetValue(i)});
  return rows;
}
