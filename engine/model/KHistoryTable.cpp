/*
 * Merges one input series' observations with its output's fitted values and forecasts into a
 * single table ordered by date. Rebuild fills a map keyed by date in three passes: observed
 * values, then fitted values with half-widths on existing or new dates, then forecast rows. It
 * counts the rows that the output added beyond the inputs, then copies the map into two parallel
 * vectors so rows are read by index.
 */
#include "engine/model/KHistoryTable.h"

#include "engine/core/KChannel.h"
#include "engine/model/HalfWidth.h"
#include "engine/util/EngineValues.h"

void KHistoryTable::Clear() {
  m_rows.clear();
  m_dates.clear();
  m_ordered.clear();
}

bool KHistoryTable::Rebuild(const KChannel* input, const KChannel* output) {
  Clear();
  const int observed = input ? input->NumObservations() : 0;
  // A date repeated in the input keeps its last value, so m_inputRows counts distinct dates rather
  // than observations.
  for (int i = 0; i < observed; ++i) m_rows[input->GetDate(i)] = {input->GetValue(i), NoValue(), NoValue()};
  m_inputRows = static_cast<int>(m_rows.size());
  if (output) {
    for (int i = 0; i < output->NumObservations(); ++i) {
      // try_emplace keeps the observed value where the date already has a row; a fitted value at a
      // new date gets a row without an observed value.
      auto [row, added] = m_rows.try_emplace(output->GetDate(i), Row{NoValue(), NoValue(), NoValue()});
      row->second.forecast = output->GetValue(i);
      row->second.halfWidth = HalfWidth(output->GetLowerLimit(i), output->GetUpperLimit(i));
    }
    for (int i = 0; i < output->NumForecasts(); ++i) {
      // Plain assignment replaces the whole row, so a forecast at an observed date drops that
      // date's observed value and fitted value.
      m_rows[output->GetForecastDate(i)] = {
          NoValue(), output->GetForecastValue(i),
          HalfWidth(output->GetForecastLowerLimit(i), output->GetForecastUpperLimit(i))};
    }
  }
  // Example: 10 observed dates, an output fitted on the same 10 dates and 5 forecasts give 15
  // rows, of which 5 are added.
  m_addedRows = static_cast<int>(m_rows.size()) - m_inputRows;
  m_dates.reserve(m_rows.size());
  m_ordered.reserve(m_rows.size());
  for (const auto& entry : m_rows) {
    m_dates.push_back(entry.first);
    m_ordered.push_back(entry.second);
  }
  return true;
}

const KHistoryTable::Row* KHistoryTable::RowAt(int i) const {
  if (i < 0 || i >= NumRows()) return nullptr;
  return &m_ordered[static_cast<std::size_t>(i)];
}

// Each accessor gives the missing value for an index outside 0 .. NumRows() - 1.
double KHistoryTable::GetDate(int i) const { return RowAt(i) ? m_dates[static_cast<std::size_t>(i)] : NoValue(); }
double KHistoryTable::GetValue(int i) const { return RowAt(i) ? RowAt(i)->value : NoValue(); }
double KHistoryTable::GetForecast(int i) const { return RowAt(i) ? RowAt(i)->forecast : NoValue(); }
double KHistoryTable::GetHalfWidth(int i) const { return RowAt(i) ? RowAt(i)->halfWidth : NoValue(); }
