/*
 * Explains the residuals left by the target's trend model (input 0) by lagged residuals of the
 * other inputs, then applies the fitted regression as a correction. Fit drops regressors on
 * another time grid and builds end-aligned residual vectors. It scores every regressor and lag by
 * correlation, keeps at most ten, and builds a sum-of-squares matrix over a window they all cover.
 * Stepwise selection then picks the terms, inputs that keep none are removed, and the multiple
 * regression is fitted on the chosen rows. Forecast rebuilds the same vectors and subtracts the
 * correction from a copy of the target's trend fit. It needs the terms and coefficients that Fit
 * or Load leave behind.
 */
#include "engine/models/KMBestRegression.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/KChannel.h"
#include "engine/html/PageText.h"
#include "engine/models/ModelClasses.h"
#include "engine/numeric/LaggedCorrelation.h"
#include "engine/numeric/Matrix.h"
#include "engine/numeric/Statistics.h"
#include "engine/numeric/Stepwise.h"
#include "engine/store/KFile.h"
#include "engine/store/KFolder.h"
#include "engine/util/EngineValues.h"

namespace {
// Matches the header's initial m_maxLag, and Load resets to it before reading.
constexpr int kDefaultMaxLag = 11;
// Same value as MinObservations(). Each candidate lag must leave at least this many regressor
// values, and Fit lowers m_maxLag so that this many target positions remain.
constexpr int kMinObservations = 7;
// Only the best-scoring candidates by absolute correlation go on to stepwise selection.
constexpr int kMaxCandidates = 10;
// Significance levels that stepwise selection uses to let a term in and to take it out again.
constexpr double kPEnter = 0.05, kPRemove = 0.10;
// An intercept beyond this is taken for a numerical accident and not applied.
constexpr double kLargestIntercept = 1000;
// Stored term counts beyond this are taken for a damaged record.
constexpr int kLargestTermCount = 1000;

// Null when the end series is missing or its forecasts come from something other than a
// KStatModel. In both cases the caller treats the residuals as all zero.
KStatModel* ForecastingModel(KChannel* series) {
  KChannel* end = EndSeries(series);
  return end ? dynamic_cast<KStatModel*>(end->GetForecastsModel()) : nullptr;
}

struct Candidate {
  KMBestRegression::Term term;
  double score;
};

// The values of a lagged series over the target positions first..W-1: a regressor of aligned
// length len at lag l gives r[t - l + len - W] at target position t; the target gives its own.
std::vector<double> Window(const std::vector<double>& r, int lag, int W, int first) {
  const int len = static_cast<int>(r.size());
  std::vector<double> values;
  for (int t = first; t < W; ++t) values.push_back(r[t - lag + len - W]);
  return values;
}
}  // namespace

// One vector per input, indexed like the inputs. A missing end series leaves an empty vector, and
// a series without a forecasting model gives all zeros.
std::vector<KMBestRegression::ResidualVector> KMBestRegression::BuildResidualVectors() const {
  std::vector<ResidualVector> vectors(NumInputs());
  KChannel* target = EndSeries(GetInput(0));
  const double targetLast = target ? target->LastDate() : NoValue();
  const int targetCount = target ? target->NumObservations() : 0;
  for (int l = 0; l < NumInputs(); ++l) {
    KChannel* end = EndSeries(GetInput(l));
    if (!end) continue;
    const int count = end->NumObservations();
    std::vector<double>& r = vectors[l].values;
    r.assign(count, 0.0);
    if (KStatModel* model = ForecastingModel(end)) {
      std::vector<double> residuals;
      // The model may report fewer or more residuals than the series has observations. The last n
      // are right-aligned with the last observations, and earlier positions stay zero.
      const int n = std::min(model->Residuals(residuals), count);
      for (int k = 0; k < n; ++k) r[count - n + k] = residuals[residuals.size() - n + k];
    }
    // The target's own vector keeps its raw residuals and its own end. It is the reference the
    // others are clipped and aligned against.
    if (l == 0) continue;
    // Outliers on the high side would dominate the correlations.
    const double s = std::sqrt(Variance(r.data(), count));
    // Only positive values above twice the square root of the Variance result become zero. For
    // example, with a spread of 1, a value of 2.5 is zeroed but -3 stays.
    for (double& v : r)
      if (v > 2 * s) v = 0;
    // Align the ends with the target's last observation.
    const double last = end->LastDate();
    if (last > targetLast) {
      while (!r.empty() && end->GetDate(static_cast<int>(r.size()) - 1) > targetLast) r.pop_back();
    } else if (last < targetLast) {
      // Counts the target dates after the regressor's last date and appends that many zeros, at
      // most targetCount - 1. Example: a regressor ending two days early gets two zeros, and
      // appended = 2.
      int later = 0;
      for (int t = targetCount - 1; t >= 0 && target->GetDate(t) > last; --t) ++later;
      vectors[l].appended = std::min(later, std::max(targetCount - 1, 0));
      r.insert(r.end(), vectors[l].appended, 0.0);
    }
  }
  return vectors;
}

void KMBestRegression::RemoveRegressorsOfOtherGrids() {
  KStatModel* targetModel = ForecastingModel(GetInput(0));
  if (!targetModel) return;
  // Walks from the last input down, so removing one does not shift the indices still to be
  // checked. A regressor without a forecasting model ends the scan, and the inputs before it stay
  // in place.
  for (int j = NumInputs() - 1; j >= 1; --j) {
    KStatModel* model = ForecastingModel(GetInput(j));
    if (!model) return;
    if (model->GetTimeUnit() != targetModel->GetTimeUnit() || model->GetTimeStep() != targetModel->GetTimeStep())
      RemoveInput(j);
  }
}

bool KMBestRegression::Fit() {
  RemoveRegressorsOfOtherGrids();
  std::vector<ResidualVector> vectors = BuildResidualVectors();
  const std::vector<double>& y = vectors[0].values;
  const int W = static_cast<int>(y.size());
  // The lowered value is kept in the member and saved. Example: 15 target values against 7 + 11
  // lower the largest lag to 8.
  if (W < kMinObservations + m_maxLag) m_maxLag = std::max(W - kMinObservations, 0);

  // Score every regressor and lag by the absolute correlation of the lagged residuals.
  std::vector<Candidate> candidates;
  for (int b = 1; b < NumInputs(); ++b) {
    const std::vector<double>& r = vectors[b].values;
    const int e = vectors[b].appended;
    const int own = static_cast<int>(r.size()) - e;
    const int last = std::min(m_maxLag, e + own - kMinObservations);
    // Lags start at the number of appended zeros, because smaller lags would pair the target's
    // last positions only with those zeros. The upper bound keeps at least seven own values.
    for (int lag = e; lag <= last; ++lag) {
      // The absolute value makes negative and positive correlations score alike.
      double score = std::fabs(numkit::ShiftedCorrelation(y.data(), W, r.data(), static_cast<int>(r.size()), lag));
      candidates.push_back({{b, lag}, score});
    }
  }
  if (candidates.size() > kMaxCandidates) {
    // Stable, so among equal scores the earlier regressor and lag survive the cut to ten.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    candidates.resize(kMaxCandidates);
  }
  // Reordered by input, then lag. The matrix columns, and from them the stored terms, the saved
  // records and the description table, all follow this order.
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.term.input != b.term.input ? a.term.input < b.term.input : a.term.lag < b.term.lag;
  });

  // The lagged series over one common window (the target positions every one of them covers),
  // so that the matrix is a true sum-of-squares matrix; the target comes last.
  const int g = static_cast<int>(candidates.size());
  // first becomes the largest lag - (len - W) over all candidates. Example: two regressors of
  // length W with lags 2 and 5 give first = 5 and N = W - 5. With no candidates, N = W.
  int first = 0;
  for (const Candidate& c : candidates) {
    const int len = static_cast<int>(vectors[c.term.input].values.size());
    first = std::max(first, c.term.lag - (len - W));
  }
  const int N = W - first;
  std::vector<std::vector<double>> lagged;
  for (const Candidate& c : candidates) lagged.push_back(Window(vectors[c.term.input].values, c.term.lag, W, first));
  lagged.push_back(Window(y, 0, W, first));
  TSymmetricMatrix<double> matrix(g + 1);
  for (int i = 0; i <= g; ++i)
    for (int j = 0; j <= i; ++j) matrix.At(i, j) = Covariance(lagged[i].data(), lagged[j].data(), N) * (N - 1);

  std::vector<bool> selected(g, false);
  if (g > 0) {
    numkit::StepwiseResult stepwise = numkit::StepwiseSelection(matrix, N, kPEnter, kPRemove);
    // On failure, nothing is selected, so the fit ends below with no terms.
    if (stepwise.ok())
      selected = stepwise.selected;
    else
      LogStepError(("stepwise selection - ERROR: " + stepwise.error).c_str());
  }

  // Keep the selected candidates and the regressor inputs that still serve one.
  std::vector<int> kept;
  for (int i = 0; i < g; ++i)
    if (selected[i]) kept.push_back(i);
  // Removes every regressor input that no selected term uses, from the highest index down.
  // Candidates naming a higher input are renumbered, so the kept terms still name the right input.
  for (int b = NumInputs() - 1; b >= 1; --b) {
    bool used = std::any_of(kept.begin(), kept.end(), [&](int i) { return candidates[i].term.input == b; });
    if (used) continue;
    RemoveInput(b);
    for (Candidate& c : candidates)
      if (c.term.input > b) --c.term.input;
  }
  const int M = static_cast<int>(kept.size());
  // Reached also when stepwise selection failed. By then every regressor input is gone and only
  // the target stays.
  if (M == 0) {
    LogStepError("regression - ERROR: no lagged series explains the residuals");
    return false;
  }
  TSymmetricMatrix<double> reduced(M + 1);
  std::vector<double> means;
  // Copies the rows and columns of the kept candidates, with the target's row (index g) kept last,
  // and collects their means in the same order.
  for (int i = 0; i <= M; ++i) {
    const int from = i < M ? kept[i] : g;
    for (int j = 0; j <= i; ++j) reduced.At(i, j) = matrix.At(from, j < M ? kept[j] : g);
    means.push_back(Mean(lagged[from].data(), N));
  }

  numkit::MultipleRegressionResult fit =
      numkit::MultipleRegression(reduced, means.data(), N, M, 1.0 - InputConfidence());
  if (!fit.ok()) {
    LogStepError(("regression - ERROR: " + fit.error).c_str());
    return false;
  }
  m_terms.clear();
  for (int i : kept) m_terms.push_back(candidates[i].term);
  m_coefficients = fit.coefficients;
  // The intercept is the last record. Above the limit, its estimate and bounds become zero, while
  // its standard error is kept.
  numkit::CoefficientRecord& intercept = m_coefficients.back();
  if (std::fabs(intercept.estimate) > kLargestIntercept) intercept.estimate = intercept.lower = intercept.upper = 0;
  m_anova = fit.anova;
  m_inverse = fit.inverse;
  return true;
}

bool KMBestRegression::Forecast() {
  KChannel* input = GetInput(0);
  KChannel* output = GetOutput(0);
  KChannel* trend = input ? input->GetReference() : nullptr;
  // The fit to correct is the target's own trend output, reached through the reference of input 0.
  if (!output || !trend) return false;
  for (const Term& term : m_terms)
    if (term.input < 1 || term.input >= NumInputs()) {
      LogStepError("update - ERROR: a regression term names a missing series");
      return false;
    }
  if (m_coefficients.size() != m_terms.size() + 1) return false;
  *output = *trend;

  std::vector<ResidualVector> vectors = BuildResidualVectors();
  const int N = output->NumObservations();
  const int F = output->NumForecasts();
  // The correction at position t; false when a term has no regressor value there.
  auto correction = [&](int t, double& c) {
    c = m_coefficients.back().estimate;
    for (size_t k = 0; k < m_terms.size(); ++k) {
      const std::vector<double>& r = vectors[m_terms[k].input].values;
      const int len = static_cast<int>(r.size());
      const int index = t - m_terms[k].lag + (len - N);
      if (index < 0) return false;
      // Beyond the regressor's end lie the ForeLen zeros of its unknown future.
      if (index < len) c += m_coefficients[k].estimate * r[index];
    }
    return true;
  };
  for (int f = 0; f < F; ++f) {
    double c = 0;
    correction(N + f, c);
    output->SetForecast(f, output->GetForecastValue(f) - c, output->GetForecastLowerLimit(f) - c,
                        output->GetForecastUpperLimit(f) - c);
  }
  // Goes backwards, because a lower t only moves the index further below zero. At the first t
  // without a value, positions 0..t are deleted. Example: lag 2 at t = 1 deletes two points.
  for (int t = N - 1; t >= 0; --t) {
    double c = 0;
    if (!correction(t, c)) {
      for (int i = 0; i <= t; ++i) output->DeletePoint(0);
      break;
    }
    // Value and both limits are shifted by the same amount, so the band's width is unchanged.
    output->SetPoint(t, output->GetValue(t) - c, output->GetLowerLimit(t) - c, output->GetUpperLimit(t) - c);
  }
  return true;
}

bool KMBestRegression::Save(KFolder* folder) {
  if (!BeginSave(folder, "KMBestRegression") || !KStatModel::Save(folder)) return false;
  // File layout: MaxLag, then NumRegressors M, then input and lag pairs, then four doubles per
  // record for M + 1 records, then the ANOVA values, then the inverse (only when M > 0). Load
  // reads them in this order.
  const int M = static_cast<int>(m_terms.size());
  folder->GetFile("MaxLag")->WriteInt(m_maxLag);
  folder->GetFile("NumRegressors")->WriteInt(M);
  KFile* lags = folder->GetFile("RegressorLags");
  for (const Term& term : m_terms) {
    lags->WriteInt(term.input);
    lags->WriteInt(term.lag);
  }
  KFile* coefficients = folder->GetFile("RegressionCoefficients");
  for (const numkit::CoefficientRecord& record : m_coefficients) {
    coefficients->WriteDouble(record.estimate);
    coefficients->WriteDouble(record.lower);
    coefficients->WriteDouble(record.upper);
    coefficients->WriteDouble(record.standardError);
  }
  KFile* anova = folder->GetFile("ANOVA");
  for (double value : m_anova) anova->WriteDouble(value);
  if (M > 0) {
    KFile* inverse = folder->GetFile("InvMatrix");
    for (double value : m_inverse) inverse->WriteDouble(value);
  }
  return true;
}

bool KMBestRegression::Load(KFolder* folder) {
  // Reset first, so a load that fails leaves no terms or coefficients behind.
  m_maxLag = kDefaultMaxLag;
  m_terms.clear();
  m_coefficients.clear();
  m_anova.fill(0);
  m_inverse.clear();
  if (!KStatModel::Load(folder)) return false;
  m_maxLag = folder->GetFile("MaxLag")->ReadInt();
  const int M = folder->GetFile("NumRegressors")->ReadInt();
  // A count outside 0..1000 is taken for damage. The buffers then get size zero instead of an
  // absurd allocation.
  bool intact = M >= 0 && M <= kLargestTermCount;
  KFile* lags = folder->GetFile("RegressorLags");
  std::vector<int32_t> pairs(intact ? 2 * M : 0);
  intact = intact && (M == 0 || lags->Read(pairs.data(), static_cast<int>(pairs.size() * sizeof(int32_t))));
  // One record per term plus the intercept, each with estimate, lower, upper and standard error.
  std::vector<double> records(intact ? 4 * (M + 1) : 0);
  intact = intact && folder->GetFile("RegressionCoefficients")
                         ->Read(records.data(), static_cast<int>(records.size() * sizeof(double)));
  intact = intact && folder->GetFile("ANOVA")->Read(m_anova.data(), static_cast<int>(sizeof m_anova));
  if (intact && M > 0) {
    // The count of a triangle with M rows, for example 1 for one term and 3 for two.
    m_inverse.resize(static_cast<size_t>(M) * (M + 1) / 2);
    intact = folder->GetFile("InvMatrix")->Read(m_inverse.data(), static_cast<int>(m_inverse.size() * sizeof(double)));
  }
  if (!intact) {
    WriteObjectLog(InputName(), Title(), "load - ERROR: damaged regression terms or coefficients");
    return false;
  }
  // Terms and coefficients are filled only after every read has succeeded.
  for (int k = 0; k < M; ++k) m_terms.push_back({pairs[2 * k], pairs[2 * k + 1]});
  for (int k = 0; k <= M; ++k)
    m_coefficients.push_back({records[4 * k], records[4 * k + 1], records[4 * k + 2], records[4 * k + 3]});
  return true;
}

NV_REGISTER_MODEL_CLASS(KMBestRegression)

namespace {

// One table row per coefficient: a subscripted index, value ± a figure, the regressor's name and
// the lag.
constexpr char kTermRow[] =
    "<tr>     <td align=\"center\" width=\"40%\"><em><span class=\"math\">a</span></em>       <span "
    "class=\"math\"><sub><em><%indexBestReg%></em></sub><em>       = </em><%valueBestReg%> ± "
    "<%confidenceBestReg%></span></td>     <td align=\"center\" width=\"40%\" "
    "class=\"math\"><%crossSeries%></td>     <td align=\"center\" width=\"10%\" class=\"math\"><%crossLag%></td>   "
    "</tr>";

std::string TermRow(int index, const numkit::CoefficientRecord& record, const std::string& series,
                    const std::string& lag) {
  std::string row = kTermRow;
  ReplacePlaceholderInt(row, "<%indexBestReg%>", "%d", index);
  ReplacePlaceholderNumber(row, "<%valueBestReg%>", "%f", record.estimate);
  // The figure after ± is the record's standard error.
  ReplacePlaceholderNumber(row, "<%confidenceBestReg%>", "%f", record.standardError);
  ReplacePlaceholder(row, "<%crossSeries%>", series);
  ReplacePlaceholder(row, "<%crossLag%>", lag);
  return row;
}

}  // namespace

bool KMBestRegression::DescriptionPage(std::string& page) {
  // Falls back to the common page when the model is unfitted or the coefficient count does not
  // match the terms plus the intercept.
  if (!IsFitted() || m_coefficients.size() != m_terms.size() + 1) return KStatModel::DescriptionPage(page);
  if (!LoadPage(page, "best_regression_descript.html")) return false;
  const int terms = static_cast<int>(m_terms.size());
  ReplacePlaceholderInt(page, "<%num_regressors%>", "%d", terms);
  // The intercept is row 0, with a fixed label and an empty lag cell. The terms follow, numbered
  // from 1, with escaped names, and an empty name when there is none.
  std::string table = TermRow(0, m_coefficients.back(), "<p>General constant</p>", "&nbsp;");
  for (int k = 0; k < terms; ++k) {
    const KChannel* regressor = GetInput(m_terms[k].input);
    const char* name = regressor && regressor->GetName() ? regressor->GetName() : "";
    table += TermRow(k + 1, m_coefficients[k], HtmlEscape(name), std::to_string(m_terms[k].lag));
  }
  ReplacePlaceholder(page, "<%bestreg_table%>", table);
  return true;
}

int KMBestRegression::PageBufferSize(int view) const {
  const int rows = static_cast<int>(m_terms.size()) + 1;
  // A fixed allowance per row beyond the template's length, for every term plus the intercept row.
  return KStatModel::PageBufferSize(view) + 10000 + (static_cast<int>(sizeof kTermRow - 1) + 1 + 1259) * rows;
}
