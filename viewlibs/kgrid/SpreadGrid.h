#pragma once

// The grid window of a VSpreadView: draws the store's cells with headers, frozen rows and columns,
// merges, borders and zoom, turns mouse and keys into the view's callbacks and hosts the cell
// editor. Scrolls by whole rows and columns.

#include "viewlibs/kgrid/core/GridStore.h"

#include <QAbstractScrollArea>
#include <QLineEdit>
#include <QPointer>

#include <vector>

class QFontMetrics;
class QPainter;
class VSpreadView;

namespace kgrid {

// One row or column on the screen or a page: its index, position and size in pixels, and its band
// (0 header, 1 frozen, 2 scrolled) so that merges are clipped to the band they lie in.
struct Line {
  int index;
  int pos;
  int size;
  int band;
};

class SpreadGrid : public QAbstractScrollArea {
 public:
  SpreadGrid(VSpreadView& view, GridStore& store);

  // Call after any change of structure, sizes, zoom or headers.
  void Relayout();
  void ScrollToCell(int row, int col);
  int TopRow() const;   // first scrolled row shown
  int LeftCol() const;  // first scrolled column shown
  // Pixel extent of the whole table with the headers shown, at the current zoom.
  QSize TableExtent() const;
  // The cell under a viewport point, or false.
  bool CellAt(const QPoint& point, int& row, int& col) const;
  // The viewport rectangle of a cell (its merge when merged); empty when not shown.
  QRect CellRect(int row, int col) const;
  // The text a shown cell draws in its width (see FitNumberText); its display text when not shown.
  QString ShownText(int row, int col) const;

  // Draws the cells of the lines; shared by the screen and the printer.
  void PaintCells(QPainter& p, const std::vector<Line>& rows, const std::vector<Line>& cols, int zoom,
                  const QLocale& locale) const;
  // Lines of the whole table from a start position, for printing.
  std::vector<Line> AllRows(int zoom) const;
  std::vector<Line> AllCols(int zoom) const;

  // The cell editor.
  bool IsEditing() const { return editor_ != nullptr; }
  int EditRow() const { return editRow_; }
  int EditCol() const { return editCol_; }
  QLineEdit* Editor() const { return editor_; }
  bool OpenEditor(const QString* replacement = nullptr);
  bool CommitEditor();
  void CancelEditor();

  // Moves the active cell and the selection with it, committing the editor first; false when
  // the editor's commit was rejected.
  bool MoveActiveCell(int row, int col);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int Scaled(int pixels) const;
  std::vector<Line> VisibleRows() const;
  std::vector<Line> VisibleCols() const;
  int RowsFittingAtEnd() const;
  int ColsFittingAtEnd() const;
  void PlaceEditor();
  // text, the cell's display text, as a number cell of that format draws it in width pixels with metrics.
  QString FittedText(int row, int col, const QString& text, const QFontMetrics& metrics, int width,
                     const NumberFormat& format, const QLocale& locale) const;
  void SelectTo(int row, int col);
  // The selection's corner across from the active cell (x column, y row): what Shift with a
  // navigation key moves.
  QPoint SelectionEnd() const;
  // Selects from the active cell to (row, col), which is scrolled into view.
  void ExtendSelection(int row, int col);
  // Moves (row, col) as the navigation key does, kept inside the table; false for another key.
  bool NavigationTarget(int key, bool ctrl, int& row, int& col) const;
  void PaintSelection(QPainter& p, const std::vector<Line>& rows, const std::vector<Line>& cols) const;

  VSpreadView& view_;
  GridStore& store_;
  QPointer<QLineEdit> editor_;
  int editRow_ = -1, editCol_ = -1;
  int anchorRow_ = -1, anchorCol_ = -1;  // where a drag selection started
  bool dragging_ = false;
  int hoverRow_ = -1, hoverCol_ = -1;
};

}  // namespace kgrid
