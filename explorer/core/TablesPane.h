#pragma once

#include "explorer/core/TableRowCache.h"

#include <set>
#include <string>
#include <vector>

class CPelorinApp;

// The tables list of the current database without its window: a virtual list of one row per table,
// its selection, the row cache and the table commands of the Edit menu.
class TablesPane {
 public:
  enum Column { Series, Symbol, Fields, Frame, Begin, End, Link, ColumnCount };
  static const char* const kHeaders[ColumnCount];

  explicit TablesPane(CPelorinApp& app);

  // Fills the list for the current database; a list that already shows it stays unless force.
  void RefreshList(bool force);
  int Count() const { return count_; }
  const std::string& Server() const { return server_; }

  // The list is about to show rows from..to: read those that are not cached.
  void CacheHint(int from, int to);
  // Forgets the rows read so far: a table's dates or columns changed, its row reads again.
  void ForgetRows() { cache_.Clear(); }
  // Text of one cell, read from the driver when the row is not cached.
  const std::string& CellText(int row, int column);

  // Selection, in list order.
  std::vector<int> SelectedItems() const;
  int SelectedCount() const { return static_cast<int>(selected_.size()); }
  int LastSelected() const { return selected_.empty() ? -1 : *selected_.rbegin(); }
  int FocusedRow() const { return focused_; }
  // Name of the one selected row, "" when none or several are selected.
  std::string SingleSelectedName();
  // Replaces the selection by the user's (from the window), then refreshes the pages when at most
  // two rows are selected.
  void SetUserSelection(const std::vector<int>& rows);
  // Index of the row named text (case-insensitive whole name), -1 when none.
  int FindItem(const std::string& text);
  // Deselects all, then selects and focuses the row named name; false when there is none.
  bool SelectOnly(const std::string& name);
  void DeselectAll();

  // Commands and their enabled states.
  bool CanInsertTable();
  bool CanUnlink() const { return !selected_.empty(); }
  bool CanPasteSelect();
  bool CanFind() const { return count_ > 0; }
  bool CanFindNext() const { return !findText_.empty(); }
  // Edit > Copy: the selected tables' names, each followed by a line feed, collected under the
  // progress window; a cancel keeps the names collected before it.
  std::string CollectSelectedNames();
  void OnInsertTable();
  void OnDeleteTable();
  void OnUnlink();
  void OnSelectAll();
  void OnPasteSelect();
  // Searches down from the row after the last selected one; the first match is selected.
  bool FindText(const std::string& text);
  const std::string& LastFindText() const { return findText_; }

 private:
  const TableRow& BuildRow(int row);
  std::string RowName(int row);
  void Select(int row);
  void Clear();
  bool DatabaseSelected(std::string& server, std::string& database);

  CPelorinApp& app_;
  std::string server_;  // fill state: what the list shows
  std::string database_;
  int count_ = 0;
  std::set<int> selected_;  // few rows, or all of them after Select All
  int focused_ = -1;
  std::string findText_;
  TableRowCache cache_;
};
