/*
 * Paints and drives the spreadsheet grid by working out each paint, hit test and cell rectangle
 * afresh from lists of Line, built from the store's sizes, the zoom and the two scroll bars, whose
 * values count hidden scrolled rows and columns. Relayout sets the scroll ranges so the last
 * position shows the table's end, and scrolling only repaints. Mouse and key events change the
 * store's active cell and selection, then tell the VSpreadView. Editing runs through a QLineEdit
 * laid over the cell; the grid filters its keys, and a commit asks the view first and records the
 * change inside an undo block.
 */
#include "viewlibs/kgrid/SpreadGrid.h"

#include "viewlibs/kgrid/CellDisplay.h"
#include "viewlibs/kgrid/VSpreadView.h"
#include "viewlibs/kgrid/core/CellNumber.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

namespace kgrid {

namespace {

// Maps the store's pen style to Qt's; None and any value outside the listed cases give no pen.
Qt::PenStyle QtPen(PenStyle style) {
  switch (style) {
    case PenStyle::Solid:
      return Qt::SolidLine;
    case PenStyle::Dash:
      return Qt::DashLine;
    case PenStyle::Dot:
      return Qt::DotLine;
    case PenStyle::DashDot:
      return Qt::DashDotLine;
    case PenStyle::DashDotDot:
      return Qt::DashDotDotLine;
    case PenStyle::None:
      break;
  }
  return Qt::NoPen;
}

// Header cells (row or column 0) default to centred both ways unless their own style sets an
// alignment; otherwise any horizontal value but Left and Right, justify included, draws centred,
// and any vertical value but Top and Bottom draws centred.
int AlignmentFlags(const ResolvedStyle& s, bool header, const CellStyle& own) {
  int flags = 0;
  const HAlign h = header && !own.horizontal ? HAlign::Centre : s.horizontal;
  const VAlign v = header && !own.vertical ? VAlign::Centre : s.vertical;
  flags |= h == HAlign::Left ? Qt::AlignLeft : h == HAlign::Right ? Qt::AlignRight : Qt::AlignHCenter;
  flags |= v == VAlign::Top ? Qt::AlignTop : v == VAlign::Bottom ? Qt::AlignBottom : Qt::AlignVCenter;
  if (s.wrap) flags |= Qt::TextWordWrap;
  return flags;
}

// The extent of the lines of one band, to clip merged cells to it.
QRect BandClip(const std::vector<Line>& rows, const std::vector<Line>& cols, int rowBand, int colBand) {
  // Starts inverted so that a band with no lines gives an empty rectangle, which clips a merge
  // away entirely.
  int top = INT_MAX, bottom = INT_MIN, left = INT_MAX, right = INT_MIN;
  for (const Line& l : rows)
    if (l.band == rowBand) {
      top = std::min(top, l.pos);
      bottom = std::max(bottom, l.pos + l.size);
    }
  for (const Line& l : cols)
    if (l.band == colBand) {
      left = std::min(left, l.pos);
      right = std::max(right, l.pos + l.size);
    }
  return top < bottom && left < right ? QRect(left, top, right - left, bottom - top) : QRect();
}

// Linear search of one line list; null when the index is not among them.
const Line* Find(const std::vector<Line>& lines, int index) {
  for (const Line& l : lines)
    if (l.index == index) return &l;
  return nullptr;
}

}  // namespace

// Strong focus lets the grid take the keyboard; mouse tracking delivers moves without a button
// pressed, so hover callbacks fire.
SpreadGrid::SpreadGrid(VSpreadView& view, GridStore& store) : QAbstractScrollArea(&view), view_(view), store_(store) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Zooms a size in percent, rounding to nearest: 20 pixels at 75% gives (1500 + 50) / 100 = 15, and
// 17 pixels at 110% gives 1920 / 100 = 19.
int SpreadGrid::Scaled(int pixels) const { return (pixels * store_.Zoom() + 50) / 100; }

// The scroll value counts scrolled rows hidden above: with 2 frozen rows and value 5, the first
// scrolled row shown is 8.
int SpreadGrid::TopRow() const { return store_.FrozenRows() + 1 + verticalScrollBar()->value(); }

int SpreadGrid::LeftCol() const { return store_.FrozenCols() + 1 + horizontalScrollBar()->value(); }

// Lays rows top down: the column header (row 0, band 0) when shown, then every frozen row even if
// it runs past the viewport, then scrolled rows from TopRow while space remains, so the last one
// may be cut off at the bottom.
std::vector<Line> SpreadGrid::VisibleRows() const {
  std::vector<Line> rows;
  const int height = viewport()->height();
  int y = 0;
  auto add = [&](int r, int band) {
    const int h = Scaled(store_.RowHeight(r));
    rows.push_back({r, y, h, band});
    y += h;
  };
  if (store_.ColHeaderShown()) add(0, 0);
  for (int r = 1; r <= store_.FrozenRows(); ++r) add(r, 1);
  for (int r = TopRow(); r <= store_.RowCount() && y < height; ++r) add(r, 2);
  return rows;
}

// Same layout across, with the row header as column 0.
std::vector<Line> SpreadGrid::VisibleCols() const {
  std::vector<Line> cols;
  const int width = viewport()->width();
  int x = 0;
  auto add = [&](int c, int band) {
    const int w = Scaled(store_.ColWidth(c));
    cols.push_back({c, x, w, band});
    x += w;
  };
  if (store_.RowHeaderShown()) add(0, 0);
  for (int c = 1; c <= store_.FrozenCols(); ++c) add(c, 1);
  for (int c = LeftCol(); c <= store_.ColCount() && x < width; ++c) add(c, 2);
  return cols;
}

// Unclipped list of every row from y 0 at the given zoom, truncating where Scaled rounds; frozen
// rows are not singled out, and every row past the header is band 2.
std::vector<Line> SpreadGrid::AllRows(int zoom) const {
  std::vector<Line> rows;
  int y = 0;
  for (int r = store_.ColHeaderShown() ? 0 : 1; r <= store_.RowCount(); ++r) {
    const int h = store_.RowHeight(r) * zoom / 100;
    rows.push_back({r, y, h, r == 0 ? 0 : 2});
    y += h;
  }
  return rows;
}

// Same list across, for columns.
std::vector<Line> SpreadGrid::AllCols(int zoom) const {
  std::vector<Line> cols;
  int x = 0;
  for (int c = store_.RowHeaderShown() ? 0 : 1; c <= store_.ColCount(); ++c) {
    const int w = store_.ColWidth(c) * zoom / 100;
    cols.push_back({c, x, w, c == 0 ? 0 : 2});
    x += w;
  }
  return cols;
}

// How many rows at the table's end fit whole below the header and frozen rows, counting back from
// the last row; at least 1, so a single row taller than the space still scrolls one row per page.
int SpreadGrid::RowsFittingAtEnd() const {
  int space = viewport()->height();
  if (store_.ColHeaderShown()) space -= Scaled(store_.RowHeight(0));
  for (int r = 1; r <= store_.FrozenRows(); ++r) space -= Scaled(store_.RowHeight(r));
  int fitting = 0;
  for (int r = store_.RowCount(); r > store_.FrozenRows(); --r) {
    space -= Scaled(store_.RowHeight(r));
    if (space < 0) break;
    ++fitting;
  }
  return std::max(fitting, 1);
}

// Same count for columns, across the width.
int SpreadGrid::ColsFittingAtEnd() const {
  int space = viewport()->width();
  if (store_.RowHeaderShown()) space -= Scaled(store_.ColWidth(0));
  for (int c = 1; c <= store_.FrozenCols(); ++c) space -= Scaled(store_.ColWidth(c));
  int fitting = 0;
  for (int c = store_.ColCount(); c > store_.FrozenCols(); --c) {
    space -= Scaled(store_.ColWidth(c));
    if (space < 0) break;
    ++fitting;
  }
  return std::max(fitting, 1);
}

// The maximum scroll value leaves exactly the fitting rows at the bottom: 100 rows, 2 frozen and
// 20 fitting give range 0 to 78, and at 78 rows 81 to 100 are shown. The page step is the same
// count, which PageUp and PageDown use through NavigationTarget.
void SpreadGrid::Relayout() {
  const int rowsFitting = RowsFittingAtEnd();
  const int colsFitting = ColsFittingAtEnd();
  verticalScrollBar()->setRange(0, std::max(0, store_.RowCount() - store_.FrozenRows() - rowsFitting));
  verticalScrollBar()->setPageStep(rowsFitting);
  horizontalScrollBar()->setRange(0, std::max(0, store_.ColCount() - store_.FrozenCols() - colsFitting));
  horizontalScrollBar()->setPageStep(colsFitting);
  // The editor's cell may have moved or resized with the new layout.
  PlaceEditor();
  viewport()->update();
}

void SpreadGrid::ScrollToCell(int row, int col) {
  // Rows: scroll up to a row above the shown ones, or make a row below them the last shown.
  if (row > store_.FrozenRows() && row <= store_.RowCount()) {
    // Frozen rows and indices outside the table need no scroll, and a row already wholly shown
    // leaves the scroll bar as it is.
    const auto rows = VisibleRows();
    const Line* line = Find(rows, row);
    if (row < TopRow()) {
      verticalScrollBar()->setValue(row - store_.FrozenRows() - 1);
    } else if (!line || line->pos + line->size > viewport()->height()) {
      // Space for scrolled rows is the viewport less the header and frozen rows; top then walks up
      // from the target while the rows between still fit whole, so the target ends as the last row
      // shown in full.
      int space = viewport()->height();
      for (const Line& l : rows)
        if (l.band != 2) space -= l.size;
      int top = row;
      int used = Scaled(store_.RowHeight(row));
      while (top - 1 > store_.FrozenRows() && used + Scaled(store_.RowHeight(top - 1)) <= space)
        used += Scaled(store_.RowHeight(--top));
      verticalScrollBar()->setValue(top - store_.FrozenRows() - 1);
    }
  }
  // Columns follow the same rule as rows: scroll left to the column, or make it the rightmost
  // column shown in full.
  if (col > store_.FrozenCols() && col <= store_.ColCount()) {
    const auto cols = VisibleCols();
    const Line* line = Find(cols, col);
    if (col < LeftCol()) {
      horizontalScrollBar()->setValue(col - store_.FrozenCols() - 1);
    } else if (!line || line->pos + line->size > viewport()->width()) {
      int space = viewport()->width();
      for (const Line& l : cols)
        if (l.band != 2) space -= l.size;
      int left = col;
      int used = Scaled(store_.ColWidth(col));
      while (left - 1 > store_.FrozenCols() && used + Scaled(store_.ColWidth(left - 1)) <= space)
        used += Scaled(store_.ColWidth(--left));
      horizontalScrollBar()->setValue(left - store_.FrozenCols() - 1);
    }
  }
}

// Sums every row and column, headers only when shown, with Scaled's rounding applied line by line.
QSize SpreadGrid::TableExtent() const {
  int w = 0, h = 0;
  for (int r = store_.ColHeaderShown() ? 0 : 1; r <= store_.RowCount(); ++r) h += Scaled(store_.RowHeight(r));
  for (int c = store_.RowHeaderShown() ? 0 : 1; c <= store_.ColCount(); ++c) w += Scaled(store_.ColWidth(c));
  return QSize(w, h);
}

// A point past the last line gives false; a merged cell answers with its top-left cell, so every
// point inside a merge names the same cell.
bool SpreadGrid::CellAt(const QPoint& point, int& row, int& col) const {
  row = col = -1;
  for (const Line& l : VisibleRows())
    if (point.y() >= l.pos && point.y() < l.pos + l.size) row = l.index;
  for (const Line& l : VisibleCols())
    if (point.x() >= l.pos && point.x() < l.pos + l.size) col = l.index;
  if (row < 0 || col < 0) return false;
  if (const Range* m = store_.MergeAt(row, col)) {
    row = m->top;
    col = m->left;
  }
  return true;
}

// Joins the visible pieces of the cell, or of every cell of its merge, so a merge partly scrolled
// away gives only its shown part; empty when none of it is on screen.
QRect SpreadGrid::CellRect(int row, int col) const {
  const auto rows = VisibleRows();
  const auto cols = VisibleCols();
  Range span{row, col, row, col};
  if (const Range* m = store_.MergeAt(row, col)) span = *m;
  QRect rect;
  for (const Line& r : rows)
    for (const Line& c : cols)
      if (span.Contains(r.index, c.index)) rect |= QRect(c.pos, r.pos, c.size, r.size);
  return rect;
}

QString SpreadGrid::FittedText(int row, int col, const QString& text, const QFontMetrics& metrics, int width,
                               const NumberFormat& format, const QLocale& locale) const {
  // Only numbers are fitted; text of any other type is returned whole and is clipped or wrapped by
  // drawing.
  if (store_.Type(row, col) != ValueType::Number) return text;
  const int room = width - 6;  // the text's margins in the cell
  const auto fits = [&](const QString& shown) { return metrics.horizontalAdvance(shown) <= room; };
  if (fits(text)) return text;  // most cells: no need to read the number back
  return FitNumberText(text, ReadNumber(store_.Text(row, col)), format, locale, fits);
}

// Measures with the screen font at the current zoom, as paintEvent draws, so callers get what the
// cell shows now; a cell scrolled out of view gives its unfitted display text.
QString SpreadGrid::ShownText(int row, int col) const {
  const QString text = DisplayText(store_, row, col, QLocale());
  const QRect rect = CellRect(row, col);
  if (text.isEmpty() || rect.isEmpty()) return text;
  const ResolvedStyle style = store_.StyleAt(row, col);
  const QFontMetrics metrics(CellFont(style, store_.Zoom(), logicalDpiY()), this);
  return FittedText(row, col, text, metrics, rect.width(), style.format, QLocale());
}

// Draws each crossing of the lines in its own clip: fill, light grid lines on the right and bottom
// edges, text, then borders. A merge is drawn once per pair of bands it shows in, stretched to its
// full size from its top-left cell and clipped to that band, so a merge crossing the frozen edge
// draws in each part.
void SpreadGrid::PaintCells(QPainter& p, const std::vector<Line>& rows, const std::vector<Line>& cols, int zoom,
                            const QLocale& locale) const {
  struct Drawn {
    const Range* merge;
    int rowBand, colBand;
  };
  std::vector<Drawn> drawn;
  const QPalette& pal = palette();
  for (const Line& R : rows)
    for (const Line& C : cols) {
      int r = R.index, c = C.index;
      QRect rect(C.pos, R.pos, C.size, R.size);
      QRect clip = rect;
      if (const Range* m = store_.MergeAt(r, c)) {
        // A merge reached again at another of its cells in the same bands was already painted.
        if (std::any_of(drawn.begin(), drawn.end(),
                        [&](const Drawn& d) { return d.merge == m && d.rowBand == R.band && d.colBand == C.band; }))
          continue;
        drawn.push_back({m, R.band, C.band});
        // Extend back to the merge's first row and column, then over all of it.
        int y = R.pos, x = C.pos, h = 0, w = 0;
        // Walks back from the first visible piece by the sizes of the rows and columns above and
        // left of it, which may lie off screen, to where the merge's top-left cell would sit.
        for (int k = m->top; k < r; ++k) y -= store_.RowHeight(k) * zoom / 100;
        for (int k = m->left; k < c; ++k) x -= store_.ColWidth(k) * zoom / 100;
        for (int k = m->top; k <= m->bottom; ++k) h += store_.RowHeight(k) * zoom / 100;
        for (int k = m->left; k <= m->right; ++k) w += store_.ColWidth(k) * zoom / 100;
        rect = QRect(x, y, w, h);
        clip = rect & BandClip(rows, cols, R.band, C.band);
        // Style and text come from the merge's top-left cell.
        r = m->top;
        c = m->left;
      }
      // Zero-sized lines draw nothing.
      if (rect.isEmpty()) continue;
      const bool header = r == 0 || c == 0;
      const CellStyle& own = store_.OwnStyle(r, c);
      const ResolvedStyle s = store_.StyleAt(r, c);
      p.save();
      p.setClipRect(clip);
      // Headers take the palette's button colour unless their own style sets an interior.
      p.fillRect(rect, header && !own.interior ? pal.color(QPalette::Button) : ToQColor(s.interior));
      // Only the right and bottom edges are drawn, so each grid line between two neighbours is
      // drawn once.
      p.setPen(header ? pal.color(QPalette::Mid) : QColor(208, 208, 208));
      p.drawLine(rect.topRight(), rect.bottomRight());
      p.drawLine(rect.bottomLeft(), rect.bottomRight());
      QString text = DisplayText(store_, r, c, locale);
      if (!text.isEmpty()) {
        p.setFont(CellFont(s, zoom, logicalDpiY()));
        // Only unrotated text is fitted to the width; rotated text is drawn whole.
        if (s.orientationTenths == 0) text = FittedText(r, c, text, p.fontMetrics(), rect.width(), s.format, locale);
        p.setPen(ToQColor(s.textColour));
        const int flags = AlignmentFlags(s, header, own);
        if (s.orientationTenths != 0) {
          // Rotates about the cell centre; Qt turns clockwise for positive angles, so an
          // orientation of 900 tenths (90 degrees) rotates by -90 and reads bottom to top.
          p.translate(rect.center());
          p.rotate(-s.orientationTenths / 10.0);
          // Angles whose whole degrees are not a multiple of 180 swap the box's width and height,
          // 45 degrees included, so vertical text lays out along the cell's height.
          const bool upright = (s.orientationTenths / 10) % 180 != 0;
          const QSize box = upright ? QSize(rect.height(), rect.width()) : rect.size();
          // The box is centred on the origin and inset by the same 3 by 1 pixel margins as
          // unrotated text.
          p.drawText(QRect(QPoint(-box.width() / 2, -box.height() / 2), box).adjusted(3, 1, -3, -1), flags, text);
          p.resetTransform();
        } else {
          p.drawText(rect.adjusted(3, 1, -3, -1), flags, text);
        }
      }
      // Borders go over the text and grid lines, and the borders array is read in BorderSide's
      // order. Width scales with the zoom but stays at least 1 pixel, and flat caps keep lines
      // from running past the corners.
      for (int side = 0; side < 4; ++side) {
        const Border& b = s.borders[static_cast<std::size_t>(side)];
        if (b.pen == PenStyle::None) continue;
        p.setPen(QPen(ToQColor(b.colour), std::max(1, b.width * zoom / 100), QtPen(b.pen), Qt::FlatCap));
        switch (static_cast<BorderSide>(side)) {
          case BorderSide::Left:
            p.drawLine(rect.topLeft(), rect.bottomLeft());
            break;
          case BorderSide::Top:
            p.drawLine(rect.topLeft(), rect.topRight());
            break;
          case BorderSide::Bottom:
            p.drawLine(rect.bottomLeft(), rect.bottomRight());
            break;
          case BorderSide::Right:
            p.drawLine(rect.topRight(), rect.bottomRight());
            break;
        }
      }
      p.restore();
    }
}

// Shades each visible cell of every selected range with a translucent highlight, leaving headers
// and the active cell unshaded, then frames the active cell, its whole merge when merged, with a
// 2-pixel line inset by 1.
void SpreadGrid::PaintSelection(QPainter& p, const std::vector<Line>& rows, const std::vector<Line>& cols) const {
  QColor shade = palette().color(QPalette::Highlight);
  shade.setAlpha(60);
  for (const Range& range : store_.Selection())
    for (const Line& R : rows)
      for (const Line& C : cols)
        if (range.Contains(R.index, C.index) && R.index > 0 && C.index > 0 &&
            !(R.index == store_.ActiveRow() && C.index == store_.ActiveCol()))
          p.fillRect(QRect(C.pos, R.pos, C.size, R.size), shade);
  if (store_.ActiveRow() > 0 && store_.ActiveCol() > 0) {
    const QRect active = CellRect(store_.ActiveRow(), store_.ActiveCol());
    if (!active.isEmpty()) {
      p.setPen(QPen(palette().color(QPalette::WindowText), 2));
      p.setBrush(Qt::NoBrush);
      p.drawRect(active.adjusted(1, 1, -1, -1));
    }
  }
}

// Selection is painted after the cells so the shading and frame lie on top.
void SpreadGrid::paintEvent(QPaintEvent*) {
  QPainter p(viewport());
  p.fillRect(viewport()->rect(), palette().color(QPalette::Base));
  const auto rows = VisibleRows();
  const auto cols = VisibleCols();
  PaintCells(p, rows, cols, store_.Zoom(), QLocale());
  PaintSelection(p, rows, cols);
}

// A new viewport size changes how many rows and columns fit, and so the scroll ranges.
void SpreadGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  Relayout();
}

// Lines are rebuilt from the scroll values on every paint, so the moved amounts are not needed and
// the whole viewport repaints.
void SpreadGrid::scrollContentsBy(int, int) {
  PlaceEditor();
  viewport()->update();
}

// A commit is needed only when the editor holds another cell; moving onto the cell being edited
// keeps the editor open. The selection shrinks to the active cell as read back from the store
// rather than to the arguments.
bool SpreadGrid::MoveActiveCell(int row, int col) {
  if (IsEditing() && (row != editRow_ || col != editCol_) && !CommitEditor()) return false;
  store_.SetActiveCell(row, col);
  store_.SetSelection({{store_.ActiveRow(), store_.ActiveCol(), store_.ActiveRow(), store_.ActiveCol()}});
  // The anchor is where later Shift and drag selections start.
  anchorRow_ = store_.ActiveRow();
  anchorCol_ = store_.ActiveCol();
  ScrollToCell(store_.ActiveRow(), store_.ActiveCol());
  viewport()->update();
  view_.OnSelectionChange();
  return true;
}

// The range from the anchor to (row, col) replaces the whole selection; the repaint and
// OnSelectionChange follow only when it changes, so moves within one cell during a drag send
// nothing.
void SpreadGrid::SelectTo(int row, int col) {
  const std::vector<Range> before = store_.Selection();
  store_.SetSelection({{anchorRow_, anchorCol_, row, col}});
  if (store_.Selection() == before) return;
  viewport()->update();
  view_.OnSelectionChange();
}

void SpreadGrid::mousePressEvent(QMouseEvent* event) {
  int row, col;
  if (!CellAt(event->position().toPoint(), row, col)) return;
  if (event->button() == Qt::LeftButton) {
    if (row == 0 || col == 0) {  // a header: select the whole row, column or table
      if (IsEditing() && !CommitEditor()) return;
      // Row 0 (the column header) selects that column from row 1 to the last row, column 0 selects
      // that row across all columns, and the corner selects the whole table; the active cell goes
      // to the range's first cell. A click on the header of column 3 selects rows 1 to RowCount in
      // column 3 with the active cell (1, 3).
      anchorRow_ = row == 0 ? 1 : row;
      anchorCol_ = col == 0 ? 1 : col;
      store_.SetActiveCell(anchorRow_, anchorCol_);
      store_.SetSelection(
          {{anchorRow_, anchorCol_, row == 0 ? store_.RowCount() : row, col == 0 ? store_.ColCount() : col}});
      viewport()->update();
      view_.OnSelectionChange();
    } else if (!MoveActiveCell(row, col)) {
      return;
    }
    // Only a click in a body cell starts a drag; header clicks still reach OnLButtonClick with row
    // or column 0.
    dragging_ = row > 0 && col > 0;
    view_.OnLButtonClick(row, col);
  } else if (event->button() == Qt::RightButton) {
    view_.OnRButtonClick(row, col);
  }
}

void SpreadGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  int row, col;
  if (!CellAt(event->position().toPoint(), row, col)) return;
  if (event->button() == Qt::LeftButton) {
    // A refused commit stops the double click before the callback; header double clicks go
    // straight to the callback and open no editor.
    if (row > 0 && col > 0 && !MoveActiveCell(row, col)) return;
    view_.OnLButtonDoubleClick(row, col);
    // The editor opens on whatever the active cell is once the callback returns.
    if (row > 0 && col > 0) OpenEditor();
  } else if (event->button() == Qt::RightButton) {
    view_.OnRButtonDoubleClick(row, col);
  }
}

void SpreadGrid::mouseMoveEvent(QMouseEvent* event) {
  int row, col;
  if (!CellAt(event->position().toPoint(), row, col)) return;
  // While the left button stays down after a body click, moves extend the selection and send no
  // hover callback.
  if (dragging_ && (event->buttons() & Qt::LeftButton) && row > 0 && col > 0) {
    SelectTo(row, col);
    return;
  }
  // Hover is reported once per cell change; since CellAt gives a merge's top-left cell, moving
  // inside a merge reports nothing.
  if (row != hoverRow_ || col != hoverCol_) {
    hoverRow_ = row;
    hoverCol_ = col;
    view_.OnMouseMoveOver(row, col);
  }
}

// Any button's release ends a drag.
void SpreadGrid::mouseReleaseEvent(QMouseEvent*) { dragging_ = false; }

bool SpreadGrid::focusNextPrevChild(bool) {
  return false;  // Tab and Shift+Tab move the active cell (keyPressEvent) instead of leaving the grid
}

// Example: a selection from (2, 3) to (5, 6) with the active cell at (2, 3) gives column 6, row 5;
// with it at (5, 6) it gives column 3, row 2. An active row or column below 1 counts as 1, and
// when the first range does not hold the active cell, that cell itself is returned.
QPoint SpreadGrid::SelectionEnd() const {
  const int r = std::max(store_.ActiveRow(), 1), c = std::max(store_.ActiveCol(), 1);
  const std::vector<Range>& selection = store_.Selection();
  if (selection.empty() || !selection.front().Contains(r, c)) return {c, r};
  const Range& s = selection.front();
  return {s.left == c ? s.right : s.left, s.top == r ? s.bottom : s.top};
}

// The active cell becomes the anchor, so the new range keeps it in a corner while the active cell
// itself does not move.
void SpreadGrid::ExtendSelection(int row, int col) {
  if (IsEditing() && !CommitEditor()) return;
  anchorRow_ = std::max(store_.ActiveRow(), 1);
  anchorCol_ = std::max(store_.ActiveCol(), 1);
  SelectTo(row, col);
  ScrollToCell(row, col);
}

// Moves from the given cell: PageUp and PageDown by the vertical page step, Home to column 1 and
// End to the last column, with Ctrl also to the first or last row. Results are clamped to
// 1..RowCount and 1..ColCount.
bool SpreadGrid::NavigationTarget(int key, bool ctrl, int& row, int& col) const {
  switch (key) {
    case Qt::Key_Up:
      --row;
      break;
    case Qt::Key_Down:
      ++row;
      break;
    case Qt::Key_Left:
      --col;
      break;
    case Qt::Key_Right:
      ++col;
      break;
    case Qt::Key_PageUp:
      row -= verticalScrollBar()->pageStep();
      break;
    case Qt::Key_PageDown:
      row += verticalScrollBar()->pageStep();
      break;
    case Qt::Key_Home:
      row = ctrl ? 1 : row;
      col = 1;
      break;
    case Qt::Key_End:
      row = ctrl ? store_.RowCount() : row;
      col = store_.ColCount();
      break;
    default:
      return false;
  }
  row = std::clamp(row, 1, store_.RowCount());
  col = std::clamp(col, 1, store_.ColCount());
  return true;
}

void SpreadGrid::keyPressEvent(QKeyEvent* event) {
  const int rows = store_.RowCount(), cols = store_.ColCount();
  // With no rows or no columns, keys go to the base class.
  if (rows < 1 || cols < 1) return QAbstractScrollArea::keyPressEvent(event);
  const bool ctrl = event->modifiers() & Qt::ControlModifier;
  // With Shift the arrow, page, Home and End keys move the selection's far corner; the active cell
  // stays where the selection began.
  if (event->modifiers() & Qt::ShiftModifier) {
    const QPoint end = SelectionEnd();
    int row = end.y(), col = end.x();
    // Shift with a key that is not navigation, such as Shift+Tab arriving as Key_Backtab or a
    // typed capital, falls through to the handling below.
    if (NavigationTarget(event->key(), ctrl, row, col)) return ExtendSelection(row, col);
  }
  // The active cell counts from 1 when unset or on a header.
  int r = std::max(store_.ActiveRow(), 1), c = std::max(store_.ActiveCol(), 1);
  switch (event->key()) {
    // Return moves down and Tab right, stopping at the last row or column instead of wrapping.
    case Qt::Key_Return:
    case Qt::Key_Enter:
      MoveActiveCell(std::min(r + 1, rows), c);
      return;
    case Qt::Key_Tab:
      MoveActiveCell(r, std::min(c + 1, cols));
      return;
    case Qt::Key_Backtab:
      MoveActiveCell(r, std::max(c - 1, 1));
      return;
    case Qt::Key_F2:
      OpenEditor();
      return;
    default:
      break;
  }
  // Plain navigation moves the active cell and collapses the selection to it.
  if (NavigationTarget(event->key(), ctrl, r, c)) {
    MoveActiveCell(r, c);
    return;
  }
  // Through the view's commands, so that a derived view reconciles or refuses them.
  auto command = [this](int id) {
    if (view_.OnUpdateCommand(id).enabled) view_.OnCommand(id);
  };
  if (event->matches(QKeySequence::Paste))
    command(ID_EDIT_PASTE);
  else if (event->matches(QKeySequence::Undo))
    command(ID_EDIT_UNDO);
  else if (event->matches(QKeySequence::Redo))
    command(ID_EDIT_REDO);
  else if (event->matches(QKeySequence::SelectAll))
    view_.OnEditSelectAll();
  else if (!ctrl && !event->text().isEmpty() && event->text().front().isPrint()) {
    // Printable text without Ctrl opens the editor with the typed characters replacing the cell's
    // content.
    const QString typed = event->text();
    OpenEditor(&typed);
  } else
    QAbstractScrollArea::keyPressEvent(event);
}

// Only key presses to the editor are handled here: Escape discards the edit, and Return, Enter,
// Up, Down, Tab and Shift+Tab commit and move. Other keys, Left and Right included, return false
// and go on to the editor.
bool SpreadGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched != editor_ || event->type() != QEvent::KeyPress) return QAbstractScrollArea::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  const int r = editRow_, c = editCol_;
  // The key is consumed even when the commit is refused, so the editor stays open on its cell; the
  // target is clamped into the table.
  auto commitAndMove = [&](int row, int col) {
    if (CommitEditor())
      MoveActiveCell(std::clamp(row, 1, std::max(store_.RowCount(), 1)),
                     std::clamp(col, 1, std::max(store_.ColCount(), 1)));
    return true;
  };
  switch (key->key()) {
    case Qt::Key_Escape:
      CancelEditor();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
      return commitAndMove(r + 1, c);
    case Qt::Key_Up:
      return commitAndMove(r - 1, c);
    case Qt::Key_Tab:
      return commitAndMove(r, c + 1);
    case Qt::Key_Backtab:
      return commitAndMove(r, c - 1);
    default:
      return false;
  }
}

// When already editing, succeeds only if the active cell is the one being edited. Headers, a
// read-only store, a protected cell or a refusal from OnStartEditCell give false.
bool SpreadGrid::OpenEditor(const QString* replacement) {
  const int r = store_.ActiveRow(), c = store_.ActiveCol();
  if (IsEditing()) return r == editRow_ && c == editCol_;
  if (r < 1 || c < 1 || store_.ReadOnly() || store_.Protected(r, c)) return false;
  if (!view_.OnStartEditCell(r, c)) return false;
  QString text;
  if (replacement)
    text = *replacement;
  else if (store_.Type(r, c) == ValueType::Number) {
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    text = locale.toString(ReadNumber(store_.Text(r, c)), 'g', 13);
  } else
    text = QString::fromStdString(store_.Text(r, c));
  editRow_ = r;
  editCol_ = c;
  // The editor is a child of the viewport, and the grid's filter sees its keys before it does.
  editor_ = new QLineEdit(viewport());
  editor_->setFrame(false);
  editor_->setFont(CellFont(store_.StyleAt(r, c), store_.Zoom(), logicalDpiY()));
  editor_->setText(text);
  editor_->installEventFilter(this);
  PlaceEditor();
  editor_->show();
  editor_->setFocus();
  return true;
}

// With no edit open there is nothing to do and the result is true. Otherwise the text is taken and
// the editor closed before store_.Edit writes it, and the block is ended on every path.
bool SpreadGrid::CommitEditor() {
  if (!IsEditing()) return true;
  const int r = editRow_, c = editCol_;
  // What the view changes while it takes the edit undoes with the cell, as one step.
  store_.BeginBlock("Edit");
  const bool accepted = view_.OnEndEditCell(r, c);
  if (accepted && editor_) {  // else refused, or the callback closed the editor
    const QString text = editor_->text();
    CancelEditor();
    store_.Edit(r, c, text.toStdString());
    viewport()->update();
  }
  store_.EndBlock();
  // A refused edit keeps the editor open and gives it back the keyboard.
  if (!accepted && editor_) editor_->setFocus();
  return accepted;
}

// editor_ is cleared first, so IsEditing is already false while the editor hides and loses focus.
void SpreadGrid::CancelEditor() {
  if (!editor_) return;
  QLineEdit* editor = editor_;
  editor_ = nullptr;
  editRow_ = editCol_ = -1;
  editor->removeEventFilter(this);
  editor->hide();
  editor->deleteLater();  // it may be delivering the key that closed it
  // Focus returns to the grid, so keys reach keyPressEvent again.
  setFocus();
}

// The editor hides while its cell is off screen and reappears over it, inset by 1 pixel, when
// scrolled back.
void SpreadGrid::PlaceEditor() {
  if (!editor_) return;
  const QRect rect = CellRect(editRow_, editCol_);
  editor_->setVisible(!rect.isEmpty());
  if (!rect.isEmpty()) editor_->setGeometry(rect.adjusted(1, 1, -1, -1));
}

}  // namespace kgrid
