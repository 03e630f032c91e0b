// How the facade finds a series of its top model by name: the user's series are the top model's
// inputs, their forecasts its outputs of the same name, their settings live in the input model
// that forecasts the series' data, and the forecasts come from the last model of the chain that the
// series' output model collected.
#pragma once

class KChannel;
class KShellModel;
class KStatModel;

// The input named name, or null (also for a null or empty name).
KChannel* FindSeries(const KShellModel& shell, const char* name);
// Its position among the inputs, or -1.
int FindSeriesIndex(const KShellModel& shell, const char* name);
// The output carrying the forecasts of the series name, or null.
KChannel* FindForecasts(const KShellModel& shell, const char* name);
// The model holding the series' forecast settings, or null.
KStatModel* SettingsModel(KChannel* series);
// The model whose forecasts the series name carries (ARIMA, a trend, a regression), or null while
// the series has no forecasts from a calculation.
KStatModel* ForecastingModel(const KShellModel& shell, const char* name);
