/*
 * Reads and writes fixed-size values in the files of a layout folder. Lookups go through Find, so
 * reading never creates an entry. Ints are assembled byte by byte in little-endian order, and each
 * write first empties the file and then appends.
 */
#include "workbench/core/layout/LayoutFiles.h"

#include "engine/store/KFolder.h"

namespace {

const KFile* FindFile(const KFolder& folder, const char* name) {
  const KFolderSlot* slot = folder.Find(name);
  return slot ? slot->file.get() : nullptr;
}

}  // namespace

bool ReadLayoutInts(const KFolder& folder, const char* name, std::int32_t* values, int count) {
  const KFile* file = FindFile(folder, name);
  // A file with more than 4 * count bytes is accepted and the rest is ignored; with fewer bytes,
  // values are left untouched.
  if (!file || file->GetSize() < 4 * count) return false;
  const auto* bytes = reinterpret_cast<const unsigned char*>(file->GetData());
  // Shifting unsigned bytes gives the same value on any host byte order; the bytes
  // 0xFF,0xFF,0xFF,0xFF give -1.
  for (int i = 0; i < count; ++i, bytes += 4)
    values[i] = static_cast<std::int32_t>(std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                          std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24);
  return true;
}

std::optional<std::int32_t> ReadLayoutInt(const KFolder& folder, const char* name) {
  std::int32_t value = 0;
  if (!ReadLayoutInts(folder, name, &value, 1)) return std::nullopt;
  return value;
}

bool ReadLayoutBools(const KFolder& folder, const char* name, bool* values, int count) {
  const KFile* file = FindFile(folder, name);
  if (!file || file->GetSize() < count) return false;
  for (int i = 0; i < count; ++i) values[i] = file->GetData()[i] != 0;
  return true;
}

std::optional<bool> ReadLayoutBool(const KFolder& folder, const char* name) {
  bool value = false;
  if (!ReadLayoutBools(folder, name, &value, 1)) return std::nullopt;
  return value;
}

const KFolder* FindLayoutFolder(const KFolder& folder, const char* name) {
  const KFolderSlot* slot = folder.Find(name);
  return slot ? slot->folder.get() : nullptr;
}

void WriteLayoutInts(KFolder& folder, const char* name, const std::int32_t* values, int count) {
  KFile* file = folder.GetFile(name);
  // Empties the file first so the values replace its content rather than follow it.
  file->SetContent("", 0);
  for (int i = 0; i < count; ++i) file->WriteInt(values[i]);
}

void WriteLayoutBools(KFolder& folder, const char* name, const bool* values, int count) {
  KFile* file = folder.GetFile(name);
  file->SetContent("", 0);
  for (int i = 0; i < count; ++i) file->WriteBool(values[i]);
}
