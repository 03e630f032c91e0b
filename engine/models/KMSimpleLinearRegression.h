#pragma once
// The linear trend of a series over time: value = Slope * date + Intercept, the date being the OLE
// date of the observation. It refits on every forecast, so a loaded model needs no fit of its own.

#include "engine/model/KStatModel.h"

class KMSimpleLinearRegression : public KStatModel {
 public:
  // Fits the line, then writes ForeLen forecasts and fitted values for every observation but the
  // first, each with the confidence band of the mean response. False (not fitted, a log line)
  // when the regression fails: fewer than 3 observations or all on one date.
  bool Forecast() override;
  bool Load(KFolder* folder) override;
  bool Save(KFolder* folder) override;
  const char* Title() const override { return "Univariate linear regression"; }
  int MinObservations() const override { return 3; }
  // The line's coefficients and their standard errors.
  bool DescriptionPage(std::string& page) override;

  double GetSlope() const { return m_slope; }
  double GetIntercept() const { return m_intercept; }
  double GetSlopeError() const { return m_slopeError; }
  double GetInterceptError() const { return m_interceptError; }

 private:
  double m_slope = 0, m_intercept = 0, m_slopeError = 0, m_interceptError = 0;
};
