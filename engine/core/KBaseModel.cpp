/*
 * Implements the model base. A model keeps ids, not pointers, of its input series, output series
 * and sub-models, and resolves them through FindChannel and FindModel, which may load them from
 * the open model file. Each model sits in the engine's model cache under its id; SetId, Load and
 * Unregister keep that entry pointing at this object. Calculate and Update run their steps through
 * RunStep and recurse into sub-models in list order, and SaveAll writes new or changed series and
 * sub-models before the model's own record.
 */
#include "engine/core/KBaseModel.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/store/KFolder.h"
#include "engine/store/KFolderStore.h"

KBaseModel::KBaseModel() {
  // NewObjectId only avoids ids that have a record; SetId also refuses ids held by a live object,
  // so the draw repeats until one is free.
  while (!SetId(NewObjectId())) {
  }
  m_modified = false;
  m_fitted = true;
}

KBaseModel::~KBaseModel() {
  // Out of the cache first: a damaged file may list this model again below itself.
  Unregister();
  // Deletes the live series and sub-models this model lists; each sub-model's destructor does the
  // same below it.
  KBaseModel::ClearAll();
}

void KBaseModel::Unregister() {
  // Only our own entry: a failed Load leaves the id mapped to another live model.
  auto* cache = GetModelCache();
  if (cache && m_modelId != 0 && cache->Find(m_modelId) == this) cache->Remove(m_modelId);
}

bool KBaseModel::SetId(uint64_t id) {
  auto* cache = GetModelCache();
  // Re-setting the current id only reports whether the cache still maps it to this: model 15000
  // calling SetId(15000) answers true and changes nothing.
  if (id != 0 && id == m_modelId) return cache->Find(id) == this;
  // Zero, an id that has a record, and an id of another live model are refused, leaving the old id
  // registered.
  if (id == 0 || GetFolderStore()->Exists(id) || cache->Find(id) != nullptr) return false;
  Unregister();
  cache->Insert(id, this);
  m_modelId = id;
  return true;
}

void KBaseModel::ForgetContents() {
  m_inputs.clear();
  m_outputs.clear();
  m_models.clear();
}

void KBaseModel::CollectLiveTreeIds(std::vector<uint64_t>& ids) const {
  std::unordered_set<uint64_t> visited;
  CollectLiveTreeIds(ids, visited);
}

void KBaseModel::CollectLiveTreeIds(std::vector<uint64_t>& ids, std::unordered_set<uint64_t>& visited) const {
  // The visited set stops a sub-model listed twice or in a cycle from being walked again; series
  // ids are not de-duplicated.
  if (!visited.insert(m_modelId).second) return;
  ids.push_back(m_modelId);
  ids.insert(ids.end(), m_inputs.begin(), m_inputs.end());
  ids.insert(ids.end(), m_outputs.begin(), m_outputs.end());
  // Uses the cache, not FindModel, so sub-models not yet loaded are skipped rather than loaded.
  if (auto* cache = GetModelCache())
    for (uint64_t id : m_models)
      if (const KBaseModel* model = cache->Find(id)) model->CollectLiveTreeIds(ids, visited);
}

KBaseModel& KBaseModel::Assign(const KBaseModel& other) { return CopyFrom(other); }

KBaseModel& KBaseModel::CopyFrom(const KBaseModel& other) {
  if (&other == this) return *this;
  ClearAll();
  m_modified = other.IsModified();
  m_fitted = other.IsFitted();
  for (int i = 0; i < other.NumInputs(); ++i)
    if (!InsertInput(other.GetInput(i), i)) return *this;
  for (int i = 0; i < other.NumOutputs(); ++i)
    if (!InsertOutput(other.GetOutput(i), i)) return *this;
  for (int i = 0; i < other.NumModels(); ++i)
    if (!InsertModel(other.GetModel(i), i)) return *this;
  return *this;
}

void KBaseModel::ClearAll() {
  RemoveAllInputs();
  RemoveAllOutputs();
  RemoveAllModels();
}

KBaseModel* KBaseModel::GetParent() const { return m_parentId ? FindModel(m_parentId) : nullptr; }

// Only the id is kept; GetParent resolves it through FindModel, which may load the parent.
void KBaseModel::SetParent(KBaseModel* parent) { m_parentId = parent ? parent->GetId() : 0; }

bool KBaseModel::InsertId(std::vector<uint64_t>& list, uint64_t id, int index) {
  // index may equal the size, to append: with two ids, index 2 appends and index 3 fails. Id 0 is
  // never listed.
  if (id == 0 || index < 0 || index > static_cast<int>(list.size())) return false;
  list.insert(list.begin() + index, id);
  return true;
}

KChannel* KBaseModel::InsertInput(KChannel* series, int index) {
  if (!series || !InsertId(m_inputs, series->GetId(), index)) return nullptr;
  series->SetForecastsModel(this);
  m_modified = true;
  // Any change in contents clears fitted, so the next Calculate runs in full.
  m_fitted = false;
  return series;
}

KChannel* KBaseModel::InsertOutput(KChannel* series, int index) {
  if (!series || !InsertId(m_outputs, series->GetId(), index)) return nullptr;
  series->SetForecastsModel(this);
  m_modified = true;
  m_fitted = false;
  return series;
}

static bool RemoveChannelAt(std::vector<uint64_t>& list, int index) {
  if (index < 0 || index >= static_cast<int>(list.size())) return false;
  // DeleteChannel also drops the series' record, unlike RemoveAllInputs, which frees only live
  // series.
  DeleteChannel(list[index]);
  list.erase(list.begin() + index);
  return true;
}

bool KBaseModel::RemoveInput(int index) {
  if (!RemoveChannelAt(m_inputs, index)) return false;
  m_modified = true;
  m_fitted = false;
  return true;
}

bool KBaseModel::RemoveOutput(int index) {
  if (!RemoveChannelAt(m_outputs, index)) return false;
  m_modified = true;
  m_fitted = false;
  return true;
}

void KBaseModel::DeleteListedChannels(std::vector<uint64_t>& list) {
  // Only live objects are deleted: one not loaded yet has nothing to free, and loading a
  // sub-tree only to delete it could go round for ever in a damaged file.
  std::vector<uint64_t> ids;
  // The member list is emptied before any delete runs, so this model lists none of the ids while
  // they are being freed.
  ids.swap(list);
  if (auto* cache = GetChannelCache())
    for (uint64_t id : ids) delete cache->Find(id);
  m_modified = true;
  m_fitted = false;
}

void KBaseModel::RemoveAllInputs() { DeleteListedChannels(m_inputs); }

void KBaseModel::RemoveAllOutputs() { DeleteListedChannels(m_outputs); }

KChannel* KBaseModel::GetInput(int index) const {
  if (index < 0 || index >= NumInputs()) return nullptr;
  return FindChannel(m_inputs[index]);
}

KChannel* KBaseModel::GetOutput(int index) const {
  if (index < 0 || index >= NumOutputs()) return nullptr;
  return FindChannel(m_outputs[index]);
}

const char* KBaseModel::InputName() const {
  KChannel* input = GetInput(0);
  return input ? input->GetName() : nullptr;
}

KBaseModel* KBaseModel::GetModel(int index) const {
  if (index < 0 || index >= static_cast<int>(m_models.size())) return nullptr;
  return FindModel(m_models[index]);
}

int KBaseModel::NumModels() const { return static_cast<int>(m_models.size()); }

KBaseModel* KBaseModel::InsertModel(KBaseModel* model, int index) {
  if (!model || !InsertId(m_models, model->GetId(), index)) return nullptr;
  model->SetParent(this);
  m_modified = true;
  m_fitted = false;
  return model;
}

bool KBaseModel::RemoveModel(int index) {
  if (index < 0 || index >= static_cast<int>(m_models.size())) return false;
  DeleteModel(m_models[index]);
  m_models.erase(m_models.begin() + index);
  m_modified = true;
  m_fitted = false;
  return true;
}

void KBaseModel::RemoveAllModels() {
  std::vector<uint64_t> ids;
  ids.swap(m_models);
  if (auto* cache = GetModelCache())
    for (uint64_t id : ids)
      if (KBaseModel* model = cache->Find(id); model != this) delete model;
  m_modified = true;
  m_fitted = false;
}

void KBaseModel::LogStepError(const char* line) const {
  // Looking up the input name may itself fail on a damaged tree; the line is written anyway.
  const char* series = nullptr;
  try {
    series = InputName();
  } catch (...) {
  }
  WriteObjectLog(series, Title(), line);
}

void KBaseModel::Calculate() {
  // The check is recursive, so a model with any unfitted sub-model runs again.
  if (IsFitted()) return;
  TreeWalk walk(*this);
  if (!walk) {
    m_fitted = false;
    return;
  }
  // A calculation that stops early must not leave the flag of an earlier success behind.
  m_fitted = false;
  // A false RunStep ends the run with m_fitted still false; the steps run as prepare, children,
  // Fit, Forecast, then AfterCalculation.
  if (!RunStep("prepare calculation - ERROR", [&] { return PrepareCalculation(); })) return;
  if (!RunStep("child calculation - ERROR", [&] {
        // Children run in list order; a missing child, or one that stays unfitted, fails the step.
        for (int i = 0; i < static_cast<int>(m_models.size()); ++i) {
          KBaseModel* child = FindModel(m_models[i]);
          if (!child) return false;
          child->Calculate();
          if (!child->IsFitted()) return false;
        }
        return true;
      }))
    return;
  if (!RunStep("calculation - ERROR", [&] { return Fit(); })) return;
  if (!RunStep("update - ERROR", [&] { return Forecast(); })) return;
  // m_fitted turns true only inside AfterCalculation, as the base version does it; a failure there
  // clears it again.
  if (!RunStep("after calculation - ERROR", [&] { return AfterCalculation(); })) m_fitted = false;
}

bool KBaseModel::PrepareCalculation() { return true; }

bool KBaseModel::Fit() { return true; }

bool KBaseModel::AfterCalculation() {
  m_modified = true;
  m_fitted = true;
  SetLastErrorText(nullptr);
  return true;
}

// True only when the model's own flag and every sub-model, recursively, are fitted; a sub-model
// that cannot be found counts as unfitted.
bool KBaseModel::IsFitted() const {
  TreeWalk walk(*this);
  if (!walk) return false;
  for (uint64_t id : m_models) {
    KBaseModel* child = FindModel(id);
    if (!child || !child->IsFitted()) return false;
  }
  return m_fitted;
}

void KBaseModel::SetFitted(bool fitted) { m_fitted = fitted; }

void KBaseModel::SetFittedAll(bool fitted) {
  for (uint64_t id : m_models)
    if (KBaseModel* child = FindModel(id)) child->SetFitted(fitted);
  SetFitted(fitted);
}

bool KBaseModel::Update() {
  TreeWalk walk(*this);
  if (!walk) return false;
  // The && chain stops at the first failing step. Unlike Calculate there is no fitted check first,
  // and each child is updated, not calculated.
  bool ok = RunStep("prepare update - ERROR", [&] { return PrepareUpdate(); }) &&
            RunStep("child update - ERROR",
                    [&] {
                      for (uint64_t id : m_models) {
                        KBaseModel* child = FindModel(id);
                        if (!child || !child->Update()) return false;
                      }
                      return true;
                    }) &&
            RunStep("update - ERROR", [&] { return Forecast(); }) &&
            RunStep("after update - ERROR", [&] { return AfterUpdate(); });
  // Outputs may be half rewritten: the model has to be calculated again before it is trusted.
  if (!ok) m_fitted = false;
  return ok;
}

bool KBaseModel::PrepareUpdate() { return true; }

bool KBaseModel::Forecast() { return true; }

bool KBaseModel::AfterUpdate() {
  m_modified = true;
  SetLastErrorText(nullptr);
  return true;
}

bool KBaseModel::IsOwnFolder(KFolder* folder) const {
  char text[kIdTextSize];
  // The folder must carry exactly the text IdToText makes of this model's id, which is how SaveAll
  // names it.
  return folder && std::string(folder->GetName()) == IdToText(m_modelId, text);
}

bool KBaseModel::BeginSave(KFolder* folder, const char* className) const {
  if (!IsOwnFolder(folder)) return false;
  WriteModelClassName(className, folder);
  return true;
}

void KBaseModel::WriteIdList(KFolder* folder, const char* name, const std::vector<uint64_t>& list) {
  KFile* file = folder->GetFile(name);
  // Layout: an int32 count, then one id per entry; ReadIdList reads it back.
  file->WriteInt(static_cast<int32_t>(list.size()));
  for (uint64_t id : list) file->WriteId(id);
}

bool KBaseModel::ReadIdList(KFolder* folder, const char* name, std::vector<uint64_t>& list) {
  list.clear();
  KFile* file = folder->GetFile(name);
  int32_t count = file->ReadInt();
  // A negative count or a short read fails, and Load then empties all three lists.
  if (count < 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    uint64_t id = 0;
    if (!file->Read(&id, sizeof id)) return false;
    list.push_back(id);
  }
  return true;
}

void KBaseModel::SaveBaseFields(KFolder* folder, bool withModels) {
  folder->GetFile("ModelID")->WriteId(m_modelId);
  folder->GetFile("ParentID")->WriteId(m_parentId);
  WriteIdList(folder, "Inputs", m_inputs);
  if (withModels) WriteIdList(folder, "Models", m_models);
  WriteIdList(folder, "Outputs", m_outputs);
  // NeedFit stores m_fitted itself, and Load reads it straight back into m_fitted.
  folder->GetFile("NeedFit")->WriteBool(m_fitted);
  // The folder now holds the model as it stands, though the folder reaches the file only once the
  // caller stores it.
  m_modified = false;
}

bool KBaseModel::Save(KFolder* folder) {
  if (!IsOwnFolder(folder)) return false;
  SaveBaseFields(folder, true);
  SetLastErrorText(nullptr);
  return true;
}

bool KBaseModel::Load(KFolder* folder) {
  if (!folder) return false;
  // Contents are deleted and the cache entry dropped before reading, so a record without a usable
  // ModelID leaves the model empty and out of the cache.
  ClearAll();
  Unregister();
  uint64_t id = 0;
  if (!folder->GetFile("ModelID")->Read(&id, sizeof id) || id == 0) return false;
  KBaseModel* holder = GetModelCache()->Find(id);
  if (holder && holder != this) return false;
  // Registered before the lists are read; a bad list leaves the model registered under the new id
  // with empty lists.
  GetModelCache()->Insert(id, this);
  m_modelId = id;
  m_parentId = folder->GetFile("ParentID")->ReadId();
  bool listsRead = ReadIdList(folder, "Inputs", m_inputs) && ReadIdList(folder, "Models", m_models) &&
                   ReadIdList(folder, "Outputs", m_outputs);
  // A model that is its own sub-model would never finish a calculation or a check.
  if (!listsRead || std::find(m_models.begin(), m_models.end(), id) != m_models.end()) {
    m_inputs.clear();
    m_models.clear();
    m_outputs.clear();
    return false;
  }
  m_fitted = folder->GetFile("NeedFit")->ReadBool();
  m_modified = false;
  SetLastErrorText(nullptr);
  return true;
}

bool KBaseModel::SaveChannels(const std::vector<uint64_t>& list) {
  KFolderStore* store = GetFolderStore();
  bool ok = true;
  for (uint64_t id : list) {
    KChannel* series = FindChannel(id);
    // A missing series is skipped, as is one whose record exists and is unchanged; a series
    // without a record is always written.
    if (!series || (store->Exists(id) && !series->IsChanged())) continue;
    char text[kIdTextSize];
    KFolder folder(IdToText(id, text));
    // The save comes before && ok, so a failure of an earlier series does not skip this one.
    ok = series->Save(&folder) && store->Save(id, &folder) && ok;
  }
  return ok;
}

bool KBaseModel::SaveAll() {
  TreeWalk walk(*this);
  if (!walk) return true;  // saved further up the same walk
  KFolderStore* store = GetFolderStore();
  bool ok = SaveChannels(m_inputs);
  ok = SaveChannels(m_outputs) && ok;
  for (uint64_t id : m_models) {
    KBaseModel* child = FindModel(id);
    // A child is saved when it has no record yet or when IsModified finds a change anywhere below
    // it.
    if (child && (!store->Exists(id) || child->IsModified())) ok = child->SaveAll() && ok;
  }
  char text[kIdTextSize];
  KFolder folder(IdToText(m_modelId, text));
  // The own record goes last and is written even when a series or child failed; the result still
  // reports that failure.
  return Save(&folder) && store->Save(m_modelId, &folder) && ok;
}

bool KBaseModel::IsModified() const {
  TreeWalk walk(*this);
  if (!walk) return m_modified;
  for (const auto* list : {&m_inputs, &m_outputs})
    for (uint64_t id : *list)
      if (KChannel* series = FindChannel(id); series && series->IsChanged()) return true;
  for (uint64_t id : m_models)
    if (KBaseModel* child = FindModel(id); child && child->IsModified()) return true;
  return m_modified;
}

void KBaseModel::SetModified(bool modified) { m_modified = modified; }

void KBaseModel::SetSeriesModified(bool modified) {
  // Sets every series and sub-model below, recursively, before the model's own flag.
  TreeWalk walk(*this);
  if (!walk) return;
  for (const auto* list : {&m_inputs, &m_outputs})
    for (uint64_t id : *list)
      if (KChannel* series = FindChannel(id)) series->SetChanged(modified);
  for (uint64_t id : m_models)
    if (KBaseModel* child = FindModel(id)) child->SetSeriesModified(modified);
  SetModified(modified);
}

const char* KBaseModel::Title() const { return nullptr; }

namespace {
void DumpLine(char c) { std::printf("%s\n", std::string(55, c).c_str()); }
}  // namespace

void KBaseModel::DumpSeries() const {
  // Each section is printed only when it has entries; series that cannot be found are skipped.
  if (NumInputs() > 0) {
    std::printf("Исходные данные\n");
    DumpLine('~');
    for (int i = 0; i < NumInputs(); ++i)
      if (KChannel* series = GetInput(i)) series->Dump();
  }
  if (NumOutputs() > 0) {
    std::printf("Результаты расчета\n");
    DumpLine('~');
    for (int i = 0; i < NumOutputs(); ++i)
      if (KChannel* series = GetOutput(i)) series->Dump();
    DumpLine('^');
  }
}

void KBaseModel::Dump() const {
  const char* title = Title() ? Title() : "";
  // The title is underlined with as many dashes as it has characters; a null title prints as an
  // empty line.
  std::printf("%s\n%s\n", title, std::string(std::strlen(title), '-').c_str());
  std::printf("Model ID: %" PRIu64 " \n", m_modelId);
  DumpLine('*');
  DumpSeries();
  if (!m_models.empty()) {
    std::printf("Составляющие модели\n");
    DumpLine('~');
    for (uint64_t id : m_models)
      if (KBaseModel* child = FindModel(id)) child->Dump();
  }
  std::printf("%s\n", title);
  DumpLine('~');
}
