#include "FramePlacement.h"

#include "KFile.h"
#include "KFolder.h"
#include "VQtFrames.h"

#include <QWidget>

namespace {

constexpr std::int32_t kShowNormal = 1;
constexpr std::int32_t kShowMinimized = 2;
constexpr std::int32_t kShowMaximized = 3;
constexpr std::int32_t kMinimize = 6;

template <typename Frame>
Frame* FrameAround(const QWidget& widget) {
  for (QWidget* w = const_cast<QWidget*>(&widget); w; w = w->parentWidget())
    if (auto* frame = qobject_cast<Frame*>(w)) return frame;
  return nullptr;
}

void WriteInts(KFolder& folder, const char* name, std::initializer_list<std::int32_t> values) {
  KFile* file = folder.GetFile(name);
  file->SetContent(nullptr, 0);
  for (std::int32_t value : values) file->WriteInt(value);
}

// Reads count ints of the file into values; a missing or short file changes nothing.
void ReadInts(KFolder& folder, const char* name, std::initializer_list<std::int32_t*> values) {
  KFolderSlot* slot = folder.Find(name);
  if (!slot || !slot->file || slot->file->GetSize() < static_cast<int>(4 * values.size())) return;
  slot->file->Seek(0);
  for (std::int32_t* value : values) *value = slot->file->ReadInt();
}

}  // namespace

bool GetFramePlacement(const QWidget& widget, FramePlacement& placement) {
  QRect normal;
  placement = FramePlacement{};
  if (auto* sub = FrameAround<VMdiChildFrame>(widget)) {
    normal = sub->NormalGeometry();
    if (sub->isMaximized())
      placement.showCmd = kShowMaximized;
    else if (sub->isMinimized())
      placement.showCmd = kShowMinimized;
  } else if (auto* dock = FrameAround<VDockFrame>(widget)) {
    normal = dock->geometry();
  } else {
    return false;
  }
  placement.left = normal.left();
  placement.top = normal.top();
  placement.right = normal.left() + normal.width();
  placement.bottom = normal.top() + normal.height();
  return true;
}

bool SetFramePlacement(QWidget& widget, const FramePlacement& placement) {
  auto* sub = FrameAround<VMdiChildFrame>(widget);
  if (!sub) return FrameAround<VDockFrame>(widget) != nullptr;  // a docked frame sits where its dock state puts it
  const QRect normal(placement.left, placement.top, placement.right - placement.left, placement.bottom - placement.top);
  if (normal.width() > 0 && normal.height() > 0) sub->SetNormalGeometry(normal);
  if (placement.showCmd == kShowMinimized || placement.showCmd == kMinimize)
    sub->showMinimized();
  else if (placement.showCmd == kShowMaximized)
    sub->showMaximized();
  else if (placement.showCmd == kShowNormal && (sub->isMaximized() || sub->isMinimized()))
    sub->showNormal();
  return true;
}

void WritePlacement(KFolder& folder, const FramePlacement& p) {
  WriteInts(folder, "showCmd", {p.showCmd});
  WriteInts(folder, "ptMinPosition", {p.minX, p.minY});
  WriteInts(folder, "ptMaxPosition", {p.maxX, p.maxY});
  WriteInts(folder, "rcNormalPosition", {p.left, p.top, p.right, p.bottom});
}

FramePlacement ReadPlacement(KFolder& folder) {
  FramePlacement p;
  ReadInts(folder, "showCmd", {&p.showCmd});
  ReadInts(folder, "ptMinPosition", {&p.minX, &p.minY});
  ReadInts(folder, "ptMaxPosition", {&p.maxX, &p.maxY});
  ReadInts(folder, "rcNormalPosition", {&p.left, &p.top, &p.right, &p.bottom});
  return p;
}
