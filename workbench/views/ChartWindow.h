// The points of a model's chart between two rows of its history table: observed values, the
// forecast's continuation, the fitted values and the confidence limits, without any toolkit.
#pragma once

#include <array>
#include <vector>

class KHistoryTable;

// The five series of the chart, in the order of their names (strings 401, 402, 406, 404, 405).
enum ChartSeries { kSeriesValue, kSeriesContinuation, kSeriesFitted, kSeriesHigh, kSeriesLow, kChartSeriesCount };

struct ChartWindow {
  std::vector<double> dates;                                  // per point; missing beyond the table
  std::vector<std::array<double, kChartSeriesCount>> values;  // per point; missing where absent
};

// The rows [from, to) of table, whose first historyCount rows hold observations and the others the
// forecast. The continuation starts at the last observed value and the fitted line ends at the first
// forecast, so that the lines join where both parts are shown.
ChartWindow MakeChartWindow(const KHistoryTable& table, int historyCount, int from, int to);
