// The placement of a document frame as the layout record keeps it: show command, minimised and
// maximised positions and the normal rectangle.
#pragma once

#include <cstdint>

class KFolder;
class QWidget;

struct FramePlacement {
  // 1 normal, 2 minimised, 3 maximised (6, minimise, reads as minimised too).
  std::int32_t showCmd = 1;
  std::int32_t minX = -1, minY = -1;
  std::int32_t maxX = -1, maxY = -1;
  std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// The placement of the frame around widget (an MDI sub-window or a dock widget); none outside one.
bool GetFramePlacement(const QWidget& widget, FramePlacement& placement);
// Applies a placement to the frame around widget: the normal rectangle, then minimised or
// maximised. False outside a frame.
bool SetFramePlacement(QWidget& widget, const FramePlacement& placement);

// "showCmd", "ptMinPosition", "ptMaxPosition", "rcNormalPosition" in folder.
void WritePlacement(KFolder& folder, const FramePlacement& placement);
// Reads what WritePlacement wrote; missing or short files keep the defaults.
FramePlacement ReadPlacement(KFolder& folder);
