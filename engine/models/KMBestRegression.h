#pragma once
// Selection of multiple regression: explains the trend-model residuals of its target series
// (input 0) by lagged residuals of the other inputs, chosen by correlation and stepwise
// selection, and corrects the target's fitted values and forecasts by that regression.
//
// Lags pair the target at t with a regressor at t - lag, so a regressor's past explains the
// target; scoring, the covariance matrix and the correction all use this pairing.

#include <array>
#include <vector>

#include "engine/model/KStatModel.h"
#include "engine/numeric/MultipleRegression.h"

class KMBestRegression : public KStatModel {
 public:
  struct Term {
    int input;  // position of the regressor among the inputs, 1 and up
    int lag;    // periods
  };

  // Selects and fits the regression; false (with a log line) when no term is selected or the
  // regression fails. Drops the regressor inputs that keep no term.
  bool Fit() override;
  // Output 0 becomes a copy of the target's trend fit, corrected by the regression; observations
  // for which a term has no regressor value are dropped with all earlier ones.
  bool Forecast() override;
  bool Load(KFolder* folder) override;
  bool Save(KFolder* folder) override;
  const char* Title() const override { return "Selection of multiple regression"; }
  int MinObservations() const override { return 7; }
  // The table of the selected terms: coefficient, standard error, regressor and lag.
  bool DescriptionPage(std::string& page) override;
  int PageBufferSize(int view) const override;

  int GetMaxLag() const { return m_maxLag; }
  const std::vector<Term>& GetRegressorLags() const { return m_terms; }
  // One record per term, the intercept last.
  const std::vector<numkit::CoefficientRecord>& GetCoefficients() const { return m_coefficients; }
  const std::array<double, numkit::kAnovaSize>& GetAnova() const { return m_anova; }
  const std::vector<double>& GetInvMatrix() const { return m_inverse; }

 private:
  // Residuals of one input, end-aligned with the target's last observation.
  struct ResidualVector {
    std::vector<double> values;
    int appended = 0;  // zeros standing for target dates after the regressor's last date
  };
  std::vector<ResidualVector> BuildResidualVectors() const;
  void RemoveRegressorsOfOtherGrids();

  int m_maxLag = 11;
  std::vector<Term> m_terms;
  std::vector<numkit::CoefficientRecord> m_coefficients;
  std::array<double, numkit::kAnovaSize> m_anova{};
  std::vector<double> m_inverse;
};
