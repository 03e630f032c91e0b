/*
 * Implements the time-step stage: a container that creates one KMFitTimeStep per series, and the
 * model that detects a calendar grid from the observation dates and rebuilds its output as the
 * input resampled onto that grid. PrepareUpdate copies the forecast length and confidence from the
 * model behind the input series. Forecast fits first when no grid is set, and when resampling
 * fails it detects the grid again once. Only the detection flag is stored by this class's own Save
 * and Load.
 */
#include "engine/models/KMFitTimeStep.h"

#include <memory>
#include <vector>

#include "engine/core/KChannel.h"
#include "engine/html/PageText.h"
#include "engine/models/ModelClasses.h"
#include "engine/models/Resample.h"
#include "engine/models/TimeGrid.h"
#include "engine/store/KFolder.h"
#include "libs/kutil/KUtil.h"

bool KMFitTimeSteps::Save(KFolder* folder) { return BeginSave(folder, "KMFitTimeSteps") && KMultiModel::Save(folder); }

// The container takes the model only when InsertModel accepts it; on failure the unique_ptr
// deletes it.
KBaseModel* KMFitTimeSteps::CreateModel(int index) {
  auto model = std::make_unique<KMFitTimeStep>();
  if (!InsertModel(model.get(), index)) return nullptr;
  return model.release();
}

bool KMFitTimeStep::Fit() {
  // With detection off the stored grid stays; a missing series also keeps it and still counts as a
  // successful fit.
  if (!m_autoDetect) return true;
  KChannel* series = EndSeries(GetInput(0));
  if (!series) return true;
  int count = series->NumObservations();
  std::vector<double> dates;
  for (int i = 0; i < count; ++i) dates.push_back(series->GetDate(i));
  // When DetectTimeGrid finds no grid, the unit and step stay as they were.
  if (auto grid = DetectTimeGrid(dates.data(), count)) {
    m_timeUnit = grid->unit;
    m_timeStep = grid->step;
  }
  return true;
}

bool KMFitTimeStep::PrepareUpdate() {
  KChannel* series = EndSeries(GetInput(0));
  if (!series) return false;
  int count = series->NumObservations();
  // Outside the model's observation range the update fails before any setting is copied.
  if (count < MinObservations() || count > MaxObservations()) return false;
  // The settings are read from the source series' forecasts model, which must therefore be a
  // KStatModel.
  auto* model = dynamic_cast<KStatModel*>(series->GetForecastsModel());
  if (!model) return false;
  m_foreLen = model->GetForeLen();
  m_confidence = model->GetConfidence();
  KChannel* output = GetOutput(0);
  if (!output) return false;
  // The output takes the name of the source series.
  output->SetName(series->GetName());
  return true;
}

bool KMFitTimeStep::Forecast() {
  KChannel* input = EndSeries(GetInput(0));
  KChannel* output = EndSeries(GetOutput(0));
  if (!input || !output) return false;
  // A zero unit or step means there is no grid yet; Fit can supply one only while auto-detection
  // is on.
  if (m_timeUnit == 0 || m_timeStep == 0) Fit();
  if ((m_timeUnit == 0 || m_timeStep == 0) && input->NumObservations() < 2) {
    // One observation shows no step and none was stored: the shortest step of the detection table
    // gives it a grid, so that it still gets its constant forecast.
    m_timeUnit = kUnitDay;
    m_timeStep = 1;
  }

  std::vector<SeriesPoint> points;
  for (int i = 0; i < input->NumObservations(); ++i)
    points.push_back({input->GetDate(i), input->GetValue(i), input->GetLowerLimit(i), input->GetUpperLimit(i)});
  // At most two attempts: first the current grid, then one detected after auto-detection is
  // switched on.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Rebuilt from the first observation: a kept prefix would miss later observations of its
    // last period and would survive a change of grid.
    output->ClearValues();
    if (auto resampled = ResampleOntoGrid(points, {m_timeUnit, m_timeStep})) {
      for (const SeriesPoint& p : *resampled) output->InsertPoint(p.date, p.value, p.lower, p.upper);
      return true;
    }
    // Turning detection on lets Fit replace a grid that was set by hand, and the flag stays on
    // afterwards.
    m_autoDetect = true;
    Fit();
  }
  return false;
}

bool KMFitTimeStep::Save(KFolder* folder) {
  if (!BeginSave(folder, "KMFitTimeStep")) return false;
  folder->GetFile("FitTimeParams")->WriteBool(m_autoDetect);
  return KStatModel::Save(folder);
}

bool KMFitTimeStep::Load(KFolder* folder) {
  if (!KStatModel::Load(folder)) return false;
  m_autoDetect = folder->GetFile("FitTimeParams")->ReadBool();
  return true;
}

NV_REGISTER_MODEL_CLASS(KMFitTimeSteps)
NV_REGISTER_MODEL_CLASS(KMFitTimeStep)

bool KMFitTimeStep::DescriptionPage(std::string& page) {
  if (!IsFitted()) return KStatModel::DescriptionPage(page);
  return LoadPage(page, "time_step_descript.html");
}
