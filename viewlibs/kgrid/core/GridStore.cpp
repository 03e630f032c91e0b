#include "viewlibs/kgrid/core/GridStore.h"

#include "viewlibs/kgrid/core/CellNumber.h"

#include <algorithm>

namespace kgrid {

namespace {

// Static, so the references handed out for missing cells or an empty undo stack stay valid.
const std::string kEmpty;
const CellStyle kNoStyle;

template <typename T>
void InsertAt(std::vector<T>& v, int at, int count, const T& value) {
  // Positions are not checked here; each caller checks at and count against the vector first.
  v.insert(v.begin() + at, static_cast<std::size_t>(count), value);
}

template <typename T>
void EraseAt(std::vector<T>& v, int at, int count) {
  v.erase(v.begin() + at, v.begin() + at + count);
}

}  // namespace

GridStore::GridStore() {
  // Interned first, so the empty style gets id 0, and any later equal style maps to 0 instead of
  // adding a copy.
  Intern(CellStyle{});  // style 0: nothing of its own
  rows_.assign(1, std::vector<Cell>(1));
  rowHeights_.assign(1, defaultRowHeight_);
  colWidths_.assign(1, defaultColWidth_);
}

void GridStore::SetRowCount(int count) {
  count = std::max(count, 0);
  // Negative counts become 0. The table keeps count + 1 rows, for example 6 rows for a count of 5,
  // and new rows get colCount_ + 1 cells.
  rows_.resize(static_cast<std::size_t>(count) + 1, std::vector<Cell>(static_cast<std::size_t>(colCount_) + 1));
  rowHeights_.resize(rows_.size(), defaultRowHeight_);
  // A merge that reaches past the new last row is dropped whole, not cut down.
  std::erase_if(merges_, [&](const Range& r) { return r.bottom > count; });
  // Setting the current value again clamps it against the new count.
  SetFrozenRows(frozenRows_);
  if (activeRow_ > count) activeRow_ = count;
}

void GridStore::SetColCount(int count) {
  count = std::max(count, 0);
  colCount_ = count;
  for (auto& row : rows_) row.resize(static_cast<std::size_t>(count) + 1);
  colWidths_.resize(static_cast<std::size_t>(count) + 1, defaultColWidth_);
  std::erase_if(merges_, [&](const Range& r) { return r.right > count; });
  SetFrozenCols(frozenCols_);
  if (activeCol_ > count) activeCol_ = count;
}

bool GridStore::InsertRows(int first, int count) {
  if (count < 1 || first < 1 || first > RowCount() + 1) return false;
  InsertLines(false, first, count, nullptr);
  // Recorded with no cells or sizes: undoing the change removes the lines and stores their
  // contents in it, and a redo then inserts those contents.
  Record(LinesChange{false, true, first, count, {}, {}});
  return true;
}

bool GridStore::DeleteRows(int first, int count) {
  // first + count - 1 is the last row removed and must not pass RowCount(); with 10 rows, rows
  // 9..10 may go but 9..11 may not.
  if (count < 1 || first < 1 || first + count - 1 > RowCount()) return false;
  // RemoveLines hands back the removed cells and sizes, so the step can restore them.
  Record(RemoveLines(false, first, count));
  return true;
}

bool GridStore::InsertCols(int first, int count) {
  if (count < 1 || first < 1 || first > ColCount() + 1) return false;
  InsertLines(true, first, count, nullptr);
  Record(LinesChange{true, true, first, count, {}, {}});
  return true;
}

bool GridStore::DeleteCols(int first, int count) {
  if (count < 1 || first < 1 || first + count - 1 > ColCount()) return false;
  Record(RemoveLines(true, first, count));
  return true;
}

// A non-null saved means the lines return from an undo step with their own cells and sizes;
// otherwise blank lines of the default size are added.
void GridStore::InsertLines(bool columns, int first, int count, const LinesChange* saved) {
  if (!columns) {
    const std::vector<Cell> blank(static_cast<std::size_t>(colCount_) + 1);
    if (saved) {
      auto at = rows_.insert(rows_.begin() + first, saved->cells.begin(), saved->cells.end());
      for (int i = 0; i < count; ++i)  // the column count may have changed meanwhile
        at[i].resize(blank.size());
      rowHeights_.insert(rowHeights_.begin() + first, saved->sizes.begin(), saved->sizes.end());
    } else {
      InsertAt(rows_, first, count, blank);
      InsertAt(rowHeights_, first, count, defaultRowHeight_);
    }
  } else {
    for (std::size_t r = 0; r < rows_.size(); ++r) {
      auto& row = rows_[r];
      if (saved && r < saved->cells.size())  // the row count may have changed meanwhile
        row.insert(row.begin() + first, saved->cells[r].begin(), saved->cells[r].end());
      else
        InsertAt(row, first, count, Cell{});
    }
    if (saved)
      colWidths_.insert(colWidths_.begin() + first, saved->sizes.begin(), saved->sizes.end());
    else
      InsertAt(colWidths_, first, count, defaultColWidth_);
    colCount_ += count;
  }
  // A positive delta moves merges at or after first on by count, and a merge that spans first
  // grows.
  ShiftMerges(columns, first, count);
}

GridStore::LinesChange GridStore::RemoveLines(bool columns, int first, int count) {
  LinesChange removed{columns, false, first, count, {}, {}};
  if (!columns) {
    // Rows are moved into the record, and the moved-from slots are then erased.
    removed.cells.assign(std::make_move_iterator(rows_.begin() + first),
                         std::make_move_iterator(rows_.begin() + first + count));
    removed.sizes.assign(rowHeights_.begin() + first, rowHeights_.begin() + first + count);
    EraseAt(rows_, first, count);
    EraseAt(rowHeights_, first, count);
    // Removing rows can leave the frozen rows or the active row past the new end, so both are
    // clamped.
    SetFrozenRows(frozenRows_);
    if (activeRow_ > RowCount()) activeRow_ = RowCount();
  } else {
    for (auto& row : rows_) {
      removed.cells.emplace_back(std::make_move_iterator(row.begin() + first),
                                 std::make_move_iterator(row.begin() + first + count));
      EraseAt(row, first, count);
    }
    removed.sizes.assign(colWidths_.begin() + first, colWidths_.begin() + first + count);
    EraseAt(colWidths_, first, count);
    colCount_ -= count;
    SetFrozenCols(frozenCols_);
    if (activeCol_ > colCount_) activeCol_ = colCount_;
  }
  // A negative delta drops merges that lost lines and pulls later merges back.
  ShiftMerges(columns, first, -count);
  return removed;
}

// Moves merges at or after first by delta lines; a merge that loses any line is dropped.
void GridStore::ShiftMerges(bool columns, int first, int delta) {
  std::vector<Range> kept;
  for (Range r : merges_) {
    int& lo = columns ? r.left : r.top;
    int& hi = columns ? r.right : r.bottom;
    // Deleting rows 5..6 (first 5, delta -2): merges 4..5 and 6..8 lose a row and are dropped,
    // 7..9 moves to 5..7, and 1..3 stays.
    if (delta < 0 && hi >= first && lo < first - delta) continue;  // some of its lines are gone
    if (lo >= first) {
      lo += delta;
      hi += delta;
    } else if (hi >= first) {
      // Inserting 2 rows at 5 into the merge 3..6 gives 3..8.
      hi += delta;  // inserted inside the merge: it grows
    }
    kept.push_back(r);
  }
  merges_ = std::move(kept);
}

void GridStore::Merge(const Range& range) {
  Range r = range;
  // A range that clips to nothing, or down to a single cell, makes no merge.
  if (!Clip(r) || (r.top == r.bottom && r.left == r.right)) return;
  // Every existing merge that touches the new range is dropped, so the new merge overlaps none of
  // the others.
  std::erase_if(merges_, [&](const Range& m) {
    return m.top <= r.bottom && m.bottom >= r.top && m.left <= r.right && m.right >= r.left;
  });
  merges_.push_back(r);
}

const Range* GridStore::MergeAt(int row, int col) const {
  // The pointer points into merges_; a later Merge, count change or line change reallocates or
  // erases from that vector and can invalidate it.
  for (const Range& m : merges_)
    if (m.Contains(row, col)) return &m;
  return nullptr;
}

// Clamped to 0..RowCount(), so callers may pass any value, and re-applying the stored value
// follows a change in the count.
void GridStore::SetFrozenRows(int rows) { frozenRows_ = std::clamp(rows, 0, RowCount()); }

void GridStore::SetFrozenCols(int cols) { frozenCols_ = std::clamp(cols, 0, ColCount()); }

int GridStore::RowHeight(int row) const {
  return row >= 0 && row <= RowCount() ? rowHeights_[static_cast<std::size_t>(row)] : 0;
}

int GridStore::ColWidth(int col) const {
  return col >= 0 && col <= ColCount() ? colWidths_[static_cast<std::size_t>(col)] : 0;
}

void GridStore::SetRowHeight(int first, int last, int pixels) {
  // The range is clipped to the existing lines and a negative size becomes 0; an empty or reversed
  // range changes nothing.
  for (int r = std::max(first, 0); r <= std::min(last, RowCount()); ++r)
    rowHeights_[static_cast<std::size_t>(r)] = std::max(pixels, 0);
}

void GridStore::SetColWidth(int first, int last, int pixels) {
  for (int c = std::max(first, 0); c <= std::min(last, ColCount()); ++c)
    colWidths_[static_cast<std::size_t>(c)] = std::max(pixels, 0);
}

void GridStore::SetDefaultSizes(int rowHeight, int colWidth) {
  // At least 1 pixel. Only lines added later use these defaults; existing sizes are kept.
  defaultRowHeight_ = std::max(rowHeight, 1);
  defaultColWidth_ = std::max(colWidth, 1);
}

void GridStore::SetSelection(std::vector<Range> ranges) {
  selection_.clear();
  for (Range r : ranges) {
    // Reversed corners are swapped before clipping; a range wholly outside the grid is left out of
    // the selection.
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    if (r.left > r.right) std::swap(r.left, r.right);
    if (Clip(r)) selection_.push_back(r);
  }
}

void GridStore::SetActiveCell(int row, int col) {
  activeRow_ = std::clamp(row, 0, RowCount());
  activeCol_ = std::clamp(col, 0, ColCount());
}

// Kept within 10..800 percent, a wider span than the kMinZoom..kMaxZoom ladder.
void GridStore::SetZoom(int percent) { zoom_ = std::clamp(percent, 10, 800); }

bool GridStore::Exists(int row, int col) const {
  return row >= 0 && row <= RowCount() && col >= 0 && col <= ColCount();
}

// A missing cell reads as empty text of type Text.
const std::string& GridStore::Text(int row, int col) const { return Exists(row, col) ? At(row, col).value : kEmpty; }

ValueType GridStore::Type(int row, int col) const { return Exists(row, col) ? At(row, col).type : ValueType::Text; }

bool GridStore::Clip(Range& r) const {
  r.top = std::max(r.top, 0);
  r.left = std::max(r.left, 0);
  r.bottom = std::min(r.bottom, RowCount());
  r.right = std::min(r.right, ColCount());
  return r.top <= r.bottom && r.left <= r.right;
}

// No bounds check and no undo record; each caller checks the position first.
void GridStore::SetValue(int row, int col, std::string_view text, ValueType type) {
  Cell& cell = At(row, col);
  cell.value.assign(text);
  cell.type = type;
}

void GridStore::SetText(const Range& range, std::string_view text, ValueType type) {
  Range r = range;
  if (!Clip(r)) return;
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) SetValue(row, col, text, type);
}

void GridStore::SetNumber(const Range& range, double value) {
  Range r = range;
  if (!Clip(r)) return;
  // Formatted once for the whole range.
  const std::string text = NumberText(value);
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) SetValue(row, col, text, ValueType::Number);
}

// values[0] belongs to row first. Rows outside 0..RowCount() are skipped, so their values are
// never read: with first -2 and count 5, rows 0..2 take values[2..4]. Cells already holding the
// same number text stay as they are, and only changed cells are counted.
int GridStore::SetNumbers(int col, int first, const double* values, int count) {
  if (col < 0 || col > ColCount()) return 0;
  const int from = std::max(first, 0), to = std::min(first + count - 1, RowCount());
  int written = 0;
  for (int row = from; row <= to; ++row) {
    NumberBuffer buffer;
    // The view points into this iteration's buffer; SetValue copies it into the cell before the
    // buffer goes out of scope.
    const std::string_view text = NumberChars(values[row - first], buffer);
    Cell& cell = At(row, col);
    if (cell.type == ValueType::Number && cell.value == text) continue;
    SetValue(row, col, text, ValueType::Number);
    ++written;
  }
  return written;
}

bool GridStore::Edit(int row, int col, std::string_view text) {
  // Refused when read-only, out of range or protected. Otherwise the old text and type are
  // recorded before the overwrite, and the new type is always Typed.
  if (readOnly_ || !Exists(row, col) || Protected(row, col)) return false;
  const Cell& cell = At(row, col);
  Record(ValueChange{row, col, cell.value, std::string(text), cell.type, ValueType::Typed});
  SetValue(row, col, text, ValueType::Typed);
  return true;
}

int GridStore::Paste(int row, int col, std::string_view text) {
  if (readOnly_ || !Exists(row, col)) return 0;
  // All edits of one paste share a single undo step named Command; if no edit succeeds, EndBlock
  // drops the empty step.
  BeginBlock("Command");
  int written = 0;
  int r = row;
  std::size_t start = 0;
  // Lines past the last row are dropped; a trailing newline leaves start at the text's size, so no
  // empty last line is pasted.
  while (start < text.size() && r <= RowCount()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // CRLF line ends lose their '\r'.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    int c = col;
    std::size_t field = 0;
    // Fields past the last column are dropped.
    while (c <= ColCount()) {
      auto tab = line.find('\t', field);
      const std::string_view value = line.substr(field, tab == std::string_view::npos ? tab : tab - field);
      // A protected cell fails Edit and is not counted, but its field still takes up a column.
      if (Edit(r, c, value)) ++written;
      if (tab == std::string_view::npos) break;
      field = tab + 1;
      ++c;
    }
    start = end + 1;
    ++r;
  }
  EndBlock();
  return written;
}

std::uint32_t GridStore::Intern(const CellStyle& style) {
  // try_emplace adds an entry only for a new style, giving it the next index into styles_; an
  // equal style gets the existing id.
  const auto [it, added] = styleIds_.try_emplace(style, static_cast<std::uint32_t>(styles_.size()));
  if (added) styles_.push_back(style);
  return it->second;
}

const CellStyle& GridStore::OwnStyle(int row, int col) const {
  return Exists(row, col) ? styles_[At(row, col).style] : kNoStyle;
}

ResolvedStyle GridStore::StyleAt(int row, int col) const { return Resolve(standard_, OwnStyle(row, col)); }

void GridStore::ApplyStyle(const Range& range, const std::function<void(CellStyle&)>& change) {
  Range r = range;
  if (!Clip(r)) return;
  // Each distinct old style is changed and interned only once, and every cell that shares it gets
  // the same new id; 100 cells in two styles call change twice.
  std::map<std::uint32_t, std::uint32_t> changed;  // old style -> new style, each made once
  for (int row = r.top; row <= r.bottom; ++row)
    for (int col = r.left; col <= r.right; ++col) {
      std::uint32_t& id = At(row, col).style;
      auto it = changed.find(id);
      if (it == changed.end()) {
        // Copied, because Intern may push_back into styles_, which would invalidate a reference
        // into it.
        CellStyle style = styles_[id];
        change(style);
        it = changed.emplace(id, Intern(style)).first;
      }
      id = it->second;
    }
}

void GridStore::Record(Change change) {
  if (!undoEnabled_) return;
  // Any new change clears redo. Inside a block the change joins the open step; otherwise it
  // becomes its own step, named Lines or Edit.
  redo_.clear();
  if (blockDepth_ > 0)
    undo_.back().changes.push_back(std::move(change));
  else
    undo_.push_back(Step{std::holds_alternative<LinesChange>(change) ? "Lines" : "Edit", {std::move(change)}});
}

void GridStore::RecordAction(std::function<void(bool redo)> action) {
  if (action) Record(ActionChange{std::move(action)});
}

void GridStore::BeginBlock(std::string name) {
  // Only the outermost BeginBlock opens a step; nested calls only raise the depth.
  if (blockDepth_++ == 0) undo_.push_back(Step{std::move(name), {}});
}

void GridStore::EndBlock() {
  if (blockDepth_ == 0) return;
  // An unbalanced EndBlock is ignored. Closing the outermost block removes its step when nothing
  // was recorded in it.
  if (--blockDepth_ == 0 && undo_.back().changes.empty()) undo_.pop_back();
}

const std::string& GridStore::UndoName() const { return undo_.empty() ? kEmpty : undo_.back().name; }

void GridStore::Apply(Change& change, bool forward) {
  if (const auto* v = std::get_if<ValueChange>(&change)) {
    // A value change for a cell that no longer exists, for example after the grid shrank, is
    // skipped.
    if (Exists(v->row, v->col))
      SetValue(v->row, v->col, forward ? v->after : v->before, forward ? v->afterType : v->beforeType);
    return;
  }
  if (const auto* action = std::get_if<ActionChange>(&change)) {
    action->apply(forward);
    return;
  }
  // Lines leaving the grid are kept in the step, so that bringing them back restores them whole.
  auto& lines = std::get<LinesChange>(change);
  const int present = lines.columns ? ColCount() : RowCount();  // setters may have resized the grid
  if (lines.inserted == forward) {
    // An insert past the current end is skipped, and so is a removal that reaches past it, because
    // the grid may have been resized by calls that were not recorded.
    if (lines.first > present + 1) return;
    // Lines not yet removed have no saved cells, so blanks go in; once they have been removed,
    // their cells and sizes are restored.
    InsertLines(lines.columns, lines.first, lines.count, lines.cells.empty() ? nullptr : &lines);
  } else {
    if (lines.first + lines.count - 1 > present) return;
    LinesChange removed = RemoveLines(lines.columns, lines.first, lines.count);
    // The removed contents are stored back into the step, so the next replay in the other
    // direction restores them.
    lines.cells = std::move(removed.cells);
    lines.sizes = std::move(removed.sizes);
  }
}

bool GridStore::Undo() {
  // Refused while a block is open, because the open block's step is the last entry in undo_.
  if (undo_.empty() || blockDepth_ > 0) return false;
  Step step = std::move(undo_.back());
  undo_.pop_back();
  // Changes are undone newest first, so a later change that depended on an earlier one is reversed
  // before it.
  for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) Apply(*it, false);
  redo_.push_back(std::move(step));
  return true;
}

bool GridStore::Redo() {
  if (redo_.empty() || blockDepth_ > 0) return false;
  Step step = std::move(redo_.back());
  redo_.pop_back();
  for (Change& change : step.changes) Apply(change, true);
  undo_.push_back(std::move(step));
  return true;
}

void GridStore::ClearUndo() {
  undo_.clear();
  redo_.clear();
  // Clearing while a block is open would leave Record and EndBlock no step to use, so a new empty
  // step takes its place.
  if (blockDepth_ > 0) undo_.push_back(Step{"Command", {}});  // the open block goes on
}

}  // namespace kgrid
