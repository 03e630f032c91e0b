/*
 * Reads and writes the layout record described in the header. ReadLayoutPlan reaches entries only
 * through Find, so reading adds no folder or file, and it decodes every value from raw bytes,
 * rejecting short or out-of-range ones. LayoutWriter creates "Forms" when it is built, numbers the
 * forms from 1 as AddForm is called, and Finish records their count with the maximise flag and the
 * dock state.
 */
#include "workbench/core/LayoutRecord.h"

#include "engine/store/KFile.h"
#include "engine/store/KFolder.h"

#include <charconv>
#include <cstring>
#include <string>

namespace {

// The decimal text of a form's number, as its folder is named.
std::string FormName(int number) {
  char text[16];
  // to_chars ignores the locale; an int needs at most 11 characters, so 16 is enough, and 12 gives
  // "12".
  const auto end = std::to_chars(text, text + sizeof text, number).ptr;
  return std::string(text, end);
}

KFile* FindFile(KFolder& folder, const char* name) {
  KFolderSlot* slot = folder.Find(name);
  return slot ? slot->file.get() : nullptr;
}

KFolder* FindFolder(KFolder& folder, const char* name) {
  KFolderSlot* slot = folder.Find(name);
  return slot ? slot->folder.get() : nullptr;
}

// The little-endian value at the start of a file's bytes, without moving its position; none when
// the file is missing or too short.
template <typename T>
std::optional<T> ReadValue(const KFile* file) {
  if (!file || file->GetSize() < static_cast<int>(sizeof(T))) return std::nullopt;
  const auto* bytes = reinterpret_cast<const unsigned char*>(file->GetData());
  std::uint64_t value = 0;
  // Bytes are combined least significant first: 01 02 00 00 read as int32 gives 0x0201, that is
  // 513.
  for (std::size_t i = 0; i < sizeof(T); ++i) value |= std::uint64_t{bytes[i]} << (8 * i);
  T result;
  std::memcpy(&result, &value, sizeof(T));  // the low bytes on a little-endian machine
  return result;
}

}  // namespace

std::optional<LayoutPlan> ReadLayoutPlan(KFolder& layout) {
  KFolder* forms = FindFolder(layout, "Forms");
  if (!forms) return std::nullopt;
  LayoutPlan plan;
  // A missing or short "FormCount" gives 0, and a zero or negative count reads no form.
  const int count = ReadValue<std::int32_t>(FindFile(*forms, "FormCount")).value_or(0);
  if (auto maximize = ReadValue<std::uint8_t>(FindFile(*forms, "FormMaximize"))) plan.maximize = *maximize != 0;
  if (auto state = ReadValue<std::int32_t>(FindFile(*forms, "ModelDockState"));
      state && *state >= 0 && *state <= kLayoutMaxDockState)
    plan.dockState = *state;
  for (int number = 1; number <= count; ++number) {
    KFolder* form = FindFolder(*forms, FormName(number).c_str());
    // A missing folder ends the reading, while a form with bad values is only skipped and the next
    // number is tried.
    if (!form) break;
    const auto type = ReadValue<std::int32_t>(FindFile(*form, "DocType"));
    const auto id = ReadValue<std::uint64_t>(FindFile(*form, "DocID"));
    if (!type || *type < 0 || *type > kLayoutMaxDocType || !id || *id == 0) continue;
    plan.forms.push_back(LayoutForm{*type, *id, FindFolder(*form, "FormLayout")});
  }
  return plan;
}

LayoutWriter::LayoutWriter(KFolder& layout) : forms_(layout.GetFolder("Forms")) {}

KFolder* LayoutWriter::AddForm(int type, std::uint64_t id) {
  // The count is incremented first, so the first form is "1" and count_ ends equal to the number
  // of forms for Finish.
  KFolder* form = forms_->GetFolder(FormName(++count_).c_str());
  form->GetFile("DocType")->WriteInt(type);
  form->GetFile("DocID")->WriteId(id);
  return form->GetFolder("FormLayout");
}

void LayoutWriter::Finish(bool maximize, int dockState) {
  forms_->GetFile("FormCount")->WriteInt(count_);
  forms_->GetFile("FormMaximize")->WriteBool(maximize);
  forms_->GetFile("ModelDockState")->WriteInt(dockState);
}
