#pragma once
// The constant forecast: every forecast and fitted value is the mean of the observations.

#include "engine/model/KStatModel.h"

class KMConstForecast : public KStatModel {
 public:
  bool Fit() override;
  // ForeLen forecasts and, from the second observation on, fitted values, all at the mean,
  // without confidence limits.
  bool Forecast() override;
  bool Load(KFolder* folder) override;
  bool Save(KFolder* folder) override;
  const char* Title() const override { return "Forecast with the average value"; }
  int MinObservations() const override { return 1; }
  // The mean the forecasts repeat.
  bool DescriptionPage(std::string& page) override;

  double GetMeanValue() const { return m_meanValue; }

 private:
  double m_meanValue = 0.0;
};
