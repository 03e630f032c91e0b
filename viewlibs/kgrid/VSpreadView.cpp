#include "VSpreadView.h"

#include "CellDisplay.h"
#include "CellNumber.h"
#include "GridStore.h"
#include "SpreadGrid.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

using kgrid::CellStyle;
using kgrid::Range;

extern "C" void InitKGridDLL(void)
{
    QFont::insertSubstitution("Arial Cyr", "Arial");
}

struct VSpreadView::PrintSettings {
    QPageLayout layout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Millimeter};
};

namespace {

Range Cells(int top, int left, int bottom, int right)
{
    return Range{std::min(top, bottom), std::min(left, right), std::max(top, bottom), std::max(left, right)};
}

}  // namespace

VSpreadView::VSpreadView(QWidget* parent)
    : QWidget(parent), store_(std::make_unique<kgrid::GridStore>()), print_(std::make_unique<PrintSettings>())
{
    grid_ = new kgrid::SpreadGrid(*this, *store_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grid_);
    setFocusProxy(grid_);
    const QFontMetrics metrics(kgrid::CellFont(store_->Standard(), 100, logicalDpiY()));
    store_->SetDefaultSizes(metrics.height() + 6, AverageCharWidth() * 10);
    store_->SetRowHeight(0, 0, store_->DefaultRowHeight());
    store_->SetColWidth(0, 0, store_->DefaultColWidth());
}

VSpreadView::~VSpreadView() = default;

void VSpreadView::OnInitialUpdate()
{
    InitTable();
}

void VSpreadView::InitTable()
{
    LockUpdate(true);
    store_->EnableUndo(false);
    store_->ShowColHeader(false);
    store_->ShowRowHeader(false);
    store_->Standard().face = "Arial";  // the face "Arial Cyr" names
    store_->Standard().interior = kgrid::SystemColour(kgrid::kSysWindow);
    SetMaxRow(0);
    SetMaxCol(0);
    *print_ = PrintSettings{};
    store_->EnableUndo(true);
    LockUpdate(false);
}

int VSpreadView::AverageCharWidth() const
{
    return std::max(1, QFontMetrics(kgrid::CellFont(store_->Standard(), 100, logicalDpiY())).averageCharWidth());
}

// Window and state.

QWidget* VSpreadView::GetTableWindow() const
{
    return grid_;
}

void VSpreadView::SetReadOnly(bool readOnly)
{
    store_->SetReadOnly(readOnly);
    if (readOnly)
        grid_->CancelEditor();
}

bool VSpreadView::IsReadOnly() const
{
    return store_->ReadOnly();
}

void VSpreadView::LockUpdate(bool lock)
{
    grid_->viewport()->setUpdatesEnabled(!lock);
    if (!lock)
        grid_->Relayout();
}

void VSpreadView::LockUpdate(VSpreadView* view, bool lock)
{
    if (view)
        view->LockUpdate(lock);
}

void VSpreadView::EnableUndo(bool enable)
{
    store_->EnableUndo(enable);
}

void VSpreadView::EnableUndo(VSpreadView* view, bool enable)
{
    if (view)
        view->EnableUndo(enable);
}

bool VSpreadView::IsUndoEnabled() const
{
    return store_->UndoEnabled();
}

void VSpreadView::ClearUndoBuffer()
{
    store_->ClearUndo();
}

void VSpreadView::BeginCommandBlock()
{
    store_->BeginBlock("Command");
}

void VSpreadView::EndCommandBlock()
{
    store_->EndBlock();
}

bool VSpreadView::Undo()
{
    if (QLineEdit* editor = grid_->Editor()) {
        editor->undo();
        return true;
    }
    const bool done = store_->Undo();
    grid_->Relayout();
    return done;
}

bool VSpreadView::Redo()
{
    if (QLineEdit* editor = grid_->Editor()) {
        editor->redo();
        return true;
    }
    const bool done = store_->Redo();
    grid_->Relayout();
    return done;
}

bool VSpreadView::Paste()
{
    QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return false;
    if (QLineEdit* editor = grid_->Editor(); editor && text.count('\n') - (text.endsWith('\n') ? 1 : 0) < 1) {
        editor->insert(text.trimmed());
        return true;
    }
    if (!EndEditCell())
        return false;
    int row, col;
    GetActiveCell(row, col);
    if (row < 1 || col < 1)
        row = col = 1;
    const int written = store_->Paste(row, col, text.toStdString());
    grid_->Relayout();
    return written > 0;
}

bool VSpreadView::IsEditCell() const
{
    return grid_->IsEditing();
}

bool VSpreadView::EndEditCell()
{
    return grid_->CommitEditor();
}

bool VSpreadView::StartEditCell()
{
    return grid_->OpenEditor();
}

void VSpreadView::AutoSizeWindow()
{
    QWidget* frame = parentWidget();
    while (frame && !frame->isWindow() && !qobject_cast<QMdiSubWindow*>(frame))
        frame = frame->parentWidget();
    if (!frame || frame->isMaximized() || frame->isMinimized())
        return;
    const QSize table = grid_->TableExtent();
    const QSize client = frame->isWindow() ? frame->size() : frame->contentsRect().size();
    QSize main;
    if (QWidget* owner = frame->isWindow() ? nullptr : frame->parentWidget())
        main = owner->size();
    else if (const QScreen* screen = frame->screen())
        main = screen->availableGeometry().size();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    auto fit = [&](int extent, int clientSize, int mainSize) {
        return extent < clientSize || (clientSize < extent && extent < mainSize) ? extent + bar + 5 : clientSize;
    };
    const QSize wanted(fit(table.width(), client.width(), main.width()), fit(table.height(), client.height(), main.height()));
    frame->resize(frame->size() + (wanted - client));
}

int VSpreadView::GetScale() const
{
    return store_->Zoom();
}

void VSpreadView::SetScale(int percent)
{
    store_->SetZoom(percent);
    grid_->Relayout();
}

// Structure.

int VSpreadView::GetMaxRow() const
{
    return store_->RowCount();
}

void VSpreadView::SetMaxRow(int rows)
{
    if (grid_->EditRow() > rows)
        grid_->CancelEditor();
    store_->SetRowCount(rows);
    grid_->Relayout();
}

int VSpreadView::GetMaxCol() const
{
    return store_->ColCount();
}

void VSpreadView::SetMaxCol(int cols)
{
    if (grid_->EditCol() > cols)
        grid_->CancelEditor();
    store_->SetColCount(cols);
    grid_->Relayout();
}

int VSpreadView::GetFixedRows() const
{
    return store_->FrozenRows();
}

void VSpreadView::SetFixedRows(int rows)
{
    store_->SetFrozenRows(rows);
    grid_->Relayout();
}

int VSpreadView::GetFixedCols() const
{
    return store_->FrozenCols();
}

void VSpreadView::SetFixedCols(int cols)
{
    store_->SetFrozenCols(cols);
    grid_->Relayout();
}

bool VSpreadView::InsertRows(int first, int count)
{
    grid_->CancelEditor();
    const bool done = store_->InsertRows(first, count);
    grid_->Relayout();
    return done;
}

bool VSpreadView::InsertCols(int first, int count)
{
    grid_->CancelEditor();
    const bool done = store_->InsertCols(first, count);
    grid_->Relayout();
    return done;
}

bool VSpreadView::DeleteRows(int first, int count)
{
    grid_->CancelEditor();
    const bool done = store_->DeleteRows(first, count);
    grid_->Relayout();
    return done;
}

bool VSpreadView::DeleteCols(int first, int count)
{
    grid_->CancelEditor();
    const bool done = store_->DeleteCols(first, count);
    grid_->Relayout();
    return done;
}

void VSpreadView::MergeCells(int top, int left, int bottom, int right)
{
    store_->Merge(Cells(top, left, bottom, right));
    grid_->viewport()->update();
}

bool VSpreadView::IsMerged(int row, int col) const
{
    return store_->MergeAt(row, col) != nullptr;
}

// Headers.

bool VSpreadView::IsColHeader() const
{
    return store_->ColHeaderShown();
}

void VSpreadView::ShowColHeader(bool show)
{
    store_->ShowColHeader(show);
    grid_->Relayout();
}

bool VSpreadView::IsRowHeader() const
{
    return store_->RowHeaderShown();
}

void VSpreadView::ShowRowHeader(bool show)
{
    store_->ShowRowHeader(show);
    grid_->Relayout();
}

QString VSpreadView::GetColHeaderText(int col) const
{
    return GetText(0, col);
}

void VSpreadView::SetColHeaderText(int col, const QString& text)
{
    SetText(0, col, text);
}

QString VSpreadView::GetRowHeaderText(int row) const
{
    return GetText(row, 0);
}

void VSpreadView::SetRowHeaderText(int row, const QString& text)
{
    SetText(row, 0, text);
}

int VSpreadView::GetRowHeaderWidth() const
{
    return GetColWidth(0);
}

void VSpreadView::SetRowHeaderWidth(int chars)
{
    SetColWidth(0, chars);
}

int VSpreadView::GetColHeaderHeight() const
{
    return GetRowHeight(0);
}

void VSpreadView::SetColHeaderHeight(int pixels)
{
    SetRowHeight(0, pixels);
}

// Sizes.

int VSpreadView::GetRowHeight(int row) const
{
    return store_->RowHeight(row);
}

void VSpreadView::SetRowHeight(int row, int pixels)
{
    SetRowHeight(row, row, pixels);
}

void VSpreadView::SetRowHeight(int first, int last, int pixels)
{
    store_->SetRowHeight(first, last, pixels);
    grid_->Relayout();
}

int VSpreadView::GetColWidth(int col) const
{
    return kgrid::PixelsToChars(store_->ColWidth(col), AverageCharWidth());
}

void VSpreadView::SetColWidth(int col, int chars)
{
    SetColWidth(col, col, chars);
}

void VSpreadView::SetColWidth(int first, int last, int chars)
{
    store_->SetColWidth(first, last, kgrid::CharsToPixels(chars, AverageCharWidth()));
    grid_->Relayout();
}

void VSpreadView::AutoSizeHeight(int row, int col)
{
    AutoSizeHeight(row, col, row, col);
}

void VSpreadView::AutoSizeHeight(int top, int left, int bottom, int right)
{
    Range r = Cells(top, left, bottom, right);
    if (!store_->Clip(r))
        return;
    const QLocale locale;
    for (int row = r.top; row <= r.bottom; ++row) {
        int height = 0;
        for (int col = r.left; col <= r.right; ++col) {
            const kgrid::ResolvedStyle style = store_->StyleAt(row, col);
            const QFontMetrics metrics(kgrid::CellFont(style, 100, logicalDpiY()));
            const int flags = style.wrap ? Qt::TextWordWrap : 0;
            const QRect box(0, 0, std::max(store_->ColWidth(col) - 6, 1), 100000);
            height = std::max(height, metrics.boundingRect(box, flags, kgrid::DisplayText(*store_, row, col, locale)).height());
        }
        store_->SetRowHeight(row, row, std::max(height + 6, 1));
    }
    grid_->Relayout();
}

void VSpreadView::AutoSizeWidth(int row, int col)
{
    AutoSizeWidth(row, col, row, col);
}

void VSpreadView::AutoSizeWidth(int top, int left, int bottom, int right)
{
    Range r = Cells(top, left, bottom, right);
    if (!store_->Clip(r))
        return;
    const QLocale locale;
    for (int col = r.left; col <= r.right; ++col) {
        int width = 0;
        for (int row = r.top; row <= r.bottom; ++row) {
            const QFontMetrics metrics(kgrid::CellFont(store_->StyleAt(row, col), 100, logicalDpiY()));
            width = std::max(width, metrics.horizontalAdvance(kgrid::DisplayText(*store_, row, col, locale)));
        }
        store_->SetColWidth(col, col, width + 8);
    }
    grid_->Relayout();
}

// Selection.

void VSpreadView::GetSelection(int& top, int& left, int& bottom, int& right) const
{
    const auto& selection = store_->Selection();
    if (selection.empty()) {
        top = left = bottom = right = -1;
        return;
    }
    top = selection.front().top;
    left = selection.front().left;
    bottom = selection.front().bottom;
    right = selection.front().right;
}

void VSpreadView::SetSelection(int top, int left, int bottom, int right)
{
    store_->SetSelection({Range{top, left, bottom, right}});
    grid_->viewport()->update();
}

void VSpreadView::GetActiveCell(int& row, int& col) const
{
    row = store_->ActiveRow();
    col = store_->ActiveCol();
}

QRect VSpreadView::GetCellRect(int row, int col) const
{
    return grid_->CellRect(row, col);
}

void VSpreadView::SetActiveCell(int row, int col)
{
    if (grid_->IsEditing() && !grid_->CommitEditor())
        return;
    store_->SetActiveCell(row, col);
    grid_->ScrollToCell(store_->ActiveRow(), store_->ActiveCol());
    grid_->viewport()->update();
}

// Values.

QString VSpreadView::GetText(int row, int col) const
{
    if (grid_->IsEditing() && grid_->EditRow() == row && grid_->EditCol() == col)
        return grid_->Editor()->text();
    return QString::fromStdString(store_->Text(row, col));
}

void VSpreadView::SetText(int row, int col, const QString& text)
{
    if (grid_->IsEditing() && grid_->EditRow() == row && grid_->EditCol() == col) {
        grid_->Editor()->setText(text);
        return;
    }
    SetText(row, col, row, col, text);
}

void VSpreadView::SetText(int top, int left, int bottom, int right, const QString& text)
{
    store_->SetText(Cells(top, left, bottom, right), text.toStdString());
    grid_->viewport()->update();
}

double VSpreadView::GetNumber(int row, int col) const
{
    const bool editing = grid_->IsEditing() && grid_->EditRow() == row && grid_->EditCol() == col;
    if (editing || store_->Type(row, col) == kgrid::ValueType::Typed)
        return kgrid::ReadTypedNumber(GetText(row, col), QLocale());
    return kgrid::ReadNumber(store_->Text(row, col));
}

void VSpreadView::SetNumber(int row, int col, double value)
{
    SetNumber(row, col, row, col, value);
}

void VSpreadView::SetNumber(int top, int left, int bottom, int right, double value)
{
    store_->SetNumber(Cells(top, left, bottom, right), value);
    grid_->viewport()->update();
}

QString VSpreadView::GetDisplayText(int row, int col) const
{
    return kgrid::DisplayText(*store_, row, col, QLocale());
}

// Styles.

bool VSpreadView::GetProtection(int row, int col) const
{
    return store_->Protected(row, col);
}

void VSpreadView::SetProtection(int row, int col, bool on)
{
    SetProtection(row, col, row, col, on);
}

void VSpreadView::SetProtection(int top, int left, int bottom, int right, bool on)
{
    store_->ApplyStyle(Cells(top, left, bottom, right), [on](CellStyle& s) { s.editable = !on; });
}

void VSpreadView::GetFont(int row, int col, QString& face, int& size, unsigned& colour, bool& bold, bool& italic,
                          bool& underline, bool& strikeout, int& reserved1, int& reserved2) const
{
    const kgrid::ResolvedStyle s = store_->StyleAt(row, col);
    face = QString::fromStdString(s.face);
    size = s.points;
    colour = kgrid::ReadableColour(s.textColour);
    bold = s.bold;
    italic = s.italic;
    underline = s.underline;
    strikeout = s.strikeout;
    reserved1 = reserved2 = 0;
}

bool VSpreadView::SetFont(int row, int col, const QString& face, int size, unsigned colour, bool bold, bool italic,
                          bool underline, bool strikeout, int, int)
{
    return SetFont(row, col, row, col, face, size, colour, bold, italic, underline, strikeout);
}

bool VSpreadView::SetFont(int top, int left, int bottom, int right, const QString& face, int size, unsigned colour,
                          bool bold, bool italic, bool underline, bool strikeout, int, int)
{
    const auto stored = kgrid::ColourFromCode(colour);
    if (!stored || size <= 0)
        return false;
    const std::string faceName = face.toStdString();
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

unsigned VSpreadView::GetBkColor(int row, int col) const
{
    return kgrid::ReadableColour(store_->StyleAt(row, col).interior);
}

bool VSpreadView::SetBkColor(int row, int col, unsigned colour)
{
    return SetBkColor(row, col, row, col, colour);
}

bool VSpreadView::SetBkColor(int top, int left, int bottom, int right, unsigned colour)
{
    const auto stored = kgrid::ColourFromCode(colour);
    if (!stored)
        return false;
    store_->ApplyStyle(Cells(top, left, bottom, right), [&](CellStyle& s) { s.interior = *stored; });
    grid_->viewport()->update();
    return true;
}

bool VSpreadView::GetBorder(int row, int col, int side, int& style, int& weight, unsigned& colour) const
{
    const auto which = kgrid::BorderSideFromCode(side);
    if (!which)
        return false;
    const kgrid::Border b = store_->StyleAt(row, col).borders[static_cast<std::size_t>(*which)];
    const kgrid::BorderCodes codes = kgrid::CodesFromPen(b.pen, b.width);
    style = codes.style;
    weight = codes.weight;
    colour = kgrid::ReadableColour(b.colour);
    return true;
}

bool VSpreadView::SetBorder(int row, int col, int side, int style, int weight, unsigned colour)
{
    return SetBorder(row, col, row, col, side, style, weight, colour);
}

bool VSpreadView::SetBorder(int top, int left, int bottom, int right, int side, int style, int weight, unsigned colour)
{
    const auto which = kgrid::BorderSideFromCode(side);
    const auto pen = kgrid::PenFromCodes(style, weight);
    const auto stored = kgrid::ColourFromCode(colour);
    if (!which || !pen || !stored)
        return false;
    const kgrid::Border border{pen->style, pen->width, *stored};
    store_->ApplyStyle(Cells(top, left, bottom, right),
                       [&](CellStyle& s) { s.borders[static_cast<std::size_t>(*which)] = border; });
    grid_->viewport()->update();
    return true;
}

void VSpreadView::GetAlignment(int row, int col, int& vertical, int& horizontal, bool& wrap, int& orientation) const
{
    const kgrid::ResolvedStyle s = store_->StyleAt(row, col);
    vertical = kgrid::CodeFromVAlign(s.vertical);
    horizontal = kgrid::CodeFromHAlign(s.horizontal);
    wrap = s.wrap;
    orientation = s.orientationTenths / 10;
}

bool VSpreadView::SetAlignment(int row, int col, int vertical, int horizontal, bool wrap, int orientation)
{
    return SetAlignment(row, col, row, col, vertical, horizontal, wrap, orientation);
}

bool VSpreadView::SetAlignment(int top, int left, int bottom, int right, int vertical, int horizontal, bool wrap,
                               int orientation)
{
    const auto v = kgrid::VAlignFromCode(vertical);
    const auto h = kgrid::HAlignFromCode(horizontal);
    if (!v || !h)
        return false;
    store_->ApplyStyle(Cells(top, left, bottom, right), [&](CellStyle& s) {
        s.vertical = *v;
        s.horizontal = *h;
        s.wrap = wrap;
        s.orientationTenths = orientation * 10;
    });
    grid_->viewport()->update();
    return true;
}

QString VSpreadView::GetNumberFormatA(int row, int col) const
{
    return QString::fromStdString(kgrid::NumberFormatText(store_->StyleAt(row, col).format));
}

void VSpreadView::SetNumberFormat(int row, int col, const QString& format)
{
    SetNumberFormat(row, col, row, col, format);
}

void VSpreadView::SetNumberFormat(int top, int left, int bottom, int right, const QString& format)
{
    const kgrid::NumberFormat parsed = kgrid::ParseNumberFormat(format.toStdString());
    store_->ApplyStyle(Cells(top, left, bottom, right), [&](CellStyle& s) { s.format = parsed; });
    grid_->viewport()->update();
}

// Commands.

bool VSpreadView::OnCommand(int id)
{
    switch (id) {
    case kFilePageSetup: OnFilePageSetup(); return true;
    case kEditSelectAll: OnEditSelectAll(); return true;
    case kZoomIn: OnZoomIn(); return true;
    case kZoomOut: OnZoomOut(); return true;
    case kShowColHeader: OnTableShowColHeader(); return true;
    case kShowRowHeader: OnTableShowRowHeader(); return true;
    default: return false;
    }
}

VSpreadView::CommandState VSpreadView::OnUpdateCommand(int id) const
{
    switch (id) {
    case kFilePageSetup:
    case kEditSelectAll: return {true, true, false};
    case kZoomIn: return {true, GetScale() < kgrid::kMaxZoom, false};
    case kZoomOut: return {true, GetScale() > kgrid::kMinZoom, false};
    case kShowColHeader: return {true, true, IsColHeader()};
    case kShowRowHeader: return {true, true, IsRowHeader()};
    default: return {};
    }
}

void VSpreadView::OnFilePageSetup()
{
    QPrinter printer;
    printer.setPageLayout(print_->layout);
    QPageSetupDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted) {
        print_->layout = printer.pageLayout();
        grid_->viewport()->update();
    }
}

void VSpreadView::OnEditSelectAll()
{
    SetSelection(0, 0, GetMaxRow(), GetMaxCol());
}

void VSpreadView::OnZoomIn()
{
    SetScale(kgrid::ZoomInFrom(GetScale()));
}

void VSpreadView::OnZoomOut()
{
    SetScale(kgrid::ZoomOutFrom(GetScale()));
}

void VSpreadView::OnTableShowColHeader()
{
    ShowColHeader(!IsColHeader());
}

void VSpreadView::OnTableShowRowHeader()
{
    ShowRowHeader(!IsRowHeader());
}

void VSpreadView::Print(QPrinter& printer)
{
    printer.setPageLayout(print_->layout);
    QPainter p;
    if (!p.begin(&printer))
        return;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const std::vector<kgrid::Line> cols = grid_->AllCols(100);
    const std::vector<kgrid::Line> rows = grid_->AllRows(100);
    const int tableWidth = cols.empty() ? 0 : cols.back().pos + cols.back().size;
    // Screen pixels at the printer's resolution; tables wider than the page shrink to fit it.
    double scale = printer.resolution() / 96.0;
    if (tableWidth * scale > page.width() && tableWidth > 0)
        scale = static_cast<double>(page.width()) / tableWidth;
    p.scale(scale, scale);
    const int pageHeight = static_cast<int>(page.height() / scale);

    std::vector<kgrid::Line> header;
    if (!rows.empty() && rows.front().index == 0)
        header.push_back(rows.front());
    const int headerHeight = header.empty() ? 0 : header.front().size;
    std::vector<kgrid::Line> onPage = header;
    int y = headerHeight;
    const QLocale locale;
    auto flush = [&](bool more) {
        grid_->PaintCells(p, onPage, cols, 100, locale);
        if (more)
            printer.newPage();
        onPage = header;
        y = headerHeight;
    };
    for (const kgrid::Line& row : rows) {
        if (row.index == 0)
            continue;
        if (y + row.size > pageHeight && onPage.size() > header.size())
            flush(true);
        onPage.push_back({row.index, y, row.size, row.band});
        y += row.size;
    }
    flush(false);
    p.end();
}

// Callbacks.

bool VSpreadView::OnStartEditCell(int, int)
{
    return true;
}

bool VSpreadView::OnEndEditCell(int, int)
{
    return true;
}

bool VSpreadView::OnLButtonClick(int, int)
{
    return false;
}

bool VSpreadView::OnLButtonDoubleClick(int, int)
{
    return false;
}

bool VSpreadView::OnRButtonClick(int, int)
{
    return false;
}

bool VSpreadView::OnRButtonDoubleClick(int, int)
{
    return false;
}

bool VSpreadView::OnMouseMoveOver(int, int)
{
    return false;
}

bool VSpreadView::OnSelectionChange()
{
    return false;
}
