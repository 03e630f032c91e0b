/*
 * Fits a least-squares line of value against observation date and writes its forecasts and fitted
 * values with confidence bands, keeping the slope, the intercept and their standard errors. Save
 * writes those four numbers twice, once as truncated integers and once as doubles. Load reads the
 * integers first and lets the doubles replace them when they can be read. The description page
 * fills its template from the same four numbers.
 */
#include "engine/models/KMSimpleLinearRegression.h"

#include <string>
#include <vector>

#include "engine/core/KChannel.h"
#include "engine/html/PageText.h"
#include "engine/models/ModelClasses.h"
#include "engine/models/StatModelSeries.h"
#include "engine/numeric/SimpleRegression.h"
#include "engine/store/KFile.h"
#include "engine/store/KFolder.h"

namespace {
// "LinearRegressionParams" holds the four values truncated to int32 for the readers that know only
// that file; "LinearRegressionValues" beside it holds them exactly and wins when present.
constexpr const char* kTruncatedFile = "LinearRegressionParams";
constexpr const char* kExactFile = "LinearRegressionValues";
}  // namespace

bool KMSimpleLinearRegression::Forecast() {
  ObservedSeries observed = Observations(GetInput(0));
  const int n = observed.Count();
  // The regression is evaluated at the observed dates followed by the forecast dates, so its
  // fitted, lower and upper arrays hold n in-sample entries and then the leads: with 5
  // observations and 3 leads, the forecasts start at index 5.
  std::vector<double> abscissas = observed.dates, forecastDates;
  const int leads = ForecastDates(0, forecastDates);
  abscissas.insert(abscissas.end(), forecastDates.begin(), forecastDates.end());

  // The significance is one minus the confidence, for example 0.05 for a confidence of 0.95.
  numkit::SimpleRegressionResult fit =
      numkit::SimpleRegression(observed.dates.data(), observed.values.data(), n, 1.0 - m_confidence, abscissas.data(),
                               static_cast<int>(abscissas.size()));
  if (!fit.ok()) {
    LogStepError(("linear regression - ERROR: " + fit.error).c_str());
    return false;
  }
  m_slope = fit.slope;
  m_intercept = fit.intercept;
  m_slopeError = fit.slopeError;
  m_interceptError = fit.interceptError;
  // On an exact fit the band is the line itself; rounding must not open it.
  if (fit.exactFit()) fit.lower = fit.upper = fit.fitted;

  if (leads > 0 && !WriteForecasts(0, fit.fitted.data() + n, fit.lower.data() + n, fit.upper.data() + n, leads))
    return false;
  // Index 0 is skipped, so the first observation gets no fitted value and n - 1 values are
  // written.
  return WriteFitted(0, fit.fitted.data() + 1, fit.lower.data() + 1, fit.upper.data() + 1, n - 1);
}

bool KMSimpleLinearRegression::Save(KFolder* folder) {
  if (!BeginSave(folder, "KMSimpleLinearRegression") || !KStatModel::Save(folder)) return false;
  const double values[] = {m_slope, m_intercept, m_slopeError, m_interceptError};
  KFile* truncated = folder->GetFile(kTruncatedFile);
  KFile* exact = folder->GetFile(kExactFile);
  for (double value : values) {
    truncated->WriteInt(TruncatedInt32(value));
    exact->WriteDouble(value);
  }
  return true;
}

bool KMSimpleLinearRegression::Load(KFolder* folder) {
  if (!KStatModel::Load(folder)) return false;
  double* fields[] = {&m_slope, &m_intercept, &m_slopeError, &m_interceptError};
  KFile* truncated = folder->GetFile(kTruncatedFile);
  for (double* field : fields) *field = truncated->ReadInt();
  double exact[4];
  // The four doubles are read in one call, and they replace the truncated values only when that
  // read succeeds, so a record without the exact file keeps the integers.
  if (folder->GetFile(kExactFile)->Read(exact, sizeof exact))
    for (int i = 0; i < 4; ++i) *fields[i] = exact[i];
  return true;
}

NV_REGISTER_MODEL_CLASS(KMSimpleLinearRegression)

bool KMSimpleLinearRegression::DescriptionPage(std::string& page) {
  if (!IsFitted()) return KStatModel::DescriptionPage(page);
  if (!LoadPage(page, "linear_regression_descript.html")) return false;
  ReplacePlaceholderNumber(page, "<%regr_a%>", "%g", m_slope);
  ReplacePlaceholderNumber(page, "<%regr_sa%>", "%g", m_slopeError);
  ReplacePlaceholderNumber(page, "<%regr_b%>", "%g", m_intercept);
  ReplacePlaceholderNumber(page, "<%regr_sb%>", "%g", m_interceptError);
  return true;
}
