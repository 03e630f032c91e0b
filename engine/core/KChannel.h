// A series of the forecasting engine: dated points (value, lower and upper confidence limit), split into
// observations and forecasts by the date of the first forecast. A series may mirror another one instead:
// it then holds no points, and every point operation acts on the source, the last series of its chain
// of references. Series are kept by id; each is in the engine's series cache while it lives.
#pragma once

#include "engine/core/KTimeSeries.h"

#include <cstdint>
#include <memory>

class KBaseModel;
class KFolder;

class KChannel {
 public:
  // An empty series with its own table and a fresh id.
  KChannel();
  // A series with a fresh id and other's points (or other's source, when other mirrors one) and name.
  KChannel(const KChannel& other);
  KChannel& operator=(const KChannel& other) { return Assign(other); }
  // Leaves the series cache; the record in the model file stays.
  virtual ~KChannel();

  // Copies other's points and first forecast (or mirrors other's source) and takes other's name. Id and
  // forecasting model stay this series' own.
  KChannel& Assign(const KChannel& other);

  // Takes id when neither the model file nor another live series holds it (and not 0).
  bool SetId(std::uint64_t id);
  std::uint64_t GetId() const { return channelId_; }
  std::uint64_t GetReferenceId() const { return referenceId_; }
  std::uint64_t GetNameId() const { return nameId_; }
  bool IsChanged() const { return changed_; }
  void SetChanged(bool changed) { changed_ = changed; }

  // The name, shared by every series with the same name id; null when unnamed.
  const char* GetName() const;
  // Names the series. A known name gives its id; renaming a named series (other than by letter case)
  // renames every series that shares its name id.
  bool SetName(const char* name);

  // The series this one mirrors, or null.
  KChannel* GetReference() const;
  // Drops this series' points and mirrors the source of other's chain, taking its name. False for null
  // or a source without a table.
  bool SetReference(KChannel* other);
  KBaseModel* GetForecastsModel() const;
  void SetForecastsModel(KBaseModel* model);

  // Empties the own table (creating it when missing) and stops mirroring.
  bool ResetSeries();
  // Drops table, reference, forecasting model and name.
  void Clear();
  // Empties the points of the source.
  void ClearValues();

  // ---- observations: rows before the first forecast, indexed from 0 ----
  int NumObservations() const;
  int FindDate(double date) const;
  bool HasDate(double date) const { return FindDate(date) >= 0; }
  double GetDate(int i) const;
  double LastDate() const;
  // Of any row (observation or forecast).
  double GetValue(int row) const;
  double GetLowerLimit(int row) const;
  double GetUpperLimit(int row) const;
  // Of the observation with that date.
  double GetValueAt(double date) const;
  double GetLowerLimitAt(double date) const;
  double GetUpperLimitAt(double date) const;
  const double* GetDates() const;
  const double* GetValues() const;
  const double* GetLowerLimits() const;
  const double* GetUpperLimits() const;
  bool SetPoint(int i, double value, double lower, double upper);
  bool SetPointAt(double date, double value, double lower, double upper);
  bool InsertPoint(double date, double value, double lower, double upper);
  bool DeletePoint(int row);
  bool DeletePointAt(double date) { return DeletePoint(FindDate(date)); }
  bool SetObservations(const double* dates, const double* values, const double* lower, const double* upper, int count);

  // ---- forecasts: rows from the first forecast on, indexed from 0 ----
  int NumForecasts() const;
  double FirstForecastDate() const;
  double LastForecastDate() const;
  double GetForecastDate(int i) const;
  double GetForecastValue(int i) const;
  double GetForecastLowerLimit(int i) const;
  double GetForecastUpperLimit(int i) const;
  bool SetForecast(int i, double value, double lower, double upper);
  void ClearForecasts();
  bool SetForecasts(const double* dates, const double* values, const double* lower, const double* upper, int count);
  // Appends one forecast, dropping observations dated after it.
  bool AddForecast(double date, double value, double lower, double upper);

  // ---- persistence: the record folder is named by the id's text ----
  bool Save(KFolder* folder);
  // Takes the stored id (false when another live series holds it) and, unless a mirror, the points.
  bool Load(KFolder* folder);
  // Debug print to standard output.
  virtual void Dump() const;

 private:
  // The last series of the reference chain (this series when it mirrors nothing).
  KChannel* Source() const;
  // The row of the source's first forecast, -1 when there are no forecasts.
  int ForecastRow() const;
  double ColumnAt(int row, int column) const;
  void MarkChanged(KChannel* source);

  std::unique_ptr<KTimeSeries> series_;
  double firstForecast_;
  bool changed_ = true;
  std::uint64_t channelId_ = 0;
  std::uint64_t referenceId_ = 0;
  std::uint64_t forecastsModel_ = 0;
  std::uint64_t nameId_ = 0;
};
