/*
 * Moves a grid view's settings to and from a TableViewLayout and ties them to the table document's
 * layout. Reading applies one layout to every VSpreadView of the document, while writing stores
 * only the first grid's settings. Each field of the layout is optional, and ApplyTableLayout
 * touches the grid only for the fields that are present.
 */
#include "workbench/ui/documents/KTableDoc.h"

#include "engine/store/KFolder.h"
#include "viewlibs/kgrid/VSpreadView.h"

#include <algorithm>

namespace {

constexpr int kTitleRow = 1;
constexpr int kHeaderRow = 2;
constexpr int kDateColumn = 1;
constexpr int kValueColumn = 2;

}  // namespace

TableViewLayout TableLayoutOfGrid(const VSpreadView& grid) {
  TableViewLayout layout;
  int row = -1, column = -1;
  grid.GetActiveCell(row, column);
  // A negative row or column from the grid leaves the active cell unset, so no cell is written.
  if (row >= 0 && column >= 0) layout.activeCell = GridCell{row, column};
  layout.dateColumnWidth = grid.GetColWidth(kDateColumn);
  layout.valueColumnWidth = grid.GetColWidth(kValueColumn);
  layout.titleHeight = grid.GetRowHeight(kTitleRow);
  // The title counts as frozen when at least two rows are fixed, the title row and the header row.
  layout.fixTitle = grid.GetFixedRows() >= kHeaderRow;
  layout.showColumnHeader = grid.IsColHeader();
  layout.showRowHeader = grid.IsRowHeader();
  return layout;
}

void ApplyTableLayout(VSpreadView& grid, const TableViewLayout& layout) {
  if (layout.activeCell) grid.SetActiveCell(layout.activeCell->row, layout.activeCell->column);
  if (layout.dateColumnWidth && grid.GetMaxCol() >= kDateColumn) grid.SetColWidth(kDateColumn, *layout.dateColumnWidth);
  if (layout.valueColumnWidth && grid.GetMaxCol() >= kValueColumn)
    grid.SetColWidth(kValueColumn, grid.GetMaxCol(), *layout.valueColumnWidth);
  if (layout.titleHeight) grid.SetRowHeight(kTitleRow, *layout.titleHeight);
  if (layout.fixTitle) grid.SetFixedRows(std::min(kHeaderRow, grid.GetMaxRow()));
  if (layout.showColumnHeader) grid.ShowColHeader(*layout.showColumnHeader);
  if (layout.showRowHeader) grid.ShowRowHeader(*layout.showRowHeader);
}

bool KTableDoc::ReadLayout(KFolder* folder) {
  if (!KDocument::ReadLayout(folder)) return false;
  const TableViewLayout layout = ReadTableViewLayout(*folder);
  for (VView* view : Views())
    if (auto* grid = dynamic_cast<VSpreadView*>(view)) {
      ApplyTableLayout(*grid, layout);
      // Emptying the undo list after applying means undo cannot reach back into the restored
      // settings.
      grid->ClearUndoBuffer();
    }
  return true;
}

bool KTableDoc::WriteLayout(KFolder* folder) {
  if (!KDocument::WriteLayout(folder)) return false;
  for (VView* view : Views())
    if (auto* grid = dynamic_cast<VSpreadView*>(view)) {
      WriteTableViewLayout(*folder, TableLayoutOfGrid(*grid));
      // Only the first grid is written, so one layout record serves every grid on the next read.
      break;
    }
  return true;
}
