#include "engine/kengine/SeriesLookup.h"

#include "engine/core/KChannel.h"
#include "engine/model/KStatModel.h"
#include "engine/models/KMOutputModel.h"
#include "engine/shell/KShellModel.h"

#include <cstring>

namespace {

bool Named(const KChannel* series, const char* name) {
  return series && series->GetName() && std::strcmp(series->GetName(), name) == 0;
}

}  // namespace

int FindSeriesIndex(const KShellModel& shell, const char* name) {
  if (!name || !*name) return -1;
  for (int i = 0; i < shell.NumInputs(); ++i)
    if (Named(shell.GetInput(i), name)) return i;
  return -1;
}

KChannel* FindSeries(const KShellModel& shell, const char* name) {
  const int index = FindSeriesIndex(shell, name);
  return index < 0 ? nullptr : shell.GetInput(index);
}

KChannel* FindForecasts(const KShellModel& shell, const char* name) {
  if (!name || !*name) return nullptr;
  for (int i = 0; i < shell.NumOutputs(); ++i)
    if (Named(shell.GetOutput(i), name)) return shell.GetOutput(i);
  return nullptr;
}

KStatModel* SettingsModel(KChannel* series) {
  KChannel* data = EndSeries(series);
  return dynamic_cast<KStatModel*>(data ? data->GetForecastsModel() : nullptr);
}

KStatModel* ForecastingModel(const KShellModel& shell, const char* name) {
  KChannel* forecasts = EndSeries(FindForecasts(shell, name));
  auto* chain = dynamic_cast<KMOutputModel*>(forecasts ? forecasts->GetForecastsModel() : nullptr);
  // The chain starts with the time-step model, which only resamples the series; the forecasts are a
  // copy of those of the chain's last model, once a calculation has added the models after it.
  const int last = chain ? chain->NumModels() - 1 : 0;
  return last > 0 ? dynamic_cast<KStatModel*>(chain->GetModel(last)) : nullptr;
}
