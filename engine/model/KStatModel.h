#pragma once
// KStatModel: base of the models that forecast one series. It adds the forecast settings
// (calendar unit and step, forecast length, confidence level), the checks around a
// calculation and the writing of forecasts and fitted values into its output series.

#include <string>
#include <vector>

#include "engine/core/KBaseModel.h"

class KStatModel : public KBaseModel {
 public:
  // Calendar units of TimeUnit; 0 and 4 are accepted and have no wording of their own.
  enum TimeUnitCode { kNoUnit = 0, kYears = 1, kMonths = 2, kDays = 3, kOtherUnit = 4 };

  bool PrepareCalculation() override;
  bool AfterCalculation() override;
  bool PrepareUpdate() override;
  bool AfterUpdate() override;
  bool Load(KFolder* folder) override;
  bool Save(KFolder* folder) override;

  // Longest forecast a model makes: a form or a damaged file cannot ask for an endless date run.
  static constexpr int kMaxForecastLength = 10000;
  // Refused outside 1..kMaxForecastLength; clears the forecasts of output 0.
  virtual bool SetForeLen(int length);
  // Refused outside 0.5 .. 0.99; clears the points of output 0.
  virtual bool SetConfidence(double confidence);
  // Both drop the sub-models and the points of output 0; a unit outside 0 .. 4 becomes 0.
  virtual bool SetTimeStep(int step);
  virtual bool SetTimeUnit(int unit);
  // Range of observation counts the class can fit.
  virtual int MinObservations() const;
  virtual int MaxObservations() const;
  // Output minus input over the last min(p, q) observations of both; returns that count.
  virtual int Residuals(std::vector<double>& residuals) const;
  // Sets ForeLen to count and gives output index count forecasts on the input's calendar grid.
  virtual bool WriteForecasts(int index, const double* values, const double* lower, const double* upper, int count);
  // Fitted values for the last count observations of input index, written into output index.
  virtual bool WriteFitted(int index, const double* values, const double* lower, const double* upper, int count);
  // "2 weeks", "month", "unknown": the wording of the calendar step, valid until the next call.
  virtual const char* TimeStepText() const;

  // Views of a fitted model: 0 welcome, 1 chart and 2 table (drawn by the workbench: empty
  // text), 3 description, 4 settings (none). Other views and unfitted models get BasePage.
  bool PageText(std::string& page, int view) override;
  int PageBufferSize(int view) const override;
  int NumViews() const override { return 4; }
  // Adds the links to this model's own views and its settings; inside the shell model's tree the
  // up and down links walk the chain of models that forecast the same series.
  void FillPageLinks(std::string& page) const override;
  virtual bool WelcomePage(std::string& page);
  virtual bool ChartPage(std::string& page);
  virtual bool TablePage(std::string& page);
  // Each model class shows its fitted parameters here; this is the page of an unfitted model.
  virtual bool DescriptionPage(std::string& page);
  virtual bool SettingsPage(std::string& page);

  int GetTimeUnit() const { return m_timeUnit; }
  int GetTimeStep() const { return m_timeStep; }
  int GetForeLen() const { return m_foreLen; }
  double GetConfidence() const { return m_confidence; }

  // ForeLen dates after the last observation of the input, each NextDate of the one before.
  int ForecastDates(int inputIndex, std::vector<double>& dates) const;
  // Confidence of the statistical model behind input 0's source: 1.0 for another kind of
  // model or none, 0.0 without input 0.
  double InputConfidence() const;

 protected:
  // Refuses a record that holds a setting out of range: logs and sets the last-error text
  // "load - ERROR: record <id> holds <setting> out of range"; false.
  bool RefuseRecord(const KFolder* folder, const char* setting) const;
  // Sets the last-error text to the progress line of an operation on the named series.
  void SetProgressText(const char* format, const char* seriesName) const;
  // Writes TimeUnit, TimeStep, ForeLen and Confidence.
  void SaveStatFields(KFolder* folder) const;
  // True two levels below the shell model with a named input 0.
  bool InShellChain() const;
  // The model that forecasts the top model's output mirroring the series named like input 0,
  // when this model sits two levels below the shell model; null otherwise.
  KBaseModel* ChainModel() const;

  int m_timeUnit = kNoUnit;
  int m_timeStep = 0;
  int m_foreLen = 3;
  double m_confidence = 0.95;
};

// The series at the end of a reference chain (the series itself when it mirrors nothing).
KChannel* EndSeries(KChannel* series);
// Wording of a calendar unit and step, as KStatModel::TimeStepText gives it.
std::string TimeStepWording(int unit, int step);
