#pragma once
// The Box-Jenkins model of a series of at least 30 observations: it detects a seasonal period,
// takes the seasonal difference, searches the orders (q, then p, then d) and estimates them on at
// most its last 100 values, forecasts it and integrates the forecasts back to levels, with
// probability limits and rolling one-step fitted values.

#include <vector>

#include "engine/model/KStatModel.h"
#include "engine/numeric/Arima.h"

class KModelARIMA : public KStatModel {
 public:
  // False, with a log line naming the reason, when the order search or the estimation fails
  // (series too short, flat or gapped, no orders to estimate): such a model is not fitted. Where no
  // orders leave white residuals, those of the best likelihood criterion are fitted, with a log line
  // saying so.
  bool Fit() override;
  // Forecasts from the stored orders and coefficients; false with a log line when they cannot
  // forecast this series.
  bool Forecast() override;
  bool Load(KFolder* folder) override;
  bool Save(KFolder* folder) override;
  const char* Title() const override { return "ARIMA"; }
  int MinObservations() const override { return 30; }
  // The orders, coefficients and noise variance of the fitted process.
  bool DescriptionPage(std::string& page) override;
  int PageBufferSize(int view) const override;

  double GetAlpha() const { return m_alpha; }
  double GetWhiteNoiseVariance() const { return m_whiteNoiseVariance; }
  int GetSeasonLength() const { return m_seasonLength; }
  int GetDiffOrder() const { return m_diffOrder; }
  int GetAROrder() const { return static_cast<int>(m_ar.size()); }
  int GetMAOrder() const { return static_cast<int>(m_ma.size()); }
  double GetConstant() const { return m_constant; }
  const std::vector<double>& GetARCoefficients() const { return m_ar; }
  const std::vector<double>& GetCombinedAR() const { return m_combinedAr; }
  const std::vector<double>& GetMACoefficients() const { return m_ma; }
  // False when the fitted orders failed the whiteness test (no orders within the limits passed).
  bool ResidualsWhite() const { return m_residualsWhite; }
  // The significance level the order search uses: Alpha kept within 0.01 .. 0.1.
  double SearchAlpha() const;

 private:
  void ResetFields();
  // The period the autocorrelations show; else the calendar's year when the series shows it.
  int SeasonOf(const double* x, int n) const;
  numkit::ArimaModel Model() const;

  double m_alpha = 0.05;
  double m_whiteNoiseVariance = 0;
  int m_seasonLength = 0;
  int m_diffOrder = 0, m_minDiffOrder = 0, m_maxDiffOrder = 5;
  int m_minAROrder = 0, m_maxAROrder = 5;
  int m_minMAOrder = 0, m_maxMAOrder = 5;
  double m_constant = 0;
  std::vector<double> m_ar, m_combinedAr, m_ma;
  bool m_residualsWhite = true;
};
