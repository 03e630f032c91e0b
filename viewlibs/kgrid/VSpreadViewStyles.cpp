// VSpreadView's style setters and getters: each setter applies one attribute to a range through
// the store, bypassing undo, protection and read-only; codes outside the known lists are refused.

#include "viewlibs/kgrid/VSpreadView.h"

#include "viewlibs/kgrid/CellDisplay.h"
#include "viewlibs/kgrid/SpreadGrid.h"
#include "viewlibs/kgrid/VSpreadViewPrivate.h"
#include "viewlibs/kgrid/core/GridStore.h"

using kgrid::Cells;
using kgrid::CellStyle;

bool VSpreadView::GetProtection(int row, int col) const { return store_->Protected(row, col); }

void VSpreadView::SetProtection(int row, int col, bool on) { SetProtection(row, col, row, col, on); }

void VSpreadView::SetProtection(int top, int left, int bottom, int right, bool on) {
  // Protection is stored as editable = !on. Cells orders the corners, so (3, 3, 1, 1) covers rows
  // and columns 1..3. Unlike the other setters, no repaint is requested here.
  store_->ApplyStyle(Cells(top, left, bottom, right), [on](CellStyle& s) { s.editable = !on; });
}

void VSpreadView::GetFont(int row, int col, QString& face, int& size, unsigned& colour, bool& bold, bool& italic,
                          bool& underline, bool& strikeout, int& reserved1, int& reserved2) const {
  const kgrid::ResolvedStyle s = store_->StyleAt(row, col);
  face = QString::fromStdString(s.face);
  size = s.points;
  // The stored colour goes back through ReadableColour: plain and palette colours keep their kind,
  // system colours come back as RGB.
  colour = kgrid::ReadableColour(s.textColour);
  bold = s.bold;
  italic = s.italic;
  underline = s.underline;
  strikeout = s.strikeout;
  // The two reserved outputs are always 0.
  reserved1 = reserved2 = 0;
}

bool VSpreadView::SetFont(int row, int col, const QString& face, int size, unsigned colour, bool bold, bool italic,
                          bool underline, bool strikeout, int, int) {
  // The two trailing reserved ints are dropped.
  return SetFont(row, col, row, col, face, size, colour, bold, italic, underline, strikeout);
}

bool VSpreadView::SetFont(int top, int left, int bottom, int right, const QString& face, int size, unsigned colour,
                          bool bold, bool italic, bool underline, bool strikeout, int, int) {
  // An unknown colour code or a size of 0 or less returns false before any cell is changed.
  const auto stored = kgrid::ColourFromCode(colour);
  if (!stored || size <= 0) return false;
  // The face is converted once, before ApplyStyle, so the callback only copies it.
  const std::string faceName = face.toStdString();
  // All seven font attributes are replaced together; none is kept from the cell's previous style.
  store_->ApplyStyle(Cells(top, left, bottom, right), [&](CellStyle& s) {
    s.face = faceName;
    s.points = size;
    s.textColour = *stored;
    s.bold = bold;
    s.italic = italic;
    s.underline = underline;
    s.strikeout = strikeout;
  });
  grid_->viewport()->update();
  return true;
}

unsigned VSpreadView::GetBkColor(int row, int col) const {
  return kgrid::ReadableColour(store_->StyleAt(row, col).interior);
}

bool VSpreadView::SetBkColor(int row, int col, unsigned colour) { return SetBkColor(row, col, row, col, colour); }

bool VSpreadView::SetBkColor(int top, int left, int bottom, int right, unsigned colour) {
  const auto stored = kgrid::ColourFromCode(colour);
  if (!stored) return false;
  store_->ApplyStyle(Cells(top, left, bottom, right), [&](CellStyle& s) { s.interior = *stored; });
  grid_->viewport()->update();
  return true;
}

bool VSpreadView::GetBorder(int row, int col, int side, int& style, int& weight, unsigned& colour) const {
  // An unknown side code returns false and leaves all outputs untouched.
  const auto which = kgrid::BorderSideFromCode(side);
  if (!which) return false;
  const kgrid::Border b = store_->StyleAt(row, col).borders[static_cast<std::size_t>(*which)];
  // CodesFromPen turns the stored pen style and width back into the style and weight codes that
  // SetBorder takes.
  const kgrid::BorderCodes codes = kgrid::CodesFromPen(b.pen, b.width);
  style = codes.style;
  weight = codes.weight;
  colour = kgrid::ReadableColour(b.colour);
  return true;
}

bool VSpreadView::SetBorder(int row, int col, int side, int style, int weight, unsigned colour) {
  return SetBorder(row, col, row, col, side, style, weight, colour);
}

bool VSpreadView::SetBorder(int top, int left, int bottom, int right, int side, int style, int weight,
                            unsigned colour) {
  const auto which = kgrid::BorderSideFromCode(side);
  const auto pen = kgrid::PenFromCodes(style, weight);
  const auto stored = kgrid::ColourFromCode(colour);
  // All three codes are checked before any change. One invalid code leaves the whole range as it
  // was and returns false.
  if (!which || !pen || !stored) return false;
  // A single Border is built once and copied into the chosen side of each cell.
  const kgrid::Border border{pen->style, pen->width, *stored};
  store_->ApplyStyle(Cells(top, left, bottom, right),
                     [&](CellStyle& s) { s.borders[static_cast<std::size_t>(*which)] = border; });
  grid_->viewport()->update();
  return true;
}

void VSpreadView::GetAlignment(int row, int col, int& vertical, int& horizontal, bool& wrap, int& orientation) const {
  const kgrid::ResolvedStyle s = store_->StyleAt(row, col);
  vertical = kgrid::CodeFromVAlign(s.vertical);
  horizontal = kgrid::CodeFromHAlign(s.horizontal);
  wrap = s.wrap;
  // Orientation is kept in tenths, and integer division truncates. A setter value of 90 is stored
  // as 900 and read back as 90, but a stored 455 would read as 45.
  orientation = s.orientationTenths / 10;
}

bool VSpreadView::SetAlignment(int row, int col, int vertical, int horizontal, bool wrap, int orientation) {
  return SetAlignment(row, col, row, col, vertical, horizontal, wrap, orientation);
}

bool VSpreadView::SetAlignment(int top, int left, int bottom, int right, int vertical, int horizontal, bool wrap,
                               int orientation) {
  const auto v = kgrid::VAlignFromCode(vertical);
  const auto h = kgrid::HAlignFromCode(horizontal);
  // An unknown vertical or horizontal code refuses the whole call. Wrap and orientation are not
  // checked.
  if (!v || !h) return false;
  store_->ApplyStyle(Cells(top, left, bottom, right), [&](CellStyle& s) {
    s.vertical = *v;
    s.horizontal = *h;
    s.wrap = wrap;
    s.orientationTenths = orientation * 10;
  });
  grid_->viewport()->update();
  return true;
}

QString VSpreadView::GetNumberFormatA(int row, int col) const {
  // The text is rebuilt from the parsed format, so it need not match the string given to
  // SetNumberFormat character for character.
  return QString::fromStdString(kgrid::NumberFormatText(store_->StyleAt(row, col).format));
}

void VSpreadView::SetNumberFormat(int row, int col, const QString& format) {
  SetNumberFormat(row, col, row, col, format);
}

void VSpreadView::SetNumberFormat(int top, int left, int bottom, int right, const QString& format) {
  // The format is parsed once for the whole range. There is no refusal path: any string yields
  // some parsed format.
  const kgrid::NumberFormat parsed = kgrid::ParseNumberFormat(format.toStdString());
  store_->ApplyStyle(Cells(top, left, bottom, right), [&](CellStyle& s) { s.format = parsed; });
  grid_->viewport()->update();
}
