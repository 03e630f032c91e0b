/*
 * Gives the models that forecast one series their forecast settings, the checks around a
 * calculation, and the writing of results into output series. PrepareCalculation makes sure output
 * 0 exists. PrepareUpdate then copies the unit, step, forecast length and confidence from the
 * statistical model behind the input's source, and clears the output. WriteForecasts dates
 * forecasts with ForecastDates on the input's calendar grid, and WriteFitted dates fitted values
 * by the input's last observations. Progress lines go into the last-error text, and the After
 * steps clear it. Save and Load keep the four settings in named files, and Load refuses a record
 * whose values are out of range.
 */
#include "engine/model/KStatModel.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/store/KFolder.h"
#include "engine/store/KFolderStore.h"
#include "engine/util/EngineValues.h"
#include "libs/kutil/KUtil.h"

// Example: a mirror of a source returns the source after one hop. Null comes back for a null
// series, or when 1000 hops still find a reference.
KChannel* EndSeries(KChannel* series) {
  // Mirrors point at a source directly; the bound only keeps a damaged file from looping.
  for (int hops = 0; series && hops < 1000; ++hops) {
    KChannel* next = series->GetReference();
    if (!next) return series;
    series = next;
  }
  return nullptr;
}

std::string TimeStepWording(int unit, int step) {
  auto counted = [](int number, const char* one, const char* many) {
    return std::to_string(static_cast<unsigned>(number)) + " " + (number == 1 ? one : many);
  };
  switch (unit) {
    case KStatModel::kDays:
      if (step == 1) return "1 day";
      // The step >= 7 test keeps a step of 0 from reading "0 weeks"; it gives "0 days". A step of
      // 14 gives "2 weeks", and 10 gives "10 days".
      if (step >= 7 && step % 7 == 0) return counted(step / 7, "week", "weeks");
      return std::to_string(static_cast<unsigned>(step)) + " days";
    case KStatModel::kMonths:
      if (step == 1) return "1 month";
      // Example: 6 months gives "2 quarters", 2 months gives "2 months".
      if (step >= 3 && step % 3 == 0) return counted(step / 3, "quarter", "quarters");
      return std::to_string(static_cast<unsigned>(step)) + " months";
    case KStatModel::kYears:
      if (step == 1) return "1 year";
      return std::to_string(static_cast<unsigned>(step)) + " years";
    case KStatModel::kOtherUnit:
      return std::to_string(static_cast<unsigned>(step)) + " unknown";
    default:
      return "unknown";
  }
}

const char* KStatModel::TimeStepText() const {
  // Callers must copy the text before TimeStepText is called again.
  static std::string text;  // engine-wide, replaced by the next call (UI thread only)
  text = TimeStepWording(m_timeUnit, m_timeStep);
  return text.c_str();
}

void KStatModel::SetProgressText(const char* format, const char* seriesName) const {
  if (!seriesName) return;
  const char* title = Title() ? Title() : "";
  // The first call only measures; the buffer gets one more byte for the terminator. The format
  // takes the model title first and the series name second.
  int length = std::snprintf(nullptr, 0, format, title, seriesName);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  std::snprintf(text.data(), text.size(), format, title, seriesName);
  SetLastErrorText(text.c_str());
}

bool KStatModel::PrepareCalculation() {
  KChannel* input = GetInput(0);
  if (!input) return false;
  SetProgressText("Calculating %s for \"%s\"", input->GetName());
  if (!GetOutput(0)) {
    auto* output = new KChannel();
    if (!InsertOutput(output, 0)) {
      // The insert did not take ownership, so the new series is deleted here.
      delete output;
      return false;
    }
  }
  return PrepareUpdate();
}

bool KStatModel::PrepareUpdate() {
  KChannel* input = GetInput(0);
  // Only one reference hop is followed here, unlike InputConfidence, which follows the whole
  // chain.
  KChannel* source = input ? input->GetReference() : nullptr;
  if (!source) return false;
  SetProgressText("Calculating %s for \"%s\"", source->GetName());
  int count = source->NumObservations();
  if (count < MinObservations() || count > MaxObservations()) return false;
  // The source must be forecast by a statistical model, whose four settings this model then takes
  // over.
  auto* sourceModel = dynamic_cast<KStatModel*>(source->GetForecastsModel());
  if (!sourceModel) return false;
  m_timeUnit = sourceModel->m_timeUnit;
  m_timeStep = sourceModel->m_timeStep;
  m_foreLen = sourceModel->m_foreLen;
  m_confidence = sourceModel->m_confidence;
  KChannel* output = GetOutput(0);
  if (!output) return false;
  // Output 0 takes the input's name, and its old values are cleared before the new fit writes
  // them.
  output->SetName(input->GetName());
  output->ClearValues();
  return true;
}

bool KStatModel::AfterCalculation() {
  // Clears the progress line that the prepare steps left in the last-error text.
  SetLastErrorText(nullptr);
  return KBaseModel::AfterCalculation();
}

bool KStatModel::AfterUpdate() {
  SetLastErrorText(nullptr);
  return KBaseModel::AfterUpdate();
}

bool KStatModel::SetForeLen(int length) {
  if (length < 1 || length > kMaxForecastLength) return false;
  m_foreLen = length;
  m_modified = true;
  // Only the forecasts depend on the length, so the fitted points stay.
  if (KChannel* output = GetOutput(0)) output->ClearForecasts();
  return true;
}

bool KStatModel::SetConfidence(double confidence) {
  // Written as a negated range, so NaN is refused as well.
  if (!(confidence >= 0.5 && confidence <= 0.99)) return false;
  m_confidence = confidence;
  m_modified = true;
  // The limits of every point depend on the confidence, so all points go.
  if (KChannel* output = GetOutput(0)) output->ClearValues();
  return true;
}

bool KStatModel::SetTimeStep(int step) {
  m_timeStep = step;
  RemoveAllModels();
  if (KChannel* output = GetOutput(0)) output->ClearValues();
  return true;
}

bool KStatModel::SetTimeUnit(int unit) {
  // Example: 7 maps to kNoUnit.
  m_timeUnit = (unit >= kNoUnit && unit <= kOtherUnit) ? unit : kNoUnit;
  RemoveAllModels();
  if (KChannel* output = GetOutput(0)) output->ClearValues();
  return true;
}

int KStatModel::MinObservations() const { return 0; }

int KStatModel::MaxObservations() const { return NoLimit(); }

int KStatModel::Residuals(std::vector<double>& residuals) const {
  KChannel* input = GetInput(0);
  KChannel* output = GetOutput(0);
  if (!input || !output) return 0;
  int p = input->NumObservations();
  int q = output->NumObservations();
  int n = std::min(p, q);
  if (n <= 0) return 0;
  residuals.resize(static_cast<size_t>(n));
  // Aligns the tails. With p = 10 and q = 8, n = 8, and residual k pairs output value k with input
  // value 2 + k.
  for (int k = 0; k < n; ++k) residuals[k] = output->GetValue(q - n + k) - input->GetValue(p - n + k);
  return n;
}

int KStatModel::ForecastDates(int inputIndex, std::vector<double>& dates) const {
  dates.clear();
  KChannel* input = GetInput(inputIndex);
  if (!input) return 0;
  double date = input->LastDate();
  // Each date steps from the one before by the unit and step: monthly, step 1, from a last date in
  // June gives July, August and so on.
  for (int i = 0; i < m_foreLen; ++i) {
    date = NextDate(date, m_timeUnit, m_timeStep);
    dates.push_back(date);
  }
  return static_cast<int>(dates.size());
}

bool KStatModel::WriteForecasts(int index, const double* values, const double* lower, const double* upper, int count) {
  KChannel* output = GetOutput(index);
  if (!output || count < 1) return false;
  // Set before ForecastDates, which makes exactly m_foreLen dates, so the count check below
  // compares like with like. The new length stays even if writing fails.
  m_foreLen = count;
  std::vector<double> dates;
  if (ForecastDates(index, dates) != count) return false;
  return output->SetForecasts(dates.data(), values, lower, upper, count);
}

bool KStatModel::WriteFitted(int index, const double* values, const double* lower, const double* upper, int count) {
  KChannel* input = GetInput(index);
  KChannel* output = GetOutput(index);
  if (!input || !output) return false;
  int n = input->NumObservations();
  // More fitted values than observations would be dated before the first observation.
  if (count < 0 || count > n) return false;
  for (int i = 0; i < count; ++i) {
    // The date comes from the input's observation, placed with zero fields; SetPoint then writes
    // the fields by position i.
    output->InsertPoint(input->GetDate(n - count + i), 0.0, 0.0, 0.0);
    output->SetPoint(i, values[i], lower[i], upper[i]);
  }
  return true;
}

double KStatModel::InputConfidence() const {
  KChannel* input = GetInput(0);
  if (!input) return 0.0;
  KChannel* source = EndSeries(input);
  auto* model = dynamic_cast<KStatModel*>(source ? source->GetForecastsModel() : nullptr);
  // Read live from that model, so a later change of its confidence shows up here.
  return model ? model->m_confidence : 1.0;
}

void KStatModel::SaveStatFields(KFolder* folder) const {
  folder->GetFile("TimeUnit")->WriteInt(m_timeUnit);
  folder->GetFile("TimeStep")->WriteInt(m_timeStep);
  folder->GetFile("ForeLen")->WriteInt(m_foreLen);
  folder->GetFile("Confidence")->WriteDouble(m_confidence);
}

bool KStatModel::Save(KFolder* folder) {
  // If the base save fails, the progress line stays as the last-error text.
  SetProgressText("Saving %s for \"%s\"", InputName());
  if (!KBaseModel::Save(folder)) return false;
  SaveStatFields(folder);
  SetLastErrorText(nullptr);
  return true;
}

bool KStatModel::Load(KFolder* folder) {
  SetProgressText("Loading %s for \"%s\"", InputName());
  if (!KBaseModel::Load(folder)) return false;
  m_timeUnit = folder->GetFile("TimeUnit")->ReadInt();
  m_timeStep = folder->GetFile("TimeStep")->ReadInt();
  m_foreLen = folder->GetFile("ForeLen")->ReadInt();
  m_confidence = folder->GetFile("Confidence")->ReadDouble();
  // Checked in this order, and the first setting out of range refuses the record. Confidence is
  // accepted anywhere strictly between 0 and 1, a wider range than SetConfidence allows.
  if (m_foreLen < 1 || m_foreLen > kMaxForecastLength) return RefuseRecord(folder, "a forecast length");
  if (!(m_confidence > 0 && m_confidence < 1)) return RefuseRecord(folder, "a confidence");
  if (m_timeUnit < kNoUnit || m_timeUnit > kOtherUnit) return RefuseRecord(folder, "a time unit");
  // A step of 0 stands for one not detected yet.
  if (m_timeStep < 0) return RefuseRecord(folder, "a time step");
  return true;
}

bool KStatModel::RefuseRecord(const KFolder* folder, const char* setting) const {
  const std::string line =
      std::string("load - ERROR: record ") + folder->GetName() + " holds " + setting + " out of range";
  WriteObjectLog(nullptr, Title(), line.c_str());
  SetLastErrorText(line.c_str());
  // Returns false so callers can return its result directly.
  return false;
}
