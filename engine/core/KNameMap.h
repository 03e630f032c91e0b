// Series names by name id. Several series share one name id when they have the same name.
#pragma once

#include "engine/core/KObjectMap.h"

#include <string>

class KFolder;

class KNameMap : public KObjectMap<std::string> {
 public:
  // The id of exactly this name (case-sensitive), 0 when unknown or null.
  std::uint64_t FindId(const char* name) const;
  // The name of id, null when unknown.
  const char* GetName(std::uint64_t id) const;

  // Writes the ids in ascending order to "MapIDs", the names to "MapNames" and the count to "NameCount".
  bool Save(KFolder* folder) const;
  // Replaces the map by the folder's entries; a repeated id or name keeps its first occurrence.
  bool Load(KFolder* folder);
};
