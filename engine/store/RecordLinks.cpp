/*
 * Collects the nonzero ids a record names. It reads four single 8-byte fields, then four lists
 * each made of a 32-bit count followed by 8-byte ids. Each value is read from the start of its
 * named file.
 */
#include "engine/store/RecordLinks.h"

#include "engine/store/KFolder.h"

#include <cstring>

namespace {

// Reads the file's bytes from its start, independent of its read position.
class FieldReader {
 public:
  explicit FieldReader(const KFolder& record, const char* name) {
    const KFolderSlot* slot = record.Find(name);
    if (slot && slot->file) {
      data_ = slot->file->GetData();
      size_ = static_cast<std::size_t>(slot->file->GetSize());
    }
  }
  // Whether n more bytes remain; false when the name is missing or names a folder.
  bool Has(std::size_t n) const { return data_ && size_ - offset_ >= n; }
  template <class T>
  T Next() {
    T value{};
    if (Has(sizeof value)) std::memcpy(&value, data_ + offset_, sizeof value);
    offset_ += sizeof value;
    return value;
  }

 private:
  const char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t offset_ = 0;
};

}  // namespace

std::vector<std::uint64_t> RecordLinks(const KFolder& record) {
  std::vector<std::uint64_t> ids;
  for (const char* name : {"ShellModelID", "ParentID", "ReferenceID", "ForecastsModel"}) {
    FieldReader field(record, name);
    if (!field.Has(8)) continue;
    if (const auto id = field.Next<std::uint64_t>()) ids.push_back(id);
  }
  for (const char* name : {"Inputs", "Models", "Outputs", "ReferencedModels"}) {
    FieldReader list(record, name);
    if (!list.Has(4)) continue;
    const auto count = list.Next<std::int32_t>();
    // A negative count reads nothing, and the loop stops once fewer than 8 bytes remain, so a
    // count of 5 over 20 bytes of ids yields two.
    for (std::int32_t i = 0; i < count && list.Has(8); ++i) {
      if (const auto id = list.Next<std::uint64_t>()) ids.push_back(id);
    }
  }
  return ids;
}
