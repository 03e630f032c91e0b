/*
 * Converts view frame placements between a document's layout folder and WindowPlacement values,
 * and checks a stored normal rectangle against the size of the MDI area. ReadViewPlacements walks
 * the numbered view folders through ReadPlacement, which accepts a view only when all four entries
 * read, its show code is known and its rectangle is not empty. WriteViewPlacements stores the same
 * four entries for each view and writes the count last. PlaceInArea works in 64-bit so that sums
 * of stored 32-bit coordinates cannot overflow.
 */
#include "workbench/core/layout/ViewPlacementLayout.h"

#include "engine/store/KFolder.h"
#include "workbench/core/layout/LayoutFiles.h"

#include <algorithm>
#include <string>

namespace {

// A frame must show at least this much of itself inside the area to count as visible.
constexpr std::int64_t kMinVisible = 16;
// No frame is made wider or taller than this, whatever the layout says.
constexpr std::int64_t kMaxExtent = 32767;

// Only the four codes FrameShow names are accepted; any other code, such as 0 or 5, gives nothing,
// so the caller drops that view instead of casting an unknown value.
std::optional<FrameShow> ShowCode(std::int32_t code) {
  switch (code) {
    case 1:
    case 2:
    case 3:
    case 6:
      return static_cast<FrameShow>(code);
    default:
      return std::nullopt;
  }
}

// Every entry must read with its expected element count, or the view gets nothing. The normal
// rectangle also needs right > left and bottom > top, so {10, 10, 10, 50} is rejected.
std::optional<WindowPlacement> ReadPlacement(const KFolder& view) {
  const std::optional<std::int32_t> show = ReadLayoutInt(view, "showCmd");
  std::int32_t minPosition[2], maxPosition[2], normal[4];
  if (!show || !ReadLayoutInts(view, "ptMinPosition", minPosition, 2) ||
      !ReadLayoutInts(view, "ptMaxPosition", maxPosition, 2) || !ReadLayoutInts(view, "rcNormalPosition", normal, 4))
    return std::nullopt;
  const std::optional<FrameShow> code = ShowCode(*show);
  if (!code || normal[2] <= normal[0] || normal[3] <= normal[1]) return std::nullopt;
  return WindowPlacement{*code,
                         {minPosition[0], minPosition[1]},
                         {maxPosition[0], maxPosition[1]},
                         {normal[0], normal[1], normal[2], normal[3]}};
}

}  // namespace

std::optional<std::vector<std::optional<WindowPlacement>>> ReadViewPlacements(const KFolder& formLayout,
                                                                              int viewCount) {
  const KFolder* views = FindLayoutFolder(formLayout, "Views");
  const std::optional<std::int32_t> stored = ReadLayoutInt(formLayout, "ViewsCount");
  if (!views || !stored) return std::nullopt;
  // Example: a stored 5 with viewCount 3 gives 3 entries, and a negative stored count gives 0. A
  // negative viewCount is treated as 0.
  const int count = std::clamp<std::int32_t>(*stored, 0, std::max(viewCount, 0));
  std::vector<std::optional<WindowPlacement>> placements(count);
  // View folders are numbered from "1", so entry i reads folder i + 1; a missing folder leaves
  // that entry empty.
  for (int i = 0; i < count; ++i)
    if (const KFolder* view = FindLayoutFolder(*views, std::to_string(i + 1).c_str()))
      placements[i] = ReadPlacement(*view);
  return placements;
}

// Each placement goes into the folder "Views"/<i + 1> that GetFolder returns, and "ViewsCount" is
// written last as the vector's size. Folders numbered beyond that size are not touched.
void WriteViewPlacements(KFolder& formLayout, const std::vector<WindowPlacement>& placements) {
  KFolder* views = formLayout.GetFolder("Views");
  for (std::size_t i = 0; i < placements.size(); ++i) {
    const WindowPlacement& p = placements[i];
    KFolder* view = views->GetFolder(std::to_string(i + 1).c_str());
    // The show state is stored as its enum value, which is the same code ShowCode accepts on
    // reading.
    const std::int32_t show = static_cast<std::int32_t>(p.show);
    const std::int32_t minPosition[] = {p.minPosition.x, p.minPosition.y};
    const std::int32_t maxPosition[] = {p.maxPosition.x, p.maxPosition.y};
    const std::int32_t normal[] = {p.normalPosition.left, p.normalPosition.top, p.normalPosition.right,
                                   p.normalPosition.bottom};
    WriteLayoutInts(*view, "showCmd", &show, 1);
    WriteLayoutInts(*view, "ptMinPosition", minPosition, 2);
    WriteLayoutInts(*view, "ptMaxPosition", maxPosition, 2);
    WriteLayoutInts(*view, "rcNormalPosition", normal, 4);
  }
  const std::int32_t count = static_cast<std::int32_t>(placements.size());
  WriteLayoutInts(formLayout, "ViewsCount", &count, 1);
}

std::optional<LayoutRect> PlaceInArea(const LayoutRect& normal, int areaWidth, int areaHeight) {
  const std::int64_t left = normal.left, top = normal.top;
  // The width is computed in 64-bit so that right - left cannot overflow at extreme stored values,
  // and it is then capped at kMaxExtent.
  const std::int64_t width = std::min<std::int64_t>(std::int64_t{normal.right} - left, kMaxExtent);
  const std::int64_t height = std::min<std::int64_t>(std::int64_t{normal.bottom} - top, kMaxExtent);
  if (width <= 0 || height <= 0) return std::nullopt;
  // This is the overlap of [left, left + width) with [0, areaWidth), and it is negative when the
  // frame lies wholly outside. Example: left -100, width 120 and areaWidth 800 give min(20, 800) -
  // 0 = 20.
  const std::int64_t visibleWidth = std::min<std::int64_t>(left + width, areaWidth) - std::max<std::int64_t>(left, 0);
  const std::int64_t visibleHeight = std::min<std::int64_t>(top + height, areaHeight) - std::max<std::int64_t>(top, 0);
  // A frame smaller than kMinVisible only needs its own size visible. Example: a width of 120
  // needs 16 visible, so the 20 above passes; a width of 10 needs 10.
  if (visibleWidth < std::min(kMinVisible, width) || visibleHeight < std::min(kMinVisible, height)) return std::nullopt;
  // Right and bottom reflect the capped size, so left 0 and right 40000 give right 32767; left and
  // top are kept as stored.
  return LayoutRect{normal.left, normal.top, static_cast<std::int32_t>(left + width),
                    static_cast<std::int32_t>(top + height)};
}
