#include "engine/core/ObjectLookup.h"

#include "engine/core/KBaseModel.h"
#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/store/KFolder.h"
#include "engine/store/KFolderStore.h"

#include <memory>
#include <vector>

KChannel* FindChannel(std::uint64_t id) {
  if (id == 0) return nullptr;
  if (KChannel* live = GetChannelCache()->Find(id)) return live;
  KFolder folder;
  if (!GetFolderStore()->Load(id, &folder)) return nullptr;
  auto series = std::make_unique<KChannel>();
  // A record that claims another id than its key is damaged: it would load anew on every lookup.
  return series->Load(&folder) && series->GetId() == id ? series.release() : nullptr;
}

KBaseModel* FindModel(std::uint64_t id) {
  if (id == 0) return nullptr;
  if (KBaseModel* live = GetModelCache()->Find(id)) return live;
  KFolder folder;
  if (!GetFolderStore()->Load(id, &folder)) return nullptr;
  KBaseModel* model = CreateModelFromFolder(&folder);
  if (model && model->GetId() != id) {
    model->ForgetContents();
    delete model;
    return nullptr;
  }
  return model;
}

bool DeleteChannel(std::uint64_t id) {
  KChannel* series = FindChannel(id);
  if (!series) return false;
  delete series;
  GetFolderStore()->Remove(id);  // no file open: nothing to remove
  return true;
}

bool DeleteModel(std::uint64_t id) {
  KBaseModel* model = FindModel(id);
  if (!model) return false;
  // The records of what goes with it go too, so that no lookup brings a deleted part back from the
  // open file before the next save drops it there.
  std::vector<std::uint64_t> ids;
  model->CollectLiveTreeIds(ids);
  delete model;
  for (std::uint64_t gone : ids) GetFolderStore()->Remove(gone);  // no file open: nothing to remove
  return true;
}

namespace {

// Deletes the live objects smallest id first. A deletion may delete further objects; each object leaves
// the cache itself, and an object that did not is dropped from it here so the loop always ends.
template <class T>
void DeleteAll(KObjectPtrMap<T>& cache) {
  while (!cache.IsEmpty()) {
    const std::uint64_t id = cache.SmallestId();
    T* object = cache.Find(id);
    delete object;
    if (cache.Find(id) == object) cache.Remove(id);
  }
}

}  // namespace

void MarkLiveObjectsModified() {
  GetChannelCache()->ForEach([](KChannel* series) { series->SetChanged(true); });
  GetModelCache()->ForEach([](KBaseModel* model) { model->SetModified(true); });
}

void ClearObjects() {
  DeleteAll(*GetModelCache());
  DeleteAll(*GetChannelCache());
  GetNameMap()->Clear();
  GetFolderStore()->Close();
}
