#include "TableSync.h"

#include "KChannel.h"

#include <map>

TableSyncResult SyncObservations(KChannel& input, const std::vector<GridObservation>& rows) {
  TableSyncResult result;
  std::map<double, double> wanted;
  for (const GridObservation& row : rows)
    if (!wanted.emplace(row.date, row.value).second) {
      result.status = TableSyncResult::RepeatedDate;
      result.repeatedDate = row.date;
      return result;
    }

  std::vector<double> dropped;
  std::map<double, double> kept;  // dates the series holds, with their values
  for (int i = 0; i < input.NumObservations(); ++i) {
    const double date = input.GetDate(i);
    if (wanted.count(date))
      kept.emplace(date, input.GetValue(i));
    else
      dropped.push_back(date);
  }
  bool changed = !dropped.empty() || kept.size() != wanted.size();
  for (auto it = kept.begin(); !changed && it != kept.end(); ++it) changed = wanted.at(it->first) != it->second;
  if (!changed) return result;

  input.ClearForecasts();
  if (kept.empty())
    input.ClearValues();
  else
    for (double date : dropped) input.DeletePointAt(date);
  // One bulk write: untouched points keep their limits, new and changed ones take limits 0.
  std::vector<double> dates, values, lower, upper;
  for (const auto& [date, value] : wanted) {
    auto old = kept.find(date);
    const bool untouched = old != kept.end() && old->second == value;
    dates.push_back(date);
    values.push_back(value);
    lower.push_back(untouched ? input.GetLowerLimitAt(date) : 0);
    upper.push_back(untouched ? input.GetUpperLimitAt(date) : 0);
  }
  if (!dates.empty())
    input.SetObservations(dates.data(), values.data(), lower.data(), upper.data(), static_cast<int>(dates.size()));
  result.status = TableSyncResult::Changed;
  return result;
}

std::vector<GridObservation> SeriesObservations(const KChannel& input) {
  std::vector<GridObservation> rows;
  rows.reserve(static_cast<std::size_t>(input.NumObservations()));
  for (int i = 0; i < input.NumObservations(); ++i) rows.push_back({input.GetDate(i), input.GetValue(i)});
  return rows;
}
