/*
 * Turns the grid entries of a layout folder into a TableViewLayout and back. Each entry is read on
 * its own, so one damaged file leaves the others intact.
 */
#include "workbench/core/layout/TableDocLayout.h"

#include "engine/store/KFolder.h"
#include "workbench/core/layout/LayoutFiles.h"

#include <algorithm>

TableViewLayout ReadTableViewLayout(const KFolder& formLayout) {
  TableViewLayout layout;
  std::int32_t pair[2];
  // pair is reused for both reads; a failed read leaves it untouched, and a cell needs both
  // numbers at least 0.
  if (ReadLayoutInts(formLayout, "ActiveCell", pair, 2) && pair[0] >= 0 && pair[1] >= 0)
    layout.activeCell = GridCell{pair[0], pair[1]};
  if (ReadLayoutInts(formLayout, "ColWidth", pair, 2)) {
    // Each width is clamped on its own: 0 and 300 become 1 and 255.
    layout.dateColumnWidth = std::clamp(pair[0], TableViewLayout::kMinColumnWidth, TableViewLayout::kMaxColumnWidth);
    layout.valueColumnWidth = std::clamp(pair[1], TableViewLayout::kMinColumnWidth, TableViewLayout::kMaxColumnWidth);
  }
  if (const std::optional<std::int32_t> height = ReadLayoutInt(formLayout, "TitleHeight"))
    layout.titleHeight = std::clamp(*height, TableViewLayout::kMinTitleHeight, TableViewLayout::kMaxTitleHeight);
  layout.fixTitle = ReadLayoutBool(formLayout, "FixTitle").value_or(false);
  bool headers[2];
  // Both header flags come from one two-byte file; with fewer bytes, both stay unset.
  if (ReadLayoutBools(formLayout, "ShowHeader", headers, 2)) {
    layout.showColumnHeader = headers[0];
    layout.showRowHeader = headers[1];
  }
  return layout;
}

void WriteTableViewLayout(KFolder& formLayout, const TableViewLayout& layout) {
  // -1 marks no cell, which the reader rejects as negative.
  const std::int32_t cell[] = {layout.activeCell ? layout.activeCell->row : -1,
                               layout.activeCell ? layout.activeCell->column : -1};
  const std::int32_t widths[] = {layout.dateColumnWidth.value_or(TableViewLayout::kMinColumnWidth),
                                 layout.valueColumnWidth.value_or(TableViewLayout::kMinColumnWidth)};
  const std::int32_t height = layout.titleHeight.value_or(TableViewLayout::kMinTitleHeight);
  // Unset header flags are written as shown, that is, true.
  const bool headers[] = {layout.showColumnHeader.value_or(true), layout.showRowHeader.value_or(true)};
  WriteLayoutInts(formLayout, "ActiveCell", cell, 2);
  WriteLayoutInts(formLayout, "ColWidth", widths, 2);
  WriteLayoutInts(formLayout, "TitleHeight", &height, 1);
  WriteLayoutBools(formLayout, "FixTitle", &layout.fixTitle, 1);
  WriteLayoutBools(formLayout, "ShowHeader", headers, 2);
}
