#include "RecordLinks.h"

#include "KFolder.h"

namespace {

KFile* FindFile(KFolder& record, const char* name) {
  KFolderSlot* slot = record.Find(name);
  return slot ? slot->file.get() : nullptr;
}

void AddId(std::vector<std::uint64_t>& ids, std::uint64_t id) {
  if (id != 0) ids.push_back(id);
}

}  // namespace

std::vector<std::uint64_t> RecordLinks(KFolder& record) {
  std::vector<std::uint64_t> ids;
  for (const char* name : {"ShellModelID", "ParentID", "ReferenceID", "ForecastsModel"}) {
    if (KFile* file = FindFile(record, name)) {
      file->Seek(0);
      AddId(ids, file->ReadId());
    }
  }
  for (const char* name : {"Inputs", "Models", "Outputs", "ReferencedModels"}) {
    KFile* file = FindFile(record, name);
    if (!file) continue;
    file->Seek(0);
    const std::int32_t count = file->ReadInt();
    for (std::int32_t i = 0; i < count && file->GetPosition() + 8 <= file->GetSize(); ++i) AddId(ids, file->ReadId());
  }
  return ids;
}
