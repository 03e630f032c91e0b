// libKEngine.so: the forecasting engine behind one facade object per model. Each KCEngine owns an
// engine state of its own with one top model, so several models live side by side; every call runs
// against its own state. Series are named by UTF-8 texts, dates are OLE dates, and a missing value or
// date is MissingValue () / MissingDate () (+infinity). Indices are unsigned; one out of range gives
// the missing date or a null name, never a read past an array. Texts and arrays handed out stay
// valid until the next call on the same object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#define KENGINE_API __attribute__((visibility("default")))

class KEngineState;
class KShellModel;
class KBaseModel;

// Starts the engine (idempotent); runs when the library loads.
KENGINE_API void InitKestrixEngine();
KENGINE_API double MissingValue();
KENGINE_API double MissingDate();
// Whether a point may have this date: a day of the calendar, strictly between -365000 and 365000.
KENGINE_API bool IsCalendarDate(double date);

class KENGINE_API KCEngine {
 public:
  KCEngine();
  virtual ~KCEngine();
  KCEngine(const KCEngine&) = delete;
  KCEngine& operator=(const KCEngine&) = delete;

  // ---- the model ----
  const char* ModelName();
  // False for a null or empty name.
  bool SetModelName(const char* name);
  // Calculates the whole model; the fitted top model, or null when no series got a forecast.
  const KBaseModel* FitModel();
  // Whether data or settings changed since the last successful fit; also while a series that has
  // observations got no forecast from it.
  bool ModelNeedToFit();
  // Whether anything changed since the last load or save.
  bool HasChanges();
  // Reads the whole file into a fresh state; on failure the current model stays as it was.
  bool Load(const char* file);
  // Writes the whole model and replaces the file in one step.
  bool Save(const char* file);
  // Why the last Load or Save failed, as the engine tells it (the file named); empty when it did not
  // fail or the engine cannot tell.
  const char* LastError() const { return lastError_.c_str(); }
  // Null series: the forecast-matrix page of all series; else the description page of the model
  // that forecasts that series (its input model while it has no forecasts yet). Null when there is
  // no such series or page.
  const char* ModelInfo(const char* series);

  // ---- series by name ----
  unsigned SeriesCount();
  const char* SeriesName(unsigned index);
  // Refused (false) for an empty or taken name.
  bool AddSeries(const char* name);
  bool DeleteSeries(const char* name);
  // Refused when there is no series old, or name is empty or taken (also by a series deleted
  // earlier from this model, whose name the model file still knows).
  bool SetSeriesName(const char* old, const char* name);

  // ---- observation points ----
  unsigned PointsCount(const char* series);
  double Date(const char* series, unsigned index);
  bool IsPointAt(const char* series, double date);
  double Value(const char* series, double date);
  bool SetValue(const char* series, double date, double value);
  // False when the date is taken or not a calendar date.
  bool AddPoint(const char* series, double date, double value);
  bool DeletePoint(const char* series, double date);
  // PointsCount elements, or null without a series or points.
  const double* Dates(const char* series);
  const double* Values(const char* series);
  // Replaces all points by count points (values null: zero values). Unsorted dates are sorted with
  // their values; duplicate dates, or dates not of the calendar, are refused (false) and change nothing.
  bool Fill(const char* series, const double* dates, const double* values, unsigned count);

  // ---- forecasts ----
  // The forecast length set for the series (0 without the series).
  unsigned ForecastLength(const char* series);
  // Refused outside 1 .. 10000.
  bool SetForecastLength(const char* series, int length);
  double ForecastDate(const char* series, unsigned index);
  bool IsForecastAt(const char* series, double date);
  double ForecastValue(const char* series, double date);
  double ForecastHi(const char* series, double date);
  double ForecastLo(const char* series, double date);
  double ConfidenceLevel(const char* series);
  // Refused outside 0.5 .. 0.99.
  bool SetConfidenceLevel(const char* series, double level);
  // Recomputes the forecasts (fitting the model first when it needs it); false when the series has
  // no observations or gets no forecast.
  bool UpdateForecast(const char* series);

 private:
  // Marks data or settings changed, also in the top model, so that a saved file still needs fitting.
  // Runs inside the engine scope of the change.
  void Touch();

  std::unique_ptr<KEngineState> state_;
  KShellModel* shell_ = nullptr;  // owned through state_'s model cache
  bool needFit_ = false;
  bool changed_ = false;
  std::string text_;            // the last text handed out
  std::string lastError_;       // of the last Load or Save
  std::vector<double> column_;  // the last array handed out
};
