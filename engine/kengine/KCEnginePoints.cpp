// The observation points and the forecasts of one series.
#include "engine/kengine/KEngine.h"

#include "engine/core/KChannel.h"
#include "engine/core/KEngineState.h"
#include "engine/kengine/SeriesLookup.h"
#include "engine/model/KStatModel.h"
#include "engine/shell/KShellModel.h"
#include "engine/util/EngineValues.h"

#include <algorithm>
#include <numeric>

namespace {

// The row of the forecast at date in the output, or -1.
int ForecastRow(const KChannel* forecasts, double date) {
  // Dates are compared exactly, so a forecast is found only at the very date it holds; a null
  // channel has no rows.
  if (!forecasts) return -1;
  for (int i = 0; i < forecasts->NumForecasts(); ++i)
    if (forecasts->GetForecastDate(i) == date) return i;
  return -1;
}

}  // namespace

unsigned KCEngine::PointsCount(const char* series) {
  KEngineScope scope(*state_);
  const KChannel* channel = FindSeries(*shell_, series);
  // An unknown series has 0 points.
  return channel ? static_cast<unsigned>(channel->NumObservations()) : 0;
}

double KCEngine::Date(const char* series, unsigned index) {
  KEngineScope scope(*state_);
  const KChannel* channel = FindSeries(*shell_, series);
  // Indexes out of range and unknown series both give MissingDate(), so callers can loop up to
  // PointsCount without checking the name.
  if (!channel || index >= static_cast<unsigned>(channel->NumObservations())) return MissingDate();
  return channel->GetDate(static_cast<int>(index));
}

bool KCEngine::IsPointAt(const char* series, double date) {
  KEngineScope scope(*state_);
  const KChannel* channel = FindSeries(*shell_, series);
  return channel && channel->HasDate(date);
}

double KCEngine::Value(const char* series, double date) {
  KEngineScope scope(*state_);
  const KChannel* channel = FindSeries(*shell_, series);
  return channel ? channel->GetValueAt(date) : MissingValue();
}

bool KCEngine::SetValue(const char* series, double date, double value) {
  KEngineScope scope(*state_);
  KChannel* channel = FindSeries(*shell_, series);
  // Only the value is given; the point's two further fields are set to NoValue().
  if (!channel || !channel->SetPointAt(date, value, NoValue(), NoValue())) return false;
  // Touch sets needFit_ and changed_ and clears the top model's fitted flag, so the next
  // UpdateForecast refits the model.
  Touch();
  return true;
}

bool KCEngine::AddPoint(const char* series, double date, double value) {
  KEngineScope scope(*state_);
  KChannel* channel = FindSeries(*shell_, series);
  // Dates that are not calendar dates, and dates already present, are refused before anything
  // changes.
  if (!channel || !IsCalendarDate(date) || channel->HasDate(date)) return false;
  // Forecasts from the new point on are out of date; they would also hold its row.
  if (channel->NumForecasts() > 0 && date >= channel->FirstForecastDate()) channel->ClearForecasts();
  // With forecasts from 45000 on, a new point at 45010 has just cleared them, while a point at
  // 44990 leaves them in place.
  if (!channel->InsertPoint(date, value, NoValue(), NoValue())) return false;
  Touch();
  return true;
}

bool KCEngine::DeletePoint(const char* series, double date) {
  KEngineScope scope(*state_);
  KChannel* channel = FindSeries(*shell_, series);
  if (!channel || !channel->DeletePointAt(date)) return false;
  Touch();
  return true;
}

const double* KCEngine::Dates(const char* series) {
  KEngineScope scope(*state_);
  const KChannel* channel = FindSeries(*shell_, series);
  const int count = channel ? channel->NumObservations() : 0;
  // An empty or unknown series gives null rather than a pointer to an empty buffer.
  if (count == 0 || !channel->GetDates()) return nullptr;
  // Dates and Values share column_, so the returned pointer stays valid only until the next of
  // those calls on this engine.
  column_.assign(channel->GetDates(), channel->GetDates() + count);
  return column_.data();
}

const double* KCEngine::Values(const char* series) {
  KEngineScope scope(*state_);
  const KChannel* channel = FindSeries(*shell_, series);
  const int count = channel ? channel->NumObservations() : 0;
  if (count == 0 || !channel->GetValues()) return nullptr;
  // This is the same buffer as Dates, so copy the dates out before asking for the values.
  column_.assign(channel->GetValues(), channel->GetValues() + count);
  return column_.data();
}

bool KCEngine::Fill(const char* series, const double* dates, const double* values, unsigned count) {
  KEngineScope scope(*state_);
  KChannel* channel = FindSeries(*shell_, series);
  // With count 0, a null dates is allowed and the all_of range is empty; any date that is not a
  // calendar date refuses the whole fill.
  if (!channel || (count > 0 && !dates) || !std::all_of(dates, dates + count, IsCalendarDate)) return false;
  // Dates ascending, each value staying with its date; a repeated date refuses all.
  std::vector<unsigned> order(count);
  std::iota(order.begin(), order.end(), 0u);
  // Sorting indexes rather than pairs keeps each value with its date. Dates {3, 1, 2} with values
  // {30, 10, 20} give the order {1, 2, 0}, the dates {1, 2, 3} and the values {10, 20, 30}.
  std::stable_sort(order.begin(), order.end(), [&](unsigned a, unsigned b) { return dates[a] < dates[b]; });
  std::vector<double> sortedDates(count), sortedValues(count, 0.0);
  for (unsigned k = 0; k < count; ++k) {
    sortedDates[k] = dates[order[k]];
    // Without values, every point gets 0.
    if (values) sortedValues[k] = values[order[k]];
    // After sorting, two neighbours are equal only for a repeated date. The return comes before
    // ClearValues, so the series is left as it was.
    if (k > 0 && sortedDates[k] == sortedDates[k - 1]) return false;
  }
  // A count of 0 leaves the series empty, and that still counts as a change.
  channel->ClearValues();
  if (count > 0 &&
      !channel->SetObservations(sortedDates.data(), sortedValues.data(), nullptr, nullptr, static_cast<int>(count)))
    return false;
  Touch();
  return true;
}

unsigned KCEngine::ForecastLength(const char* series) {
  KEngineScope scope(*state_);
  const KStatModel* model = SettingsModel(FindSeries(*shell_, series));
  // Without a settings model, the length is 0.
  return model ? static_cast<unsigned>(model->GetForeLen()) : 0;
}

bool KCEngine::SetForecastLength(const char* series, int length) {
  KEngineScope scope(*state_);
  KStatModel* model = SettingsModel(FindSeries(*shell_, series));
  if (!model || !model->SetForeLen(length)) return false;
  Touch();
  return true;
}

double KCEngine::ForecastDate(const char* series, unsigned index) {
  KEngineScope scope(*state_);
  const KChannel* forecasts = FindForecasts(*shell_, series);
  // Forecasts are read from the channel that FindForecasts gives, not from the series itself, and
  // are indexed by their own rows.
  if (!forecasts || index >= static_cast<unsigned>(forecasts->NumForecasts())) return MissingDate();
  return forecasts->GetForecastDate(static_cast<int>(index));
}

bool KCEngine::IsForecastAt(const char* series, double date) {
  KEngineScope scope(*state_);
  return ForecastRow(FindForecasts(*shell_, series), date) >= 0;
}

double KCEngine::ForecastValue(const char* series, double date) {
  KEngineScope scope(*state_);
  const KChannel* forecasts = FindForecasts(*shell_, series);
  const int row = ForecastRow(forecasts, date);
  // Gives MissingValue() when the date has no forecast row; ForecastHi and ForecastLo below do the
  // same with the limits.
  return row < 0 ? MissingValue() : forecasts->GetForecastValue(row);
}

double KCEngine::ForecastHi(const char* series, double date) {
  KEngineScope scope(*state_);
  const KChannel* forecasts = FindForecasts(*shell_, series);
  const int row = ForecastRow(forecasts, date);
  return row < 0 ? MissingValue() : forecasts->GetForecastUpperLimit(row);
}

double KCEngine::ForecastLo(const char* series, double date) {
  KEngineScope scope(*state_);
  const KChannel* forecasts = FindForecasts(*shell_, series);
  const int row = ForecastRow(forecasts, date);
  return row < 0 ? MissingValue() : forecasts->GetForecastLowerLimit(row);
}

double KCEngine::ConfidenceLevel(const char* series) {
  KEngineScope scope(*state_);
  const KStatModel* model = SettingsModel(FindSeries(*shell_, series));
  // Without a settings model, the level is MissingValue().
  return model ? model->GetConfidence() : MissingValue();
}

bool KCEngine::SetConfidenceLevel(const char* series, double level) {
  KEngineScope scope(*state_);
  KStatModel* model = SettingsModel(FindSeries(*shell_, series));
  if (!model || !model->SetConfidence(level)) return false;
  Touch();
  return true;
}

bool KCEngine::UpdateForecast(const char* series) {
  KEngineScope scope(*state_);
  const KChannel* channel = FindSeries(*shell_, series);
  // A series without observations is refused without any fitting.
  if (!channel || channel->NumObservations() == 0) return false;
  if (needFit_) {
    // FitModel recalculates the whole top model. It sets needFit_ again unless some output got
    // forecasts and the model reports itself fitted.
    FitModel();
  } else {
    changed_ = true;
    // A failed update sets needFit_, so the next call refits the whole model.
    if (!shell_->Update()) needFit_ = true;
  }
  const KChannel* forecasts = FindForecasts(*shell_, series);
  // The result only tells whether this series has forecasts now, whatever happened to the other
  // series.
  return forecasts && forecasts->NumForecasts() > 0;
}
