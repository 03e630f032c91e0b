// The placement of each view's frame in a document's layout folder: folder "Views" with one folder per
// view ("1", "2", ...) holding "showCmd", "ptMinPosition", "ptMaxPosition" and "rcNormalPosition", then
// "ViewsCount". Coordinates are those of the MDI area.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class KFolder;

struct LayoutPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

struct LayoutRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// How a frame is shown, in the codes the layout stores.
enum class FrameShow : std::int32_t { kNormal = 1, kMinimized = 2, kMaximized = 3, kMinimizedInactive = 6 };

struct WindowPlacement {
  FrameShow show = FrameShow::kNormal;
  LayoutPoint minPosition;
  LayoutPoint maxPosition;
  LayoutRect normalPosition;
};

// The stored placements of the first viewCount views (the document's real views), one entry per view:
// nothing for a view whose folder is missing or damaged, whose show code is unknown or whose rectangle
// is empty. Nothing at all when "Views" or "ViewsCount" is missing. A stored count beyond viewCount is
// not followed, and no folder is created.
std::optional<std::vector<std::optional<WindowPlacement>>> ReadViewPlacements(const KFolder& formLayout, int viewCount);
void WriteViewPlacements(KFolder& formLayout, const std::vector<WindowPlacement>& placements);

// The normal rectangle to give a frame in an MDI area of that size: nothing when it is empty or lies
// (nearly) outside the area, so that a damaged layout never hides a frame; sizes are capped.
std::optional<LayoutRect> PlaceInArea(const LayoutRect& normal, int areaWidth, int areaHeight);
