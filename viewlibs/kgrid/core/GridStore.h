#pragma once

// The cells of one spreadsheet view, with no toolkit in it: values and their types, per-cell
// styles, merges, frozen rows and columns, header visibility, sizes, selection, the active cell,
// zoom and the undo list. Row 0 and column 0 are the header cells; rows 1..RowCount() and columns
// 1..ColCount() the table.
//
// Two kinds of change: the program's setters (SetText, SetNumber, ApplyStyle, sizes) reach every
// cell, protected or not, and are never recorded for undo; the user's changes (Edit, Paste) respect
// read-only and protection. While undo is enabled, the user's changes and row and column
// insertions and deletions are recorded.

#include "viewlibs/kgrid/core/CellStyle.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kgrid {

// Inclusive cell range.
struct Range {
  int top = 0;
  int left = 0;
  int bottom = 0;
  int right = 0;
  bool Contains(int row, int col) const { return row >= top && row <= bottom && col >= left && col <= right; }
  bool operator==(const Range&) const = default;
};

// Number: written by SetNumber in C-locale text. Typed: what the user typed or pasted, read as a
// number in the user's locale first.
enum class ValueType : std::uint8_t { Text, Number, Typed };

struct Cell {
  std::string value;
  ValueType type = ValueType::Text;
  std::uint32_t style = 0;  // index into the grid's style table
};

class GridStore {
 public:
  GridStore();

  // Structure. Counts never go below 0.
  int RowCount() const { return static_cast<int>(rows_.size()) - 1; }
  int ColCount() const { return colCount_; }
  void SetRowCount(int count);
  void SetColCount(int count);
  // Insert count empty lines before first (1..count + 1); delete first..first + count - 1.
  // False, and nothing changed, for lines outside the table or a count below 1.
  bool InsertRows(int first, int count);
  bool DeleteRows(int first, int count);
  bool InsertCols(int first, int count);
  bool DeleteCols(int first, int count);

  void Merge(const Range& range);
  // The merged range covering (row, col), if any.
  const Range* MergeAt(int row, int col) const;
  const std::vector<Range>& Merges() const { return merges_; }

  int FrozenRows() const { return frozenRows_; }
  int FrozenCols() const { return frozenCols_; }
  void SetFrozenRows(int rows);
  void SetFrozenCols(int cols);
  bool ColHeaderShown() const { return colHeader_; }  // row 0
  bool RowHeaderShown() const { return rowHeader_; }  // column 0
  void ShowColHeader(bool show) { colHeader_ = show; }
  void ShowRowHeader(bool show) { rowHeader_ = show; }

  // Sizes in pixels at zoom 100.
  int RowHeight(int row) const;
  int ColWidth(int col) const;
  void SetRowHeight(int first, int last, int pixels);
  void SetColWidth(int first, int last, int pixels);
  void SetDefaultSizes(int rowHeight, int colWidth);
  int DefaultRowHeight() const { return defaultRowHeight_; }
  int DefaultColWidth() const { return defaultColWidth_; }

  // Selection and the active cell: -1 values when there is none.
  const std::vector<Range>& Selection() const { return selection_; }
  void SetSelection(std::vector<Range> ranges);
  int ActiveRow() const { return activeRow_; }
  int ActiveCol() const { return activeCol_; }
  // Clamps row to 0..RowCount() and col to 0..ColCount().
  void SetActiveCell(int row, int col);

  int Zoom() const { return zoom_; }
  void SetZoom(int percent);

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }

  // Values. Cells outside the grid read as empty text.
  bool Exists(int row, int col) const;
  const std::string& Text(int row, int col) const;
  ValueType Type(int row, int col) const;
  // type Typed stores a text as the user's own entry, read in the user's locale.
  void SetText(const Range& range, std::string_view text, ValueType type = ValueType::Text);
  void SetNumber(const Range& range, double value);
  // SetNumber of values[i] into (first + i, col) for the rows inside the grid; cells already
  // holding that number are left alone. The rows written (none when col lies outside).
  int SetNumbers(int col, int first, const double* values, int count);
  // The user's edit of one cell: refused on a read-only grid or a protected cell.
  bool Edit(int row, int col, std::string_view text);
  // The user's paste of tab-separated lines with its top-left at (row, col), as one undo step.
  // Values only; protected cells and cells beyond the table are left out. Returns the number of
  // cells written; 0 on a read-only grid.
  int Paste(int row, int col, std::string_view text);

  // Styles.
  ResolvedStyle& Standard() { return standard_; }
  const ResolvedStyle& Standard() const { return standard_; }
  ResolvedStyle StyleAt(int row, int col) const;
  const CellStyle& OwnStyle(int row, int col) const;
  void ApplyStyle(const Range& range, const std::function<void(CellStyle&)>& change);
  bool Protected(int row, int col) const { return !StyleAt(row, col).editable; }

  // Undo. A block collects every recorded change until it ends into one step named after it.
  void EnableUndo(bool enable) { undoEnabled_ = enable; }
  // Records a change the caller made beside the cells (while undo is enabled): undoing its step calls
  // action(false), redoing it action(true), in the order of the step's other changes.
  void RecordAction(std::function<void(bool redo)> action);
  bool UndoEnabled() const { return undoEnabled_; }
  void BeginBlock(std::string name);
  void EndBlock();
  bool Undo();
  bool Redo();
  void ClearUndo();
  bool CanUndo() const { return !undo_.empty(); }
  const std::string& UndoName() const;

  // The range clipped to the grid; false when nothing of it lies inside.
  bool Clip(Range& range) const;

 private:
  struct ValueChange {
    int row, col;
    std::string before, after;
    ValueType beforeType, afterType;
  };
  struct LinesChange {
    bool columns;
    bool inserted;
    int first, count;
    std::vector<std::vector<Cell>> cells;  // lines out of the grid: rows, or each row's columns
    std::vector<int> sizes;
  };
  struct ActionChange {
    std::function<void(bool redo)> apply;
  };
  using Change = std::variant<ValueChange, LinesChange, ActionChange>;
  struct Step {
    std::string name;
    std::vector<Change> changes;
  };

  Cell& At(int row, int col) { return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]; }
  const Cell& At(int row, int col) const { return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)]; }
  std::uint32_t Intern(const CellStyle& style);
  void Record(Change change);
  void SetValue(int row, int col, std::string_view text, ValueType type);
  void Apply(Change& change, bool forward);
  void InsertLines(bool columns, int first, int count, const LinesChange* saved);
  LinesChange RemoveLines(bool columns, int first, int count);
  void ShiftMerges(bool columns, int first, int delta);

  std::vector<std::vector<Cell>> rows_;
  int colCount_ = 0;
  std::vector<int> rowHeights_, colWidths_;
  int defaultRowHeight_ = 20, defaultColWidth_ = 64;
  std::vector<CellStyle> styles_;
  std::map<CellStyle, std::uint32_t> styleIds_;
  ResolvedStyle standard_;
  std::vector<Range> merges_, selection_;
  int frozenRows_ = 0, frozenCols_ = 0;
  bool colHeader_ = true, rowHeader_ = true;
  int activeRow_ = -1, activeCol_ = -1;
  int zoom_ = 100;
  bool readOnly_ = false;
  bool undoEnabled_ = true;
  int blockDepth_ = 0;
  std::vector<Step> undo_, redo_;
};

}  // namespace kgrid
