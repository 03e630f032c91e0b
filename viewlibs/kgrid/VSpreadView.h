#pragma once

// VSpreadView: a spreadsheet view for the workbench's table and history grids. Cells are addressed
// by (row, col) with row 0 and column 0 the header cells, ranges by (top, left, bottom, right);
// border, alignment and number formats use the common spreadsheet codes; column widths are in
// characters; zoom follows the ladder 25..400 percent.
//
// The program's setters (values and styles) reach protected cells and read-only grids and are
// never undoable; the user's edits, pastes and row and column insertions and deletions are, while
// undo is enabled. Codes outside the known lists are refused (false) without effect. Colours are
// COLORREF values (0x00BBGGRR) whose high byte names the kind: 0 plain, 1 and 2 the palette forms,
// 0x41..0xFE system colour number (254 - high byte); getters give plain and palette colours with
// their kind and system colours resolved to RGB.
//
// A derived view adds behaviour through the eight callbacks, each called only after the grid's
// own handling of the event succeeded. The host calls OnInitialUpdate once after creating it.

#include "common/FrameworkCommands.h"
#include "viewlibs/kgrid/KGridCodes.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string_view>

class QPrinter;
namespace kgrid {
class GridStore;
class SpreadGrid;
}  // namespace kgrid

#define KGRID_API __attribute__((visibility("default")))

// Sets the library up for the process (font substitutions); call once before the first view.
extern "C" KGRID_API void InitKGridDLL(void);

class KGRID_API VSpreadView : public QWidget {
  Q_OBJECT

 public:
  // Command ids of the view, beside the framework's page set-up, select all, paste, undo and redo.
  static constexpr int kZoomIn = 49000;
  static constexpr int kZoomOut = 49001;
  static constexpr int kShowRowHeader = 49002;
  static constexpr int kShowColHeader = 49003;

  explicit VSpreadView(QWidget* parent = nullptr);
  ~VSpreadView() override;

  // Set-up: OnInitialUpdate calls InitTable (no headers, font "Arial" on the window colour,
  // 0 rows and columns, print settings reset, undo on).
  virtual void OnInitialUpdate();
  void InitTable();

  // Window and state.
  QWidget* GetTableWindow() const;
  void SetReadOnly(bool readOnly);
  bool IsReadOnly() const;
  void LockUpdate(bool lock);  // unlocking redraws the whole grid
  static void LockUpdate(VSpreadView* view, bool lock);
  void EnableUndo(bool enable);
  static void EnableUndo(VSpreadView* view, bool enable);
  bool IsUndoEnabled() const;
  void ClearUndoBuffer();
  void BeginCommandBlock();  // until EndCommandBlock, recorded changes undo as one step
  void EndCommandBlock();
  // A change the view made beside the cells, undone (action(false)) and redone (action(true)) with
  // the step it is recorded in; nothing is recorded while undo is off. A cell edit's step is open
  // while OnEndEditCell runs.
  void RecordUndoAction(std::function<void(bool redo)> action);
  // The grid's undo, redo and paste (tab-separated clipboard text at the active cell, one undo
  // step, values only); with a cell editor open they act on the editor.
  bool Undo();
  bool Redo();
  bool Paste();
  bool IsEditCell() const;
  // Commits the open cell editor; false when the view's OnEndEditCell rejected it (it stays open).
  bool EndEditCell();
  // Opens the cell editor on the active cell when the cell and OnStartEditCell allow it.
  bool StartEditCell();
  void AutoSizeWindow();
  int GetScale() const;
  void SetScale(int percent);

  // Structure; counts exclude the headers.
  int GetMaxRow() const;
  void SetMaxRow(int rows);
  int GetMaxCol() const;
  void SetMaxCol(int cols);
  int GetFixedRows() const;
  void SetFixedRows(int rows);
  int GetFixedCols() const;
  void SetFixedCols(int cols);
  bool InsertRows(int first, int count);
  bool InsertCols(int first, int count);
  bool DeleteRows(int first, int count);
  bool DeleteCols(int first, int count);
  void MergeCells(int top, int left, int bottom, int right);
  bool IsMerged(int row, int col) const;

  // Headers: row 0 holds the column headers, column 0 the row headers.
  bool IsColHeader() const;
  void ShowColHeader(bool show);
  bool IsRowHeader() const;
  void ShowRowHeader(bool show);
  QString GetColHeaderText(int col) const;
  void SetColHeaderText(int col, const QString& text);
  QString GetRowHeaderText(int row) const;
  void SetRowHeaderText(int row, const QString& text);
  int GetRowHeaderWidth() const;  // characters, as GetColWidth(0)
  void SetRowHeaderWidth(int chars);
  int GetColHeaderHeight() const;  // pixels, as GetRowHeight(0)
  void SetColHeaderHeight(int pixels);

  // Sizes: heights in pixels, widths in characters of the average character width.
  int GetRowHeight(int row) const;
  void SetRowHeight(int row, int pixels);
  void SetRowHeight(int first, int last, int pixels);
  int GetColWidth(int col) const;
  void SetColWidth(int col, int chars);
  void SetColWidth(int first, int last, int chars);
  void AutoSizeHeight(int row, int col);
  void AutoSizeHeight(int top, int left, int bottom, int right);
  void AutoSizeWidth(int row, int col);
  void AutoSizeWidth(int top, int left, int bottom, int right);

  // Selection and active cell; -1 values when there is none.
  void GetSelection(int& top, int& left, int& bottom, int& right) const;
  void SetSelection(int top, int left, int bottom, int right);
  void GetActiveCell(int& row, int& col) const;
  // Where a cell (its merge when merged) lies in GetTableWindow()'s viewport; empty when not shown.
  QRect GetCellRect(int row, int col) const;
  void SetActiveCell(int row, int col);  // clamped to the grid

  // Values. GetText and SetText reach the open editor when it is on that cell.
  QString GetText(int row, int col) const;
  void SetText(int row, int col, const QString& text);
  void SetText(int top, int left, int bottom, int right, const QString& text);
  // Stores text as the user's own entry (as typed or pasted, but not for undo): GetNumber reads it
  // in the user's locale and the cell shows it as it is.
  void SetTypedText(int row, int col, const QString& text);
  // Whether the cell holds the user's own entry: typed, pasted or stored by SetTypedText.
  bool IsTyped(int row, int col) const;
  // The number a cell holds: numbers set by SetNumber exactly; text the user typed in the
  // user's locale first, then as C-locale text; 0 for text that does not start with a number.
  double GetNumber(int row, int col) const;
  void SetNumber(int row, int col, double value);
  void SetNumber(int top, int left, int bottom, int right, double value);
  // The text the cell shows: its number format through the user's locale.
  QString GetDisplayText(int row, int col) const;
  // The text a shown cell draws in its width: a number too wide for it in exponent form, or "#"
  // marks when even that does not fit, never some of its digits.
  QString GetShownText(int row, int col) const;
  // Many cells of a column at once, without a QString or a repaint for each. VisitTexts calls
  // visit(row, text) for rows first..last inside the grid, top down, until it returns false; text
  // is the cell's as GetText gives it, in UTF-8, valid during the call. SetNumbers does
  // SetNumber(first + i, col, values[i]) for i below count, leaving cells that already hold
  // that number as they are.
  void VisitTexts(int col, int first, int last, const std::function<bool(int, std::string_view)>& visit) const;
  void SetNumbers(int col, int first, const double* values, int count);
  // Whether text, as GetText or VisitTexts gives a cell's, is what SetNumber writes for value: a
  // cell that still holds it stands for value exactly, beyond the digits its text keeps.
  static bool IsNumberText(std::string_view text, double value);

  // Styles; the range forms apply one attribute to every cell of the range.
  bool GetProtection(int row, int col) const;
  void SetProtection(int row, int col, bool on);
  void SetProtection(int top, int left, int bottom, int right, bool on);
  void GetFont(int row, int col, QString& face, int& size, unsigned& colour, bool& bold, bool& italic, bool& underline,
               bool& strikeout, int& reserved1, int& reserved2) const;
  bool SetFont(int row, int col, const QString& face, int size, unsigned colour, bool bold, bool italic, bool underline,
               bool strikeout, int = 0, int = 0);
  bool SetFont(int top, int left, int bottom, int right, const QString& face, int size, unsigned colour, bool bold,
               bool italic, bool underline, bool strikeout, int = 0, int = 0);
  unsigned GetBkColor(int row, int col) const;
  bool SetBkColor(int row, int col, unsigned colour);
  bool SetBkColor(int top, int left, int bottom, int right, unsigned colour);
  bool GetBorder(int row, int col, int side, int& style, int& weight, unsigned& colour) const;
  bool SetBorder(int row, int col, int side, int style, int weight, unsigned colour);
  bool SetBorder(int top, int left, int bottom, int right, int side, int style, int weight, unsigned colour);
  void GetAlignment(int row, int col, int& vertical, int& horizontal, bool& wrap, int& orientation) const;
  bool SetAlignment(int row, int col, int vertical, int horizontal, bool wrap, int orientation);
  bool SetAlignment(int top, int left, int bottom, int right, int vertical, int horizontal, bool wrap, int orientation);
  QString GetNumberFormatA(int row, int col) const;
  void SetNumberFormat(int row, int col, const QString& format);
  void SetNumberFormat(int top, int left, int bottom, int right, const QString& format);

  // Commands: OnCommand runs one (false when the view does not know it); OnUpdateCommand tells
  // whether it is enabled and checked. Derived views extend both. The grid's own keys for paste,
  // undo and redo run these commands too, when enabled.
  struct CommandState {
    bool known = false;
    bool enabled = false;
    bool checked = false;
  };
  virtual bool OnCommand(int id);
  virtual CommandState OnUpdateCommand(int id) const;
  void OnFilePageSetup();
  void OnEditSelectAll();
  void OnZoomIn();
  void OnZoomOut();
  void OnTableShowColHeader();
  void OnTableShowRowHeader();
  // Prints the whole table, headers as shown, on the printer's pages.
  void Print(QPrinter& printer);

 protected:
  // Callbacks; the defaults allow editing and do nothing else.
  virtual bool OnStartEditCell(int row, int col);
  virtual bool OnEndEditCell(int row, int col);
  virtual bool OnLButtonClick(int row, int col);
  virtual bool OnLButtonDoubleClick(int row, int col);
  virtual bool OnRButtonClick(int row, int col);
  virtual bool OnRButtonDoubleClick(int row, int col);
  virtual bool OnMouseMoveOver(int row, int col);
  virtual bool OnSelectionChange();

 private:
  friend class kgrid::SpreadGrid;
  int AverageCharWidth() const;

  std::unique_ptr<kgrid::GridStore> store_;
  kgrid::SpreadGrid* grid_;
  struct PrintSettings;
  std::unique_ptr<PrintSettings> print_;
};
