// VSpreadView's commands (page setup, select all, paste, undo, redo, zoom, header toggles) and printing.

#include "viewlibs/kgrid/VSpreadView.h"

#include "viewlibs/kgrid/SpreadGrid.h"
#include "viewlibs/kgrid/VSpreadViewPrivate.h"
#include "viewlibs/kgrid/core/GridStore.h"

#include <QLocale>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>

// Returns true for every id it knows, even when the action does nothing: the bool results of
// Paste, Undo and Redo are dropped. A derived override can call this first and handle its own ids
// only when it gets false.
bool VSpreadView::OnCommand(int id) {
  switch (id) {
    case ID_FILE_PAGE_SETUP:
      OnFilePageSetup();
      return true;
    case ID_EDIT_SELECT_ALL:
      OnEditSelectAll();
      return true;
    case ID_EDIT_PASTE:
      Paste();
      return true;
    case ID_EDIT_UNDO:
      Undo();
      return true;
    case ID_EDIT_REDO:
      Redo();
      return true;
    case kZoomIn:
      OnZoomIn();
      return true;
    case kZoomOut:
      OnZoomOut();
      return true;
    case kShowColHeader:
      OnTableShowColHeader();
      return true;
    case kShowRowHeader:
      OnTableShowRowHeader();
      return true;
    default:
      return false;
  }
}

// The default-constructed state is known=false, so unknown ids read as not handled. Paste, undo
// and redo are reported enabled here whether or not there is anything to paste, undo or redo.
VSpreadView::CommandState VSpreadView::OnUpdateCommand(int id) const {
  switch (id) {
    case ID_FILE_PAGE_SETUP:
    case ID_EDIT_SELECT_ALL:
    case ID_EDIT_PASTE:
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
      return {true, true, false};
    case kZoomIn:
      // Zoom in stays enabled only while the scale is below kMaxZoom; zoom out below works the
      // same way with kMinZoom.
      return {true, GetScale() < kgrid::kMaxZoom, false};
    case kZoomOut:
      return {true, GetScale() > kgrid::kMinZoom, false};
    case kShowColHeader:
      return {true, true, IsColHeader()};
    case kShowRowHeader:
      return {true, true, IsRowHeader()};
    default:
      return {};
  }
}

// The dialog works on a temporary printer seeded with the stored layout. The layout is copied back
// only on Accept, so Cancel leaves print_ as it was.
void VSpreadView::OnFilePageSetup() {
  QPrinter printer;
  printer.setPageLayout(print_->layout);
  QPageSetupDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) {
    print_->layout = printer.pageLayout();
    grid_->viewport()->update();
  }
}

// Starting at (0, 0) takes in the header row and header column as well as the body cells.
void VSpreadView::OnEditSelectAll() { SetSelection(0, 0, GetMaxRow(), GetMaxCol()); }

void VSpreadView::OnZoomIn() { SetScale(kgrid::ZoomInFrom(GetScale())); }

void VSpreadView::OnZoomOut() { SetScale(kgrid::ZoomOutFrom(GetScale())); }

void VSpreadView::OnTableShowColHeader() { ShowColHeader(!IsColHeader()); }

void VSpreadView::OnTableShowRowHeader() { ShowRowHeader(!IsRowHeader()); }

// The stored page layout is set before begin, so the paint rectangle below comes from it.
void VSpreadView::Print(QPrinter& printer) {
  printer.setPageLayout(print_->layout);
  QPainter p;
  if (!p.begin(&printer)) return;
  const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  const std::vector<kgrid::Line> cols = grid_->AllCols(100);
  const std::vector<kgrid::Line> rows = grid_->AllRows(100);
  // Table width is where the last column ends (pos + size), or 0 when there are no columns.
  const int tableWidth = cols.empty() ? 0 : cols.back().pos + cols.back().size;
  // Screen pixels at the printer's resolution; tables wider than the page shrink to fit it.
  double scale = printer.resolution() / 96.0;
  // Example: at 600 dpi, scale starts at 6.25. A table 1000 wide would then need 6250 device
  // pixels; on a page 4800 wide, scale drops to 4.8. The tableWidth > 0 test keeps the division
  // from being by zero.
  if (tableWidth * scale > page.width() && tableWidth > 0) scale = static_cast<double>(page.width()) / tableWidth;
  p.scale(scale, scale);
  // Page height in the table's own units, since the painter is already scaled.
  const int pageHeight = static_cast<int>(page.height() / scale);

  std::vector<kgrid::Line> header;
  // Row 0, the column-header row, is repeated at the top of every page.
  if (!rows.empty() && rows.front().index == 0) header.push_back(rows.front());
  const int headerHeight = header.empty() ? 0 : header.front().size;
  std::vector<kgrid::Line> onPage = header;
  int y = headerHeight;
  const QLocale locale;
  // Paints the rows gathered so far, starts a new page when more follow, and resets the page to
  // just the header.
  auto flush = [&](bool more) {
    grid_->PaintCells(p, onPage, cols, 100, locale);
    if (more) printer.newPage();
    onPage = header;
    y = headerHeight;
  };
  for (const kgrid::Line& row : rows) {
    if (row.index == 0) continue;
    // A break is taken only when the page already holds a body row. A row taller than the page is
    // then printed alone instead of causing endless empty pages.
    if (y + row.size > pageHeight && onPage.size() > header.size()) flush(true);
    onPage.push_back({row.index, y, row.size, row.band});
    y += row.size;
  }
  // The last page is painted without a new page after it. With no body rows it paints only the
  // header.
  flush(false);
  p.end();
}
