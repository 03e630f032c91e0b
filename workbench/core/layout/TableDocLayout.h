// The grid settings that a table or history document keeps for its first view, after the views'
// placements: "ActiveCell", "ColWidth", "TitleHeight", "FixTitle" and "ShowHeader".
#pragma once

#include <cstdint>
#include <optional>

class KFolder;

struct GridCell {
  std::int32_t row = 0;
  std::int32_t column = 0;
};

struct TableViewLayout {
  // Column widths are in characters, the title height in pixels.
  static constexpr std::int32_t kMinColumnWidth = 1, kMaxColumnWidth = 255;
  static constexpr std::int32_t kMinTitleHeight = 1, kMaxTitleHeight = 500;

  std::optional<GridCell> activeCell;  // nothing when none was active
  std::optional<std::int32_t> dateColumnWidth;
  std::optional<std::int32_t> valueColumnWidth;
  std::optional<std::int32_t> titleHeight;
  bool fixTitle = false;  // the rows up to the header row are frozen
  std::optional<bool> showColumnHeader;
  std::optional<bool> showRowHeader;
};

// What the folder holds, each value checked on its own: an active cell only when both numbers are at
// least 0, widths and height clamped to their ranges, a missing or short file left out.
TableViewLayout ReadTableViewLayout(const KFolder& formLayout);
// Writes the five entries; a missing active cell is written as -1, -1 and missing values as their
// range's lower end (a view always has them all).
void WriteTableViewLayout(KFolder& formLayout, const TableViewLayout& layout);
