#include "KDocument.h"

#include "FramePlacement.h"
#include "KFile.h"
#include "KFolder.h"

#include <QWidget>

#include <charconv>
#include <string>

namespace {
std::string Number(int n) {
  char text[16];
  return std::string(text, std::to_chars(text, text + sizeof text, n).ptr);
}
}  // namespace

KDocument::KDocument() = default;

KDocument::~KDocument() = default;

bool KDocument::WriteLayout(KFolder* folder) {
  if (!folder) return false;
  KFolder* views = folder->GetFolder("Views");
  int count = 0;
  for (VView* view : Views()) {
    FramePlacement placement;
    if (auto* widget = dynamic_cast<QWidget*>(view)) GetFramePlacement(*widget, placement);
    WritePlacement(*views->GetFolder(Number(++count).c_str()), placement);
  }
  folder->GetFile("ViewsCount")->WriteInt(count);
  return true;
}

bool KDocument::ReadLayout(KFolder* folder) {
  if (!folder) return false;
  KFolderSlot* countSlot = folder->Find("ViewsCount");
  KFolderSlot* viewsSlot = folder->Find("Views");
  if (!countSlot || !countSlot->file || !viewsSlot || !viewsSlot->folder) return false;
  countSlot->file->Seek(0);
  const int count = countSlot->file->ReadInt();
  const std::vector<VView*> views = Views();
  for (int i = 0; i < count && i < static_cast<int>(views.size()); ++i) {
    KFolderSlot* placementSlot = viewsSlot->folder->Find(Number(i + 1).c_str());
    if (!placementSlot || !placementSlot->folder) continue;  // an absent placement leaves the frame as it is
    if (auto* widget = dynamic_cast<QWidget*>(views[i]))
      SetFramePlacement(*widget, ReadPlacement(*placementSlot->folder));
  }
  return true;
}
