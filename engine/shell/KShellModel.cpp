/*
 * Builds and runs a shell model whose series pass through chains of mirror channels: the input
 * container, the time-step container, the models calculation inserts, and the output container.
 * The constructor lays out three containers. Calculation keeps the first two and the last, and
 * rebuilds trend removal and regression models between them. InsertInput builds a whole chain and,
 * through recorded undo steps, takes it apart again when any link fails. SaveFile and LoadFile
 * work through the folder store: a header record holds the name map and the shell's id. A save
 * commits only after every record is written, and a failure aborts it and marks live objects
 * modified.
 */
#include "engine/shell/KShellModel.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/model/KStatModel.h"
#include "engine/models/KMBestRegressions.h"
#include "engine/models/KMFitTimeStep.h"
#include "engine/models/KMInputModel.h"
#include "engine/models/KMOutputModel.h"
#include "engine/models/KMRemoveTrends.h"
#include "engine/models/ModelClasses.h"
#include "engine/shell/ShellTreeCheck.h"
#include "engine/store/KFolder.h"
#include "engine/store/KFolderStore.h"
#include "engine/store/RecordLinks.h"
#include "libs/kutil/KUtil.h"

NV_REGISTER_MODEL_CLASS(KShellModel)

namespace {

// The caller takes ownership of the new channel, which refers to source.
KChannel* MirrorOf(KChannel* source) {
  auto* mirror = new KChannel();
  mirror->SetReference(source);
  return mirror;
}

// Inserts a new mirror of source as input index of model and records how to take it out again; the
// mirror, or null. The base operations: the shell's own ones add and delete whole chains.
KChannel* InsertMirror(KBaseModel* model, KChannel* source, int index, std::vector<std::function<void()>>& undo) {
  std::unique_ptr<KChannel> mirror(MirrorOf(source));
  // The id is taken before ownership passes, because the undo step finds the mirror by id: its
  // position may shift as later inserts happen.
  const uint64_t id = mirror->GetId();
  KChannel* inserted = model->KBaseModel::InsertInput(mirror.get(), index);
  if (!inserted) return nullptr;
  // Released only once the container has accepted it; otherwise unique_ptr deletes it.
  mirror.release();
  undo.push_back([=] {
    for (int i = 0; i < model->NumInputs(); ++i) {
      if (KChannel* input = model->GetInput(i); input && input->GetId() == id) {
        model->KBaseModel::RemoveInput(i);
        return;
      }
    }
  });
  return inserted;
}

// Removes the first model with that id and does nothing when none has it.
void RemoveModelWithId(KBaseModel* container, uint64_t id) {
  for (int i = 0; i < container->NumModels(); ++i) {
    if (KBaseModel* model = container->GetModel(i); model && model->GetId() == id) {
      container->RemoveModel(i);
      return;
    }
  }
}

// True when an input of model mirrors the source of series.
bool MirrorsSourceOf(KBaseModel* model, KChannel* series) {
  KChannel* source = EndSeries(series);
  // A series without an end source never counts as mirrored.
  for (int i = 0; source && i < model->NumInputs(); ++i)
    if (EndSeries(model->GetInput(i)) == source) return true;
  return false;
}

// Every output of from gets a mirror as the input of the same position in to, unless to mirrors it
// already: series imported into a model that holds series must not double the chains there.
void MirrorOutputs(KBaseModel* from, KBaseModel* to) {
  for (int i = 0; i < from->NumOutputs(); ++i) {
    KChannel* output = from->GetOutput(i);
    // The position is clamped: with 2 inputs in to, output 5 is appended at 2.
    if (!MirrorsSourceOf(to, output)) to->InsertInput(MirrorOf(output), std::min(i, to->NumInputs()));
  }
}

// Opens path unless it names the open file; false when neither is usable. Only an existing file with
// content is opened: the store would write a new model file into a missing or empty one.
bool OpenFile(const char* path) {
  KFolderStore* store = GetFolderStore();
  // A null path or the open path reuses the store, and the result is whether a file is open.
  if (!path || store->IsOpenAt(path)) return store->IsOpen();
  std::error_code error;
  // The error_code overloads report a missing or unreadable path as false instead of throwing.
  if (!std::filesystem::is_regular_file(path, error)) return false;
  const auto size = std::filesystem::file_size(path, error);
  return !error && size > 0 && store->Open(path);
}

// The store's reason of a failed save goes to the log and becomes the last-error text, which the
// programs show. False.
bool ReportSaveError() {
  const std::string& reason = GetFolderStore()->SaveError();
  if (!reason.empty()) {
    WriteLog(reason.c_str());
    SetLastErrorText(reason.c_str());
  }
  // Always false, so callers can return its result directly; an empty reason logs nothing.
  return false;
}

// A save that did not commit may have cleared flags of records that never reached the file.
bool SaveFailed() {
  // The abort comes first, and then every live object is marked modified so the next save writes
  // it again.
  GetFolderStore()->AbortSave();
  MarkLiveObjectsModified();
  return ReportSaveError();
}

}  // namespace

KShellModel::KShellModel() {
  // Containers inserted at 0, 1 and 2; RunPipeline later adds models before the last one.
  ClearAll();
  InsertModel(new KMInputModels(), 0);
  InsertModel(new KMFitTimeSteps(), 1);
  InsertModel(new KMOutputModels(), 2);
}

void KShellModel::SetName(const char* name) {
  if (name)
    m_name = name;
  else
    m_name.reset();
  // Marks the model modified even for a null or unchanged name; Load resets the flag after calling
  // this.
  m_modified = true;
}

bool KShellModel::Recalculate(KBaseModel* container) {
  // Clearing the fitted flags forces Calculate to recompute rather than keep earlier results.
  container->SetFittedAll(false);
  container->Calculate();
  return container->IsFitted();
}

KChannel* KShellModel::InsertInput(KChannel* series, int index) {
  // index may equal NumInputs, which appends.
  if (!series || index < 0 || index > NumInputs()) return nullptr;
  std::vector<std::function<void()>> undo;
  KChannel* mirror = BuildChain(*series, index, undo);
  if (!mirror) {
    // A chain that could not be completed leaves nothing behind: its parts go, newest first, and
    // the containers drop what served only them.
    for (auto step = undo.rbegin(); step != undo.rend(); ++step) (*step)();
    for (KBaseModel* container : {InputContainer(), TimeStepContainer(), OutputContainer()})
      if (container) container->PrepareCalculation();
    return nullptr;
  }
  WriteObjectLog(mirror->GetName(), GetName(), "ADDED");
  AfterCalculation();
  return mirror;
}

KChannel* KShellModel::BuildChain(const KChannel& series, int index, std::vector<std::function<void()>>& undo) {
  KBaseModel* inputs = InputContainer();
  KBaseModel* steps = TimeStepContainer();
  KBaseModel* outputs = OutputContainer();
  if (!inputs || !steps || !outputs) return nullptr;

  // data is a copy of series that the input model holds as its output; every mirror in the chain
  // refers to it.
  auto* data = new KChannel(series);
  data->SetName(series.GetName());
  auto* inputModel = new KMInputModel();
  inputModel->InsertInput(MirrorOf(data), 0);
  inputModel->InsertOutput(data, 0);
  const uint64_t inputModelId = inputModel->GetId();
  if (!inputs->InsertModel(inputModel, index)) {
    // Deleted here because no undo step covers the input model yet.
    delete inputModel;
    return nullptr;
  }
  undo.push_back([=] { RemoveModelWithId(inputs, inputModelId); });
  if (!InsertMirror(inputs, data, index, undo)) return nullptr;
  inputs->Calculate();
  // The input container must be fitted before its outputs are searched for data.
  if (!inputs->IsFitted()) return nullptr;
  KChannel* mirror = InsertMirror(this, data, index, undo);
  if (!mirror) return nullptr;

  int i = 0;
  while (i < inputs->NumOutputs() && !(inputs->GetOutput(i) && inputs->GetOutput(i)->GetReference() == data)) ++i;
  if (i == inputs->NumOutputs() || !InsertMirror(steps, data, i, undo)) return nullptr;
  steps->Calculate();
  if (!steps->IsFitted()) return nullptr;

  KChannel* stepped = nullptr;
  int j = 0;
  for (; j < steps->NumOutputs(); ++j) {
    KChannel* candidate = steps->GetOutput(j) ? steps->GetOutput(j)->GetReference() : nullptr;
    KBaseModel* model = candidate ? candidate->GetForecastsModel() : nullptr;
    KChannel* input = model ? model->GetInput(0) : nullptr;
    // The time-step output is matched through its forecasts model's first input, and stepped is
    // the channel it refers to.
    if (input && input->GetReference() == data) {
      stepped = candidate;
      break;
    }
  }
  if (!stepped || !InsertMirror(outputs, stepped, j, undo)) return nullptr;
  outputs->Calculate();
  // Returns the shell's own mirror, not the output container's.
  return outputs->IsFitted() ? mirror : nullptr;
}

KChannel* KShellModel::AddSeries() {
  char name[64];
  // The counter advances even when the insertion fails, and snprintf truncates names to 63
  // characters.
  std::snprintf(name, sizeof name, "%s %d", "Series", m_seriesCounter++);
  KChannel temporary;
  temporary.SetName(name);
  const double first = ExactDate(32000.0, kUnitYear, 1);
  // Two points of value 0, one year apart.
  temporary.InsertPoint(first, 0, 0, 0);
  temporary.InsertPoint(NextDate(first, kUnitYear, 1), 0, 0, 0);
  return InsertInput(&temporary, NumInputs());
}

KChannel* KShellModel::AddNamedSeries(const char* name) {
  KChannel temporary;
  temporary.SetName(name);
  return InsertInput(&temporary, NumInputs());
}

bool KShellModel::SetSeriesNames(const char* text) {
  if (!text) return false;
  KBaseModel* inputs = InputContainer();
  std::istringstream lines(text);
  std::string name;
  int k = 0;
  while (std::getline(lines, name)) {
    // Blank lines are skipped, and k counts only names, so name number k goes to position k in all
    // three places.
    if (name.empty()) continue;
    auto* data = new KChannel();
    data->SetName(name.c_str());
    auto* inputModel = new KMInputModel();
    inputModel->InsertInput(MirrorOf(data), 0);
    inputModel->InsertOutput(data, 0);
    inputs->InsertInput(MirrorOf(data), k);
    inputs->InsertModel(inputModel, k);
    KBaseModel::InsertInput(MirrorOf(data), k);
    ++k;
  }
  inputs->Calculate();
  // Returns at the first container left unfitted, and the series already added stay.
  if (!inputs->IsFitted()) return false;
  // MirrorOutputs skips sources already mirrored, so the time-step and output containers gain only
  // the new chains.
  MirrorOutputs(inputs, TimeStepContainer());
  TimeStepContainer()->Calculate();
  if (!TimeStepContainer()->IsFitted()) return false;
  MirrorOutputs(TimeStepContainer(), OutputContainer());
  OutputContainer()->Calculate();
  if (!OutputContainer()->IsFitted()) return false;
  return AfterCalculation();
}

bool KShellModel::RemoveInput(int index) {
  KChannel* series = GetInput(index);
  if (!series) return false;
  WriteObjectLog(series->GetName(), GetName(), "DELETED");
  KBaseModel::RemoveInput(index);
  InputContainer()->RemoveInput(index);
  InputContainer()->Calculate();
  TimeStepContainer()->Calculate();
  // The models between the time steps and the output container are only prepared; the output
  // container is recalculated.
  for (int position = 2; position < NumModels() - 1; ++position) GetModel(position)->PrepareCalculation();
  OutputContainer()->Calculate();
  AfterCalculation();
  return true;
}

void KShellModel::Calculate() {
  try {
    RunPipeline();
  } catch (const char* text) {
    WriteObjectLog(GetName(), nullptr, text);
  } catch (...) {
    WriteObjectLog(GetName(), nullptr, "UNKNOWN ERROR DURING SHELL CALCULATION");
  }
}

void KShellModel::RunPipeline() {
  WriteLog("CALCULATION STARTED");
  // Removing from the highest position down keeps the remaining positions valid.
  for (int position = NumModels() - 2; position >= 2; --position) RemoveModel(position);
  if (!Recalculate(InputContainer()) || !Recalculate(TimeStepContainer())) return;

  auto* trends = new KMRemoveTrends();
  // Inserted just before the output container.
  InsertModel(trends, NumModels() - 1);
  MirrorOutputs(TimeStepContainer(), trends);
  if (!Recalculate(trends)) return;

  SetFitted(true);
  auto* regressions = new KMBestRegressions();
  InsertModel(regressions, NumModels() - 1);
  MirrorOutputs(trends, regressions);
  if (!Recalculate(regressions)) return;
  SetFittedAll(true);
  // Without regression outputs, the regressions model, then at NumModels() - 2, is dropped again.
  if (regressions->NumOutputs() == 0) {
    RemoveModel(NumModels() - 2);
    SetFitted(true);
  }
  if (!Recalculate(OutputContainer())) return;
  AfterCalculation();
  Forecast();
  // A series without a forecast leaves the model unfitted and skips the end log line.
  if (!EverySeriesHasForecast()) {
    SetFitted(false);
    return;
  }
  WriteLog("CALCULATION ENDED - OK \n\n");
}

bool KShellModel::EverySeriesHasForecast() const {
  std::set<std::string> forecast;
  for (int i = 0; i < NumOutputs(); ++i)
    if (const KChannel* output = GetOutput(i); output && output->GetName() && output->NumForecasts() > 0)
      forecast.insert(output->GetName());
  bool all = true;
  for (int i = 0; i < NumInputs(); ++i) {
    const KChannel* series = GetInput(i);
    // Series are matched by name; an input whose name has a forecast is done.
    if (!series || forecast.count(series->GetName() ? series->GetName() : "")) continue;
    // A series without observations has nothing to forecast from; it only says so.
    const bool empty = series->NumObservations() == 0;
    WriteObjectLog(series->GetName(), GetName(), empty ? "NO OBSERVATIONS - NO FORECAST" : "NO FORECAST");
    // For example, one input with a forecast and one without observations still gives true, with a
    // log line for the empty one.
    all = all && empty;
  }
  return all;
}

bool KShellModel::AfterCalculation() {
  KBaseModel* outputs = OutputContainer();
  const int count = outputs->NumOutputs();
  for (int i = 0; i < count; ++i) {
    KBaseModel* element = outputs->GetModel(i);
    KChannel* source = element ? element->GetOutput(0) : nullptr;
    if (!source) continue;
    // Shell outputs are added as needed, and each refers to the first output of element model i.
    if (i >= NumOutputs()) InsertOutput(new KChannel(), i);
    GetOutput(i)->SetReference(source);
  }
  while (NumOutputs() > count) RemoveOutput(NumOutputs() - 1);
  return KBaseModel::AfterCalculation();
}

bool KShellModel::Update() {
  try {
    WriteLog("UPDATE STARTED");
    if (!KBaseModel::Update()) return false;
    WriteLog("UPDATE ENDED - OK \n\n");
    return true;
  } catch (...) {
    WriteObjectLog(GetName(), nullptr, "UNKNOWN ERROR DURING SHELL UPDATE");
    return false;
  }
}

bool KShellModel::Save(KFolder* folder) {
  if (!BeginSave(folder, "KShellModel") || !KMultiModel::Save(folder)) return false;
  KFile* version = folder->GetFile("EngineVersion");
  // Version 2.1, which Load requires exactly.
  version->WriteInt(2);
  version->WriteInt(1);
  folder->GetFile("ShellModelName")->WriteString(GetName());
  return true;
}

bool KShellModel::Load(KFolder* folder) {
  if (!folder) return false;
  int32_t major = 0, minor = 0;
  KFile* version = folder->GetFile("EngineVersion");
  if (!version->Read(&major, sizeof major) || !version->Read(&minor, sizeof minor) || major != 2 || minor != 1)
    return false;
  if (!KMultiModel::Load(folder)) return false;
  SetName(folder->GetFile("ShellModelName")->ReadString());
  // SetName set the modified flag, so it is cleared after a load.
  m_modified = false;
  return true;
}

bool KShellModel::SaveFile(const char* path, const std::vector<ExtraRecord>& extraRecords) {
  try {
    KFolderStore* store = GetFolderStore();
    // Another file (also one whose name differs only in letter case) gets a new file holding the
    // whole tree, also the records not loaded yet; the open file itself is replaced in one step.
    const bool inPlace = !path || store->IsOpenAt(path);
    if (!store->BeginSave(inPlace ? nullptr : path)) return ReportSaveError();
    char idText[kIdTextSize];
    KFolder header(IdToText(kHeaderRecordId, idText));
    GetNameMap()->Save(header.GetFolder("ChannelNames"));
    header.GetFile("ShellModelID")->WriteId(GetId());
    // The header goes first, then every object, then the caller's records; nothing reaches the
    // file before CommitSave.
    if (!store->Save(kHeaderRecordId, &header) || !SaveAll()) return SaveFailed();
    for (const ExtraRecord& record : extraRecords)
      if (!store->Save(record.id, record.folder)) return SaveFailed();
    if (!store->CommitSave()) return SaveFailed();
    return true;
  } catch (...) {
    WriteObjectLog(GetName(), nullptr, "UNKNOWN ERROR SAVING SHELL");
    // An exception also aborts the save, so edits stay marked for the next one.
    return SaveFailed();
  }
}

bool KShellModel::LoadFile(const char* path) {
  try {
    KFolderStore* store = GetFolderStore();
    if (!OpenFile(path)) return false;
    KFolder header;
    if (!store->Load(kHeaderRecordId, &header)) return false;
    GetNameMap()->Load(header.GetFolder("ChannelNames"));
    const uint64_t id = header.GetFile("ShellModelID")->ReadId();
    KFolder record;
    // A zero id in the header fails the load before any record is read.
    if (!id || !store->Load(id, &record) || !Load(&record)) return false;
    // A damaged record fails the load even though the model record itself loaded, and its id
    // becomes the last-error text.
    if (const uint64_t damaged = FindDamagedRecord(*this)) {
      char text[kIdTextSize];
      const std::string line = std::string("DAMAGED MODEL FILE - RECORD ") + IdToText(damaged, text);
      WriteObjectLog(GetName(), nullptr, line.c_str());
      SetLastErrorText(line.c_str());
      return false;
    }
    return true;
  } catch (...) {
    WriteObjectLog(GetName(), nullptr, "UNKNOWN ERROR LOADING SHELL");
    return false;
  }
}
