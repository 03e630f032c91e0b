// A plain spreadsheet view that a document reaches as a view, as the table and history views are:
// the table documents' tests lay out their grids on it.
#pragma once

#include "libs/kshell/VDocument.h"
#include "viewlibs/kgrid/VSpreadView.h"

class SpreadStandInView : public VSpreadView, public VView {
 public:
  // Made with its grid, empty.
  explicit SpreadStandInView(QWidget* parent = nullptr);
};
