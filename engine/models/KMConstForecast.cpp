/*
 * Fits the constant forecast by averaging the observations of the input's end series, then writes
 * that mean as every forecast and as the fitted values. Fit must run before Forecast, which only
 * repeats m_meanValue; Load restores the value, so Forecast can run after a reload without a new
 * fit. Save writes the mean twice, first the truncated int and then the exact double; Load reads
 * them in that order and lets the double override the int.
 */
#include "engine/models/KMConstForecast.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/KChannel.h"
#include "engine/html/PageText.h"
#include "engine/models/ModelClasses.h"
#include "engine/numeric/Statistics.h"
#include "engine/store/KFolder.h"
#include "engine/util/EngineValues.h"

namespace {
// "MeanForecast" holds the mean truncated to an int32 for the readers that know only that file;
// "MeanValue" beside it holds the exact mean and wins when present.
constexpr const char* kTruncatedMeanFile = "MeanForecast";
constexpr const char* kExactMeanFile = "MeanValue";

// Clamps to the int32 range before the cast, because converting NaN or an out-of-range double to
// int32_t is undefined; NaN maps to 0, and the cast truncates toward zero, so -2.75 becomes -2.
int32_t TruncatedMean(double mean) {
  if (std::isnan(mean)) return 0;
  if (mean >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  if (mean <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(mean);
}
}  // namespace

bool KMConstForecast::Fit() {
  KChannel* series = EndSeries(GetInput(0));
  // Without an end series the count is 0, and the mean is taken over no values.
  int count = series ? series->NumObservations() : 0;
  std::vector<double> values;
  for (int i = 0; i < count; ++i) values.push_back(series->GetValue(i));
  m_meanValue = Mean(values.data(), count);
  return true;
}

bool KMConstForecast::Forecast() {
  int length = m_foreLen;
  if (length > 0) {
    // One vector serves as both the lower and the upper limit, so every limit is NoValue.
    std::vector<double> values(length, m_meanValue), limits(length, NoValue());
    WriteForecasts(0, values.data(), limits.data(), limits.data(), length);
  }
  KChannel* input = GetInput(0);
  int count = input ? input->NumObservations() : 0;
  // Fitted values start at the second observation, so n observations give n-1 of them; a single
  // observation gives none.
  if (count > 1) {
    std::vector<double> values(count - 1, m_meanValue), limits(count - 1, NoValue());
    WriteFitted(0, values.data(), limits.data(), limits.data(), count - 1);
  }
  return true;
}

bool KMConstForecast::Save(KFolder* folder) {
  if (!BeginSave(folder, "KMConstForecast") || !KStatModel::Save(folder)) return false;
  folder->GetFile(kTruncatedMeanFile)->WriteInt(TruncatedMean(m_meanValue));
  folder->GetFile(kExactMeanFile)->WriteDouble(m_meanValue);
  return true;
}

bool KMConstForecast::Load(KFolder* folder) {
  if (!KStatModel::Load(folder)) return false;
  // The int gives at least the truncated mean; it is replaced only when the MeanValue file yields
  // a full double, which a record without that file does not.
  m_meanValue = folder->GetFile(kTruncatedMeanFile)->ReadInt();
  double exact = 0.0;
  if (folder->GetFile(kExactMeanFile)->Read(&exact, sizeof exact)) m_meanValue = exact;
  return true;
}

NV_REGISTER_MODEL_CLASS(KMConstForecast)

bool KMConstForecast::DescriptionPage(std::string& page) {
  if (!IsFitted()) return KStatModel::DescriptionPage(page);
  if (!LoadPage(page, "const_forecast_descript.html")) return false;
  ReplacePlaceholderNumber(page, "<%constForecast%>", "%f", m_meanValue);
  return true;
}
