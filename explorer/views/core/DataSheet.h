#pragma once

#include "explorer/views/core/SheetPrompts.h"
#include "explorer/views/core/SheetRecords.h"
#include "explorer/views/core/ViewTable.h"

#include <string>
#include <vector>

// The data grid without any toolkit: the current table's records read once into memory, one row per
// record (column 0 the date, columns 1..n the value columns), and the edits, record and column
// commands and pastes that write back through the data manager. Rows and columns count from 0.
//
// Every command that changes the table ends with one save of the table (SaveTable), so that what
// the sheet shows is on disk when the command returns; a save the driver refuses is told, and the
// sheet then shows what the driver holds.
//
// A table that is not selected, not open or without records gives the empty sheet: one row, one
// column, an empty cell and no protection.
class DataSheet {
 public:
  explicit DataSheet(SheetPrompts& prompts) : prompts_(prompts) {}

  // Shows table; refills only when it is another table or when force.
  void Refresh(const ViewTable& table, bool force);
  // Reads the shown table again.
  void Fill();

  const ViewTable& Shown() const { return shown_; }
  const std::string& Caption() const { return shown_.table; }
  bool IsEmpty() const { return data_.NumRows() == 0; }
  int RowCount() const { return IsEmpty() ? 1 : data_.NumRows(); }
  int ColumnCount() const { return IsEmpty() ? 1 : data_.NumColumns() + 1; }
  // Cells are locked when the table does not accept records; the empty sheet is not protected.
  bool Locked() const { return !IsEmpty() && !writable_; }
  // Column headings: "Date", then the value columns' names ("" when it could not be read).
  std::string Heading(int column) const;
  // The record's date and value (+infinity outside the sheet or when missing).
  double Date(int row) const { return data_.DateAt(row); }
  double Value(int row, int column) const { return data_.ValueAt(row, column - 1); }
  // Dates as "d mmm yyyy" (with the time for intraday tables), values with four decimals,
  // missing ones empty.
  std::string CellText(int row, int column) const;
  // The same into out, which holds kCellTextSize characters (not terminated); returns the length.
  static constexpr int kCellTextSize = 400;  // the widest double in fixed notation (kSheetValueSize)
  int CellText(int row, int column, char* out) const;
  // The cell's text for an editor, in full precision (the date in ISO form, the value's shortest
  // exact text); empty for a missing value.
  std::string EditText(int row, int column) const;
  // The cell made active by the last fill or command: the last record after a fill.
  int ActiveRow() const { return activeRow_; }

  // Stores a typed cell; false when the edit is cancelled (the sheet keeps the stored state). Text
  // equal to EditText stores nothing.
  bool EndEdit(int row, int column, const std::string& text);

  // Commands and their enabled states.
  bool CanCreateColumns() const;
  bool CanCreateRecords() const;
  void InsertColumn();
  void DeleteColumn(int column);
  void InsertRecord();
  void DeleteRecord(int row);
  // Tab-separated text of the cells top..bottom x left..right, one line per row.
  std::string CopyText(int top, int left, int bottom, int right) const;
  // Stores the missing value in the value cells of the range (dates stay), as emptied cells do.
  void Cut(int top, int left, int bottom, int right);
  // Writes tab-separated lines over the sheet from (row, column), growing it downwards, and stores
  // the result: every sheet row becomes a record, a row whose date repeats a pasted date is
  // dropped, and stored records without a row are deleted. False (with a message, nothing
  // stored) for a locked sheet, text wider than the sheet or a row without a valid date.
  bool Paste(int row, int column, const std::string& text);

 private:
  void ShowEmpty();
  // Saves the table; a refusal is told. True when saved.
  bool Store();
  void ReadRecord(int row);
  bool Move(double from, double to, std::vector<double>& values);
  bool StoreSheet(const std::vector<double>& dates, const std::vector<std::vector<double>>& rows);
  int NumColumnsStored() const;

  SheetPrompts& prompts_;
  ViewTable shown_;
  SheetRecords data_;
  std::vector<std::string> headings_;
  bool writable_ = false;
  bool intraday_ = false;
  int activeRow_ = 0;
  bool inEdit_ = false;
};

// The step of one new record after the last one: (unit, count) in the units of NextDate, from the
// table's "Frame" comment when it names one, else from the mean spacing of r records between first
// and last.
struct RecordStep {
  int unit;
  int count;
  friend bool operator==(const RecordStep&, const RecordStep&) = default;
};
RecordStep StepForFrame(const std::string* frame, double first, double last, int records);
