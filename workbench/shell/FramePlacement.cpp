/*
 * Reads and applies the WindowPlacement of the frame holding a widget, searching the widget's
 * parent chain for an MDI child frame first and a dock frame second. Reading records the normal
 * geometry plus the maximized or minimized state. Setting passes the stored rectangle through
 * PlaceInArea, then applies the show state; docked frames are left alone.
 */
#include "workbench/shell/FramePlacement.h"

#include "libs/kshell/VQtFrames.h"

#include <QMdiArea>
#include <QWidget>

namespace {

// Starts at the widget itself and returns the nearest ancestor of the requested type.
template <typename Frame>
Frame* FrameAround(const QWidget& widget) {
  for (QWidget* w = const_cast<QWidget*>(&widget); w; w = w->parentWidget())
    if (auto* frame = qobject_cast<Frame*>(w)) return frame;
  return nullptr;
}

}  // namespace

bool GetFramePlacement(const QWidget& widget, WindowPlacement& placement) {
  QRect normal;
  // The min and max positions are always reported as -1, -1, and a dock frame always reports
  // kNormal.
  placement = WindowPlacement{FrameShow::kNormal, {-1, -1}, {-1, -1}, {}};
  if (auto* sub = FrameAround<VMdiChildFrame>(widget)) {
    normal = sub->NormalGeometry();
    if (sub->isMaximized())
      placement.show = FrameShow::kMaximized;
    else if (sub->isMinimized())
      placement.show = FrameShow::kMinimized;
  } else if (auto* dock = FrameAround<VDockFrame>(widget)) {
    normal = dock->geometry();
  } else {
    return false;
  }
  // The right and bottom edges are exclusive (left + width), not QRect::right(), which is one
  // less.
  placement.normalPosition = {normal.left(), normal.top(), normal.left() + normal.width(),
                              normal.top() + normal.height()};
  return true;
}

bool SetFramePlacement(QWidget& widget, const WindowPlacement& placement) {
  auto* sub = FrameAround<VMdiChildFrame>(widget);
  if (!sub) return FrameAround<VDockFrame>(widget) != nullptr;  // a docked frame sits where its dock state puts it
  // Without an MDI area the size is empty, so PlaceInArea rejects every rectangle and only the
  // show state changes.
  const QSize area = sub->mdiArea() ? sub->mdiArea()->viewport()->size() : QSize();
  if (const auto normal = PlaceInArea(placement.normalPosition, area.width(), area.height()))
    sub->SetNormalGeometry(
        QRect(normal->left, normal->top, normal->right - normal->left, normal->bottom - normal->top));
  switch (placement.show) {
    case FrameShow::kMinimized:
    case FrameShow::kMinimizedInactive:
      sub->showMinimized();
      break;
    case FrameShow::kMaximized:
      sub->showMaximized();
      break;
    case FrameShow::kNormal:
      // kNormal restores a frame only when it is maximized or minimized; an already normal frame
      // is left untouched.
      if (sub->isMaximized() || sub->isMinimized()) sub->showNormal();
      break;
  }
  return true;
}
