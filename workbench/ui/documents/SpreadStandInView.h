// The grid view of the table and history documents until their own views come: a plain spreadsheet
// view that the document reaches as a view, so that its layout (active cell, widths, frozen title,
// headers) already applies.
#pragma once

#include "VDocument.h"
#include "VSpreadView.h"

class SpreadStandInView : public VSpreadView, public VView {
 public:
  // Made with its grid, empty.
  explicit SpreadStandInView(QWidget* parent = nullptr);
};

class VIdDocument;
// The frame client of a table or history document: a stand-in grid attached to it.
QWidget* CreateSpreadStandInClient(VIdDocument& document);
