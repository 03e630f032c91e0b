/*
 * Fits and forecasts a seasonal ARIMA model of input 0. Fit picks a season, differences the series
 * by it, and searches orders over the last values of that difference; it keeps the orders,
 * coefficients, constant and noise variance. A one-lead forecast then supplies the combined
 * autoregressive coefficients. Forecast rebuilds the model from those fields and writes forecasts
 * and rolling one-step fitted values, each with symmetric bands. Save and Load keep the fields in
 * four files, plus a mark when the residuals are not white, and Load resets and refuses records
 * whose orders, limits or season are out of range.
 */
#include "engine/models/KModelARIMA.h"

#include <algorithm>
#include <string>

#include "engine/html/PageText.h"
#include "engine/models/ModelClasses.h"
#include "engine/models/StatModelSeries.h"
#include "engine/numeric/Seasonal.h"
#include "engine/store/KFile.h"
#include "engine/store/KFolder.h"
#include "libs/kutil/KUtil.h"

namespace {
// The order search sees at most the last this many values.
constexpr int kSearchWindow = 100;
constexpr int kIterationLimit = 10000;
// Stored orders beyond this are taken for a damaged record.
constexpr int kLargestOrder = 1000;
// The order search fits a model for every combination up to the limits: larger ones would run for hours.
constexpr int kLargestOrderLimit = 10;
// Present, holding true, in the record of a model whose residuals are not white.
constexpr char kNotWhiteFile[] = "ResidualsNotWhite";

// Sizes the list to count zeros before reading, so a failed read still leaves count entries; a
// count of zero succeeds without touching the file.
bool ReadDoubles(KFile* file, int count, std::vector<double>& values) {
  values.assign(static_cast<size_t>(count), 0.0);
  return count == 0 || file->Read(values.data(), count * static_cast<int>(sizeof(double)));
}

void WriteDoubles(KFile* file, const std::vector<double>& values) {
  for (double value : values) file->WriteDouble(value);
}

bool IsOrder(int order) { return order >= 0 && order <= kLargestOrder; }

// Limits pass when 0 <= lowest <= highest <= 10: the defaults 0..5 pass, while 2..1 and 0..11 do
// not.
bool IsOrderRange(int lowest, int highest) { return lowest >= 0 && lowest <= highest && highest <= kLargestOrderLimit; }
}  // namespace

int KModelARIMA::SeasonOf(const double* x, int n) const {
  // A period found in the values wins, and the calendar fallback below runs only when none is
  // found.
  if (const int detected = numkit::SeasonalPeriod(x, n); detected > 0) return detected;
  // Observations a year on a monthly grid (4 for quarters): the season a calendar series most often has.
  const int step = GetTimeStep();
  // Steps of 1 and 3 months give 12 and 4. A step of 5 does not divide 12, and a step of 12 gives
  // 1, so both end with no season.
  const int year = GetTimeUnit() == kUnitMonth && step > 0 && 12 % step == 0 ? 12 / step : 0;
  return year >= 2 && numkit::CalendarSeasonShows(x, n, year) ? year : 0;
}

double KModelARIMA::SearchAlpha() const { return std::clamp(m_alpha, 0.01, 0.1); }

// The season is not part of this model, so callers pass it beside the model.
numkit::ArimaModel KModelARIMA::Model() const {
  numkit::ArimaModel model;
  model.d = m_diffOrder;
  model.ar = m_ar;
  model.ma = m_ma;
  model.constant = m_constant;
  model.whiteNoiseVariance = m_whiteNoiseVariance;
  return model;
}

bool KModelARIMA::Fit() {
  ObservedSeries observed = Observations(GetInput(0));
  const int n = observed.Count();
  const double* x = observed.values.data();
  const int season = SeasonOf(x, n);
  // The model forecasts the seasonal difference, so that is the series it is identified on;
  // orders and a constant estimated on the levels would put a false drift into it.
  std::vector<double> searched(observed.values);
  if (season > 0) {
    numkit::Difference(searched.data(), n, 1, season);
    // The first season positions have no value a season earlier, so they are dropped: 48 monthly
    // values with a season of 12 leave 36.
    searched.erase(searched.begin(), searched.begin() + std::min(season, n));
  }
  // Only the most recent values are searched: 36 differenced values are searched whole, while 150
  // give their last 100, starting at index 50.
  const int window = std::min(static_cast<int>(searched.size()), kSearchWindow);
  const double* recent = searched.data() + (searched.size() - window);
  const numkit::ArimaOrders limits{m_maxAROrder, m_maxMAOrder, m_maxDiffOrder};
  const numkit::ArimaIdentification found = numkit::SearchArimaOrders(
      recent, window, {m_minAROrder, m_minMAOrder, m_minDiffOrder}, limits, SearchAlpha(), kIterationLimit);
  if (!found.ok()) {
    LogStepError(("order search - ERROR: " + found.error).c_str());
    return false;
  }
  // Non-white residuals do not stop the fit: the best orders are kept, and the flag set below
  // reaches the record and the description page.
  if (!found.white)
    LogStepError(
        "order search - residuals not white: no model orders within the limits leave white residuals, the best by "
        "their likelihood criterion (AICc) are kept");

  m_diffOrder = found.model.d;
  m_ar = found.model.ar;
  m_ma = found.model.ma;
  m_constant = found.model.constant;
  m_whiteNoiseVariance = found.model.whiteNoiseVariance;
  m_seasonLength = season;
  m_residualsWhite = found.white;
  // This one-lead forecast runs on the undifferenced values with the season and serves only to
  // obtain the combined autoregressive coefficients.
  numkit::ArimaForecast oneLead = numkit::ForecastSeasonalArima(x, n, Model(), season, 1.0 - m_confidence, 1);
  if (!oneLead.ok()) {
    LogStepError(("forecast - ERROR: " + oneLead.error).c_str());
    return false;
  }
  m_combinedAr = oneLead.combinedAr;
  return true;
}

bool KModelARIMA::Forecast() {
  ObservedSeries observed = Observations(GetInput(0));
  const int n = observed.Count();
  const double alpha = 1.0 - m_confidence;
  numkit::ArimaForecast ahead =
      numkit::ForecastSeasonalArima(observed.values.data(), n, Model(), m_seasonLength, alpha, m_foreLen);
  if (!ahead.ok()) {
    LogStepError(("forecast - ERROR: " + ahead.error).c_str());
    return false;
  }
  // The number of leads comes from the returned forecasts, and each lead gets its own half width.
  const int leads = static_cast<int>(ahead.forecasts.size());
  std::vector<double> lower(leads), upper(leads);
  for (int i = 0; i < leads; ++i) {
    lower[i] = ahead.forecasts[i] - ahead.halfWidths[i];
    upper[i] = ahead.forecasts[i] + ahead.halfWidths[i];
  }
  if (!WriteForecasts(0, ahead.forecasts.data(), lower.data(), upper.data(), leads)) return false;

  numkit::ArimaFitted fitted =
      numkit::RollingOneStepForecasts(observed.values.data(), n, Model(), m_seasonLength, alpha);
  if (!fitted.ok()) {
    LogStepError(("fitted values - ERROR: " + fitted.error).c_str());
    return false;
  }
  // Fitted values share a single half width, so their band is equally wide at every observation.
  const int count = static_cast<int>(fitted.values.size());
  lower.resize(count);
  upper.resize(count);
  for (int i = 0; i < count; ++i) {
    lower[i] = fitted.values[i] - fitted.halfWidth;
    upper[i] = fitted.values[i] + fitted.halfWidth;
  }
  return WriteFitted(0, fitted.values.data(), lower.data(), upper.data(), count);
}

// The defaults are significance 0.05, orders of 0 searched up to 5, no season, no coefficients,
// and residuals taken as white.
void KModelARIMA::ResetFields() {
  m_alpha = 0.05;
  m_whiteNoiseVariance = 0;
  m_seasonLength = 0;
  m_diffOrder = m_minDiffOrder = m_minAROrder = m_minMAOrder = 0;
  m_maxDiffOrder = m_maxAROrder = m_maxMAOrder = 5;
  m_constant = 0;
  m_ar.clear();
  m_combinedAr.clear();
  m_ma.clear();
  m_residualsWhite = true;
}

// Load reads each file in exactly this order. The autoregression file carries p coefficients and
// then p + d combined ones, for example 2 and 3 for p = 2 and d = 1.
bool KModelARIMA::Save(KFolder* folder) {
  if (!BeginSave(folder, "KModelARIMA") || !KStatModel::Save(folder)) return false;
  KFile* general = folder->GetFile("GeneralSettings");
  general->WriteDouble(m_alpha);
  general->WriteDouble(m_whiteNoiseVariance);
  general->WriteInt(m_seasonLength);
  KFile* differences = folder->GetFile("Differences");
  differences->WriteInt(m_diffOrder);
  differences->WriteInt(m_minDiffOrder);
  differences->WriteInt(m_maxDiffOrder);
  KFile* ar = folder->GetFile("Autoregression");
  ar->WriteInt(GetAROrder());
  ar->WriteInt(m_minAROrder);
  ar->WriteInt(m_maxAROrder);
  WriteDoubles(ar, m_ar);
  WriteDoubles(ar, m_combinedAr);
  KFile* ma = folder->GetFile("MovingAverage");
  ma->WriteInt(GetMAOrder());
  ma->WriteInt(m_minMAOrder);
  ma->WriteInt(m_maxMAOrder);
  ma->WriteDouble(m_constant);
  WriteDoubles(ma, m_ma);
  // Only models fitted without white residuals carry the mark: other records stay as they were.
  if (!m_residualsWhite) folder->GetFile(kNotWhiteFile)->WriteBool(true);
  return true;
}

bool KModelARIMA::Load(KFolder* folder) {
  // Resetting first means a record without the not-white mark loads as white.
  ResetFields();
  if (!KStatModel::Load(folder)) return false;
  KFile* general = folder->GetFile("GeneralSettings");
  m_alpha = general->ReadDouble();
  m_whiteNoiseVariance = general->ReadDouble();
  m_seasonLength = general->ReadInt();
  KFile* differences = folder->GetFile("Differences");
  m_diffOrder = differences->ReadInt();
  m_minDiffOrder = differences->ReadInt();
  m_maxDiffOrder = differences->ReadInt();
  KFile* ar = folder->GetFile("Autoregression");
  const int p = ar->ReadInt();
  m_minAROrder = ar->ReadInt();
  m_maxAROrder = ar->ReadInt();
  KFile* ma = folder->GetFile("MovingAverage");
  const int q = ma->ReadInt();
  m_minMAOrder = ma->ReadInt();
  m_maxMAOrder = ma->ReadInt();
  m_constant = ma->ReadDouble();
  // The mark file exists only when the saved model had non-white residuals, and when it exists,
  // its stored bool decides.
  if (KFolderSlot* notWhite = folder->Find(kNotWhiteFile); notWhite && notWhite->file)
    m_residualsWhite = !notWhite->file->ReadBool();
  // Orders size the coefficient lists: a damaged record must not make them huge or negative.
  bool intact = IsOrder(p) && IsOrder(q) && IsOrder(m_diffOrder) && ReadDoubles(ar, p, m_ar) &&
                ReadDoubles(ar, p + m_diffOrder, m_combinedAr) && ReadDoubles(ma, q, m_ma);
  // The && chain stops at the first failed check, so a negative or huge order never reaches
  // ReadDoubles; any failure resets every field and refuses the load.
  if (!intact) {
    WriteObjectLog(InputName(), Title(), "load - ERROR: damaged ARIMA orders or coefficients");
    ResetFields();
    return false;
  }
  // Limits above 10 would make a later order search fit too many combinations, so such records are
  // refused after a reset, as are inverted limits.
  if (!IsOrderRange(m_minDiffOrder, m_maxDiffOrder) || !IsOrderRange(m_minAROrder, m_maxAROrder) ||
      !IsOrderRange(m_minMAOrder, m_maxMAOrder)) {
    ResetFields();
    return RefuseRecord(folder, "ARIMA order limits");
  }
  // The season sizes nothing here, and the detection finds seasons of thousands in long daily series:
  // only the series it is used on bounds it, and forecasting refuses one that series cannot hold.
  if (m_seasonLength < 0) {
    ResetFields();
    return RefuseRecord(folder, "a season");
  }
  return true;
}

NV_REGISTER_MODEL_CLASS(KModelARIMA)

namespace {

constexpr char kARRow[] =
    "<p><div class=\"math\"><em>Ф</em><sub><em><%indexAR%></em></sub><em> = </em><%valueAR%></div>- "
    "autoregression coefficient</p>";
constexpr char kMARow[] =
    "<p><div class=\"math\"><em>Q</em><sub><em><%indexMA%></em></sub><em> = </em><%valueMA%></div> - moving "
    "average coefficient</p>";

constexpr char kNotWhiteRow[] =
    "<p><strong>Residuals not white</strong>: no model orders within the limits leave white residuals; these "
    "are the best by their likelihood criterion (AICc).</p>";

// One row per coefficient, numbered from 1.
std::string CoefficientRows(const char* row, const char* index, const char* value, const double* values, int count) {
  // Each row starts from the template and gets its index and value placeholders replaced:
  // coefficients {0.5, -0.2} give rows numbered 1 and 2.
  std::string rows;
  for (int i = 0; i < count; ++i) {
    std::string line = row;
    ReplacePlaceholderInt(line, index, "%d", i + 1);
    ReplacePlaceholderNumber(line, value, "%f", values[i]);
    rows += line;
  }
  return rows;
}

}  // namespace

bool KModelARIMA::DescriptionPage(std::string& page) {
  if (!IsFitted()) return KStatModel::DescriptionPage(page);
  // A model with a season uses the seasonal template, and only that template gets the season
  // length.
  if (!LoadPage(page, m_seasonLength != 0 ? "arima_season_descript.html" : "arima_descript.html")) return false;
  if (m_seasonLength != 0) ReplacePlaceholderInt(page, "<%lenSeason%>", "%d", m_seasonLength);
  // Shows the combined autoregressive coefficients, the difference order plus the AR order of
  // them, capped at the stored count: p = 2 and d = 1 with three stored give 3 rows.
  const int numAR = std::min(m_diffOrder + GetAROrder(), static_cast<int>(m_combinedAr.size()));
  ReplacePlaceholderInt(page, "<%numAR%>", "%d", numAR);
  ReplacePlaceholder(page, "<%ARs%>",
                     CoefficientRows(kARRow, "<%indexAR%>", "<%valueAR%>", m_combinedAr.data(), numAR));
  ReplacePlaceholderNumber(page, "<%constMA%>", "%f", m_constant);
  ReplacePlaceholderInt(page, "<%numMA%>", "%d", GetMAOrder());
  ReplacePlaceholder(page, "<%MAs%>", CoefficientRows(kMARow, "<%indexMA%>", "<%valueMA%>", m_ma.data(), GetMAOrder()));
  ReplacePlaceholderNumber(page, "<%whiteNV%>", "%g", m_whiteNoiseVariance);
  // The not-white row appears only for models whose residuals failed the whiteness check;
  // otherwise the placeholder is emptied.
  ReplacePlaceholder(page, "<%whiteness%>", m_residualsWhite ? "" : kNotWhiteRow);
  return true;
}

int KModelARIMA::PageBufferSize(int view) const {
  const int rows = GetAROrder() + GetMAOrder() + m_diffOrder;
  // Each order adds room for one row plus 1000 bytes on top of the base and 10000: p = 2, q = 1
  // and d = 1 give four rows.
  return KStatModel::PageBufferSize(view) + 10000 + (static_cast<int>(sizeof kARRow - 1) + 1000) * rows;
}
