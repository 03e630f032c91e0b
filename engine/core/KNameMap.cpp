/*
 * Reads and saves the series-name map on top of the two-way map it extends. The record is three
 * files, with ids and names written side by side in ascending id order, so Load pairs the i-th id
 * with the i-th name.
 */
#include "engine/core/KNameMap.h"

#include "engine/store/KFolder.h"

std::uint64_t KNameMap::FindId(const char* name) const { return name ? FindIdOf(name) : 0; }

const char* KNameMap::GetName(std::uint64_t id) const {
  const std::string* name = FindValue(id);
  return name ? name->c_str() : nullptr;
}

bool KNameMap::Save(KFolder* folder) const {
  if (!folder) return false;
  KFile* ids = folder->GetFile("MapIDs");
  KFile* names = folder->GetFile("MapNames");
  for (const auto& [id, name] : ById()) {
    ids->WriteId(id);
    names->WriteString(name.c_str());
  }
  folder->GetFile("NameCount")->WriteInt(static_cast<std::int32_t>(Count()));
  return true;
}

bool KNameMap::Load(KFolder* folder) {
  Clear();
  if (!folder) return false;
  KFile* ids = folder->GetFile("MapIDs");
  KFile* names = folder->GetFile("MapNames");
  KFile* count = folder->GetFile("NameCount");
  ids->Seek(0);
  names->Seek(0);
  count->Seek(0);
  const std::int32_t n = count->ReadInt();
  // A damaged count cannot make more entries than the files hold.
  for (std::int32_t i = 0; i < n && ids->GetPosition() < ids->GetSize(); ++i) {
    const std::uint64_t id = ids->ReadId();
    const char* name = names->ReadString();
    // FindId treats id 0 as unknown, so id 0 is never entered; Insert also refuses a repeated id
    // or name.
    if (id != 0 && name) Insert(id, name);
  }
  return true;
}
