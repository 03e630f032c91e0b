/*
 * Implements the output stage. Each KMOutputModel keeps, by id, the chain of models that forecast
 * one user series; it copies the last model's output into its own output and copies the forecasts
 * back onto the user series. CollectChain rebuilds the id list on every calculation: first the
 * forecasts model of the input's end series, then the contributing models of the middle stages.
 * Calculate and Update catch every exception, log it and leave the model unfitted. Ids are looked
 * up through FindModel on each access.
 */
#include "engine/models/KMOutputModel.h"

#include <cinttypes>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include <cstring>

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/html/PageText.h"
#include "engine/models/ModelClasses.h"
#include "engine/store/KFolder.h"

namespace {
// Matches by id, so two channel objects for the same series compare equal; a null channel never
// matches.
bool SameSeries(KChannel* a, KChannel* b) { return a && b && a->GetId() == b->GetId(); }

// Logs an exception that escaped a step of the model: its text when it has one.
void LogException(const KBaseModel& model, std::exception_ptr error) {
  // Rethrowing the exception is how its type is tested here, so that the text of a std::exception
  // can be logged.
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    WriteObjectLog(model.InputName(), model.Title(), e.what());
  } catch (...) {
    WriteObjectLog(model.InputName(), model.Title(), "UNKNOWN ERROR");
  }
}
}  // namespace

bool KMOutputModels::Save(KFolder* folder) { return BeginSave(folder, "KMOutputModels") && KMultiModel::Save(folder); }

KBaseModel* KMOutputModels::CreateModel(int index) {
  auto model = std::make_unique<KMOutputModel>();
  if (!InsertModel(model.get(), index)) return nullptr;
  return model.release();
}

KBaseModel* KMOutputModel::GetModel(int index) const {
  if (index < 0 || index >= NumModels()) return nullptr;
  // Returns whatever FindModel finds for the stored id.
  return FindModel(m_referencedModels[index]);
}

int KMOutputModel::NumModels() const { return static_cast<int>(m_referencedModels.size()); }

KBaseModel* KMOutputModel::InsertModel(KBaseModel* model, int index) {
  // Id 0 is refused, so every stored id is nonzero; an index equal to NumModels appends the model.
  if (!model || model->GetId() == 0 || index < 0 || index > NumModels()) return nullptr;
  m_referencedModels.insert(m_referencedModels.begin() + index, model->GetId());
  m_modified = true;
  return model;
}

bool KMOutputModel::RemoveModel(int index) {
  if (index < 0 || index >= NumModels()) return false;
  m_referencedModels.erase(m_referencedModels.begin() + index);
  m_modified = true;
  return true;
}

void KMOutputModel::RemoveAllModels() {
  m_referencedModels.clear();
  m_modified = true;
}

void KMOutputModel::CollectChain() {
  RemoveAllModels();
  KChannel* series = EndSeries(GetInput(0));
  // The first entry is the model that produced the input's end series.
  KBaseModel* first = series ? series->GetForecastsModel() : nullptr;
  if (!first) return;
  InsertModel(first, 0);

  // The stages between the time-step container and the output container of the top model,
  // from the last to the first: each contributing model goes in at position 1, so the trend
  // models end up before the regression models.
  KBaseModel* parent = GetParent();
  KBaseModel* top = parent ? parent->GetParent() : nullptr;
  if (!top) return;
  // Stages run from NumModels()-2 down to 2. With five stages (inputs, time steps, trends,
  // regressions, outputs), regressions at 3 are inserted at position 1 first, and then trends at 2
  // push them back, giving first, trends, regressions.
  for (int stage = top->NumModels() - 2; stage >= 2; --stage) {
    KBaseModel* container = top->GetModel(stage);
    for (int b = 0; container && b < container->NumModels(); ++b) {
      KBaseModel* model = container->GetModel(b);
      // The first model without an output ends the scan of its whole container, not only that
      // model.
      if (!model || !model->GetOutput(0)) break;
      KBaseModel* walker = model;
      // Bounded: every step moves one model up a well-formed tree.
      for (int hops = 0; walker && hops < 1000; ++hops) {
        KChannel* end = EndSeries(walker->GetInput(0));
        if (!end) break;
        // A model contributes when its input chain leads back to this series; it is inserted once,
        // and then the walk stops.
        if (SameSeries(end, series)) {
          InsertModel(model, 1);
          break;
        }
        KBaseModel* next = end->GetForecastsModel();
        // A series with no producer, or one produced by the current model itself, ends the walk.
        if (!next || next == walker) break;
        walker = next;
        // When the next model reads the same series it produced, a further step could not move on,
        // so the walk stops.
        if (SameSeries(walker->GetInput(0), end)) break;
      }
    }
  }
}

void KMOutputModel::Calculate() {
  // A fitted model is not recalculated here; Update refreshes it.
  if (IsFitted()) return;
  m_fitted = false;
  try {
    if (!PrepareCalculation()) return;
    CollectChain();
    // Without a chain there is nothing to forward, and the model stays unfitted.
    if (NumModels() == 0) return;
    if (!GetOutput(0)) {
      auto created = std::make_unique<KChannel>();
      if (!InsertOutput(created.get(), 0)) return;
      created.release();
    }
    // AfterCalculation runs only when every update step succeeds.
    if (UpdateSteps()) AfterCalculation();
  } catch (...) {
    m_fitted = false;
    LogException(*this, std::current_exception());
  }
}

bool KMOutputModel::UpdateSteps() {
  if (!KStatModel::PrepareUpdate()) return false;
  KBaseModel* last = GetModel(NumModels() - 1);
  KChannel* output = GetOutput(0);
  KChannel* result = last ? last->GetOutput(0) : nullptr;
  if (!output || !result) return false;
  // This model's output becomes a copy of the last chain model's output.
  output->Assign(*result);

  KBaseModel* first = GetModel(0);
  KChannel* userSeries = first ? EndSeries(first->GetInput(0)) : nullptr;
  // The producer of the user series is its input model, and that model's output is the series the
  // user sees, which receives the forecasts.
  auto* inputModel = dynamic_cast<KStatModel*>(userSeries ? userSeries->GetForecastsModel() : nullptr);
  KChannel* target = inputModel ? inputModel->GetOutput(0) : nullptr;
  if (!target) return false;
  // The old forecasts are cleared first, so a shorter new forecast leaves no stale points behind.
  target->ClearForecasts();
  for (int i = 0; i < output->NumForecasts(); ++i)
    target->AddForecast(output->GetForecastDate(i), output->GetForecastValue(i), output->GetForecastLowerLimit(i),
                        output->GetForecastUpperLimit(i));
  // The grid held by this model goes back to the input model as the series' own settings.
  inputModel->SetTimeStep(m_timeStep);
  inputModel->SetTimeUnit(m_timeUnit);
  return AfterUpdate();
}

bool KMOutputModel::Update() {
  bool ok = false;
  try {
    ok = UpdateSteps();
  } catch (...) {
    LogException(*this, std::current_exception());
  }
  // A failed or throwing update leaves the model unfitted, so the next Calculate runs in full.
  if (!ok) m_fitted = false;
  return ok;
}

bool KMOutputModel::Save(KFolder* folder) {
  if (!BeginSave(folder, "KMOutputModel")) return false;
  // Writes the base and stat fields itself instead of calling KStatModel::Save, then adds the id
  // list.
  SaveBaseFields(folder, false);
  SaveStatFields(folder);
  WriteIdList(folder, "ReferencedModels", m_referencedModels);
  SetLastErrorText(nullptr);
  return true;
}

bool KMOutputModel::Load(KFolder* folder) {
  if (!KStatModel::Load(folder)) return false;
  std::vector<uint64_t> ids;
  if (!ReadIdList(folder, "ReferencedModels", ids)) return false;
  m_referencedModels.clear();
  for (uint64_t id : ids)
    if (FindModel(id)) m_referencedModels.push_back(id);
  // The filtered list does not count as a change.
  m_modified = false;
  return true;
}

void KMOutputModel::SetModified(bool modified) {
  // Every input and output series gets the same changed flag as the model.
  for (int i = 0; i < NumInputs(); ++i)
    if (KChannel* series = GetInput(i)) series->SetChanged(modified);
  for (int i = 0; i < NumOutputs(); ++i)
    if (KChannel* series = GetOutput(i)) series->SetChanged(modified);
  m_modified = modified;
}

void KMOutputModel::Dump() const {
  const std::string line(55, '~');
  std::printf("%s\n", Title());
  std::printf("Object ID: %" PRIi64 " \n", static_cast<int64_t>(GetId()));
  std::printf("%s\n", std::string(55, '*').c_str());
  DumpSeries();
  if (!m_referencedModels.empty()) {
    std::printf("Составляющие модели\n");
    for (uint64_t id : m_referencedModels) std::printf("SubModelID  %" PRIi64 " \n", static_cast<int64_t>(id));
  }
  std::printf("%s\n%s\n", Title(), line.c_str());
}

NV_REGISTER_MODEL_CLASS(KMOutputModels)
NV_REGISTER_MODEL_CLASS(KMOutputModel)

bool KMOutputModel::DescriptionPage(std::string& page) {
  if (!IsFitted()) return KStatModel::DescriptionPage(page);
  if (!LoadPage(page, "output_model_descript.html")) return false;
  std::string list;
  for (int i = 0; i < NumModels(); ++i) {
    const KBaseModel* model = GetModel(i);
    if (model) list += "<li>" + MakeModelAnchor(model->Title() ? model->Title() : "", model->GetId(), 3) + "</li>\n";
  }
  ReplacePlaceholder(page, "<%forecast_models%>", list);
  return true;
}

// Each chain model adds 2600 to the base buffer size.
int KMOutputModel::PageBufferSize(int view) const { return KStatModel::PageBufferSize(view) + 2600 * NumModels(); }

void KMOutputModel::FillPageLinks(std::string& page) const {
  if (InShellChain()) {
    const KBaseModel* top = GetParent()->GetParent();
    const KBaseModel* up = this;
    // Up is the forecasts model of the first shell input named like this model's input; with no
    // match, up stays this model.
    for (int i = 0; i < top->NumInputs() && up == this; ++i) {
      const KChannel* series = top->GetInput(i);
      if (series && series->GetName() && std::strcmp(series->GetName(), GetInput(0)->GetName()) == 0 &&
          series->GetForecastsModel())
        up = series->GetForecastsModel();
    }
    ReplacePlaceholder(page, "<%link_up%>", MakeModelLink(up->GetId(), 0));
    // Down leads to the first chain model, or back to this model's page when the chain is empty or
    // its first model cannot be found.
    const KBaseModel* down = NumModels() > 0 && GetModel(0) ? GetModel(0) : this;
    ReplacePlaceholder(page, "<%link_down%>", MakeModelLink(down->GetId(), 0));
  }
  KStatModel::FillPageLinks(page);
}
