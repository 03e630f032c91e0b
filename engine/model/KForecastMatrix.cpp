/*
 * Builds, from a fitted model, a table of every output series' forecasts by forecast date, and
 * orders its rows by a score. Build reads each named output's last observed value. For each
 * forecast date it stores a cell with the value, the change against that last value, and the
 * half-width of the limits; all dates become sorted columns. Rows start in name order from the
 * map. SortRows then reorders only m_rowNames, while cells stay keyed by name and date, so CellAt
 * reaches a cell through its row's name and its column's date.
 */
#include "engine/model/KForecastMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>

#include "engine/core/KBaseModel.h"
#include "engine/core/KChannel.h"
#include "engine/model/HalfWidth.h"
#include "engine/util/EngineValues.h"

void KForecastMatrix::Clear() { m_cells.clear(); }

bool KForecastMatrix::Build(const KBaseModel* model) {
  Clear();
  std::set<double> dates;
  for (int i = 0; model && i < model->NumOutputs(); ++i) {
    const KChannel* series = model->GetOutput(i);
    if (!series || !series->GetName()) continue;
    // The change of every cell is measured against this value, so a series whose last observation
    // is missing gets no row at all.
    const double last = series->GetValueAt(series->LastDate());
    if (last == NoValue()) continue;
    auto& row = m_cells[series->GetName()];
    for (int k = 0; k < series->NumForecasts(); ++k) {
      const double date = series->GetForecastDate(k);
      const double value = series->GetForecastValue(k);
      // A forecast with a missing date or value is skipped, and the series' other forecasts still
      // fill their cells; that date may then have no cell in this row.
      if (date == NoValue() || value == NoValue()) continue;
      row[date] = {value, value - last,
                   ::HalfWidth(series->GetForecastLowerLimit(k), series->GetForecastUpperLimit(k))};
      dates.insert(date);
    }
  }
  // m_cells is a std::map, so rows start in byte order of their names; the set yields the dates
  // ascending and without duplicates, which makes every column a distinct date.
  for (const auto& entry : m_cells) m_rowNames.push_back(entry.first);
  m_dates.insert(m_dates.end(), dates.begin(), dates.end());
  return true;
}

double KForecastMatrix::RowScore(int row) const {
  double score = 0.0;
  for (int column = 0; column < NumColumns(); ++column) {
    const double value = Value(row, column);
    const double change = Change(row, column);
    // A value that does not fit a 32-bit integer has no meaningful relative change either.
    if (!(std::fabs(value) < 2147483648.0) || change == NoValue()) return -1000000.0;
    const int32_t magnitude = static_cast<int32_t>(std::fabs(value));
    // Any value under 1 in magnitude truncates to 0, and the row then scores -1000000 rather than
    // dividing by zero.
    if (magnitude == 0) return -1000000.0;
    // Example: value 110.7 (truncated to 110) with change +10 in column 0 adds 10 / 110 ≈ 0.091; a
    // change of -10 in column 1 gives -0.091, times 100 is -9.09, halved by (column + 1) to -4.55.
    double x = change / magnitude;
    if (x < 0) x *= 100.0;
    score += x / (column + 1);
  }
  // A zero score, as with no columns or all changes zero, falls back on the name: its bytes summed
  // as signed chars times -100000. For example, "AB" gives 131 and so -13100000, which places
  // names with larger sums lower.
  if (score != 0.0) return score;
  const char* name = RowName(row);
  long sum = 0;
  for (const char* c = name ? name : ""; *c; ++c) sum += static_cast<signed char>(*c);
  return -100000.0 * static_cast<double>(sum);
}

void KForecastMatrix::SortRows() {
  std::vector<std::pair<double, std::string>> scored;
  for (int row = 0; row < NumRows(); ++row)
    scored.emplace_back(RowScore(row), m_rowNames[static_cast<std::size_t>(row)]);
  // std::stable_sort keeps equal scores in their current order, so reversing first leaves tied
  // rows in the reverse of their order before the sort.
  std::reverse(scored.begin(), scored.end());  // equal scores end in the reverse of their order
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  // Only the names move; the cells stay keyed by name, so they follow their rows without being
  // copied.
  for (std::size_t i = 0; i < scored.size(); ++i) m_rowNames[i] = scored[i].second;
}

const char* KForecastMatrix::RowName(int row) const {
  if (row < 0 || row >= NumRows()) return nullptr;
  return m_rowNames[static_cast<std::size_t>(row)].c_str();
}

double KForecastMatrix::GetDate(int column) const {
  if (column < 0 || column >= NumColumns()) return NoValue();
  return m_dates[static_cast<std::size_t>(column)];
}

// Returns null for an index out of range or when the row's series has no forecast at this column's
// date, which every accessor below turns into the missing value.
const KForecastMatrix::Cell* KForecastMatrix::CellAt(int row, int column) const {
  if (row < 0 || row >= NumRows() || column < 0 || column >= NumColumns()) return nullptr;
  auto cells = m_cells.find(m_rowNames[static_cast<std::size_t>(row)]);
  if (cells == m_cells.end()) return nullptr;
  auto cell = cells->second.find(m_dates[static_cast<std::size_t>(column)]);
  return cell == cells->second.end() ? nullptr : &cell->second;
}

bool KForecastMatrix::HasCell(int row, int column) const { return CellAt(row, column) != nullptr; }
double KForecastMatrix::Value(int row, int column) const {
  return CellAt(row, column) ? CellAt(row, column)->value : NoValue();
}
double KForecastMatrix::Change(int row, int column) const {
  return CellAt(row, column) ? CellAt(row, column)->change : NoValue();
}
double KForecastMatrix::HalfWidth(int row, int column) const {
  return CellAt(row, column) ? CellAt(row, column)->halfWidth : NoValue();
}
