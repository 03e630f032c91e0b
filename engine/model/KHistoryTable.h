// The observed values of an input series lined up, date by date, with the fitted values and forecasts
// of an output series and their confidence half-widths (the history grid and chart).
#pragma once

#include <map>
#include <vector>

class KChannel;

class KHistoryTable {
 public:
  KHistoryTable() = default;
  virtual ~KHistoryTable() = default;

  void Clear();
  // Rows of the input's observations, then of the output's fitted values and forecasts; a forecast
  // at an observed date hides the observation. Either series may be null. Always true.
  bool Rebuild(const KChannel* input, const KChannel* output);

  int NumRows() const { return static_cast<int>(m_dates.size()); }
  int InputRows() const { return m_inputRows; }
  int AddedRows() const { return m_addedRows; }
  // Fields of row i in date order; the missing value outside the rows.
  double GetDate(int i) const;
  double GetValue(int i) const;
  double GetForecast(int i) const;
  double GetHalfWidth(int i) const;

 private:
  struct Row {
    double value;
    double forecast;
    double halfWidth;
  };
  const Row* RowAt(int i) const;

  std::map<double, Row> m_rows;
  std::vector<double> m_dates;
  std::vector<Row> m_ordered;  // m_rows in date order, for lookups by row number
  int m_inputRows = 0;
  int m_addedRows = 0;
};
