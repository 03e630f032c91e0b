// The table and history documents (types 2 and 3). Their layout keeps, after the views' placements, the
// grid settings of the first view: active cell, column widths, title height, frozen title, headers.
// Views are reached as VSpreadView, so any grid view of the document takes them.
#pragma once

#include "workbench/core/layout/TableDocLayout.h"
#include "workbench/shell/KDocument.h"

class VSpreadView;

class KTableDoc : public KDocument {
 public:
  // The KDocument part, then the grid settings to every grid view, whose undo list is then emptied.
  bool ReadLayout(KFolder* folder) override;
  // The KDocument part, then the settings of the first grid view.
  bool WriteLayout(KFolder* folder) override;
};

// The grid rows and columns the settings address: row 1 the title, row 2 the header row, column 1 the
// dates, columns 2 onwards the values.
TableViewLayout TableLayoutOfGrid(const VSpreadView& grid);
// Applies the settings a layout holds; the active cell is clamped to the grid.
void ApplyTableLayout(VSpreadView& grid, const TableViewLayout& layout);
