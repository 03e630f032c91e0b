/*
 * Turns rows of a history table into chart points: the dates, plus five series slots per point
 * that stay NoValue unless filled. Rows before historyCount fill the observed value, the fitted
 * forecast and the limits. Later rows fill the continuation and its limits.
 */
#include "workbench/views/ChartWindow.h"

#include "engine/model/KHistoryTable.h"
#include "engine/util/EngineValues.h"

#include <cmath>

namespace {

// Limits around the middle value m when the half-width w and m both exist.
void SetLimits(std::array<double, kChartSeriesCount>& point, double m, double w) {
  if (std::isfinite(m) && std::isfinite(w)) {
    point[kSeriesHigh] = m + w;
    point[kSeriesLow] = m - w;
  }
}

}  // namespace

ChartWindow MakeChartWindow(const KHistoryTable& table, int historyCount, int from, int to) {
  ChartWindow window;
  const int n = to - from;
  if (n <= 0) return window;
  int h = n;  // the history part; the forecast part is the rest
  // The number of history points h. For example, from 3, to 8 and historyCount 5 give n 5 and h 2,
  // so rows 3 and 4 are history and rows 5 to 7 are forecast. A window that starts at or after
  // historyCount gives h 0.
  if (to <= historyCount)
    h = n;
  else if (from < historyCount)
    h = historyCount - from;
  else
    h = 0;
  std::array<double, kChartSeriesCount> missing;
  missing.fill(NoValue());
  window.values.assign(n, missing);
  for (int i = 0; i < n; ++i) {
    const int row = from + i;
    auto& point = window.values[i];
    window.dates.push_back(table.GetDate(row));
    if (i < h) {
      point[kSeriesValue] = table.GetValue(row);
      point[kSeriesFitted] = table.GetForecast(row);
      SetLimits(point, point[kSeriesFitted], table.GetHalfWidth(row));
    } else {
      point[kSeriesContinuation] = table.GetForecast(row);
      SetLimits(point, point[kSeriesContinuation], table.GetHalfWidth(row));
    }
  }
  // The lines are joined only when the window shows both parts. In the example above, point 1 (row
  // 4) takes row 4's value as its continuation, and point 2 (row 5) copies its continuation into
  // the fitted slot.
  if (h > 0 && h < n) {
    window.values[h - 1][kSeriesContinuation] = table.GetValue(historyCount - 1);
    window.values[h][kSeriesFitted] = window.values[h][kSeriesContinuation];
  }
  return window;
}
