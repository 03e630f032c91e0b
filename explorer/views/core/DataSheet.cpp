#include "explorer/views/core/DataSheet.h"

#include "common/FiniteNumber.h"
#include "common/NvUtil.h"
#include "explorer/views/core/SheetDate.h"
#include "explorer/views/core/SheetValue.h"
#include "libs/dialog/NvDialog.h"
#include "libs/dtmgr/NvDtMgr.h"
#include "libs/kutil/KUtil.h"
#include "platform/oledate/OleDate.h"

#include <strings.h>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <set>

namespace {

constexpr char kWrongNumber[] = "Wrong number!";
// Messages shared by EndEdit, Cut and Paste.
constexpr char kCannotStoreValue[] = "Cannot store the value.";

// The current local date and time as an OLE date.
double Now() {
  // tm_year counts from 1900 and tm_mon from 0, hence the offsets. A leap second of 60 is held to
  // 59.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const ole::DateTime fields{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                             local.tm_hour,        local.tm_min,     std::min(local.tm_sec, 59)};
  // NoDate() is returned when the fields do not convert.
  return ole::FromDateTime(fields).value_or(NoDate());
}

// Splits the text on newlines, drops a trailing carriage return, and skips empty lines:
// "a\r\n\r\nb" gives {"a", "b"}.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Empty cells are kept: "1\t\t2" gives {"1", "", "2"}, and an empty line gives one empty cell.
std::vector<std::string> SplitCells(const std::string& line) {
  std::vector<std::string> cells;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    cells.push_back(line.substr(start, tab - start));
  cells.push_back(line.substr(start));
  return cells;
}

// A typed value: empty text is the missing value; otherwise the whole text (blanks around it aside)
// must read as a finite number with a decimal point, whatever the locale. Anything else ("12,5",
// "n/a", "nan", "1e999") gives no value, so that a typing slip never stores 0, a cut-off number or
// a missing value over what the cell held.
std::optional<double> ReadValue(const std::string& text) {
  if (text.find_first_not_of(" \t") == std::string::npos) return NoDate();
  return ReadFiniteNumber(text);
}

// Shortest text that reads back as the same double.
std::string ExactNumber(double value) {
  char text[32];
  // std::to_chars without a format writes the shortest form that reads back as the same double,
  // which fits in 32 bytes.
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// NaN counts as equal to NaN, so a missing value matches a missing value. Vectors of different
// lengths are never equal.
bool SameValues(const std::vector<double>& a, const std::vector<double>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](double x, double y) { return x == y || (std::isnan(x) && std::isnan(y)); });
}

}  // namespace

// A "Frame" name that matches an entry gives its step directly. Otherwise the step comes from the
// mean gap in days between records. For example, 10 records from day 0 to day 70 give a mean of 7,
// which is below 22, so the step is 7 days.
RecordStep StepForFrame(const std::string* frame, double first, double last, int records) {
  if (frame) {
    static const struct {
      const char* frame;
      RecordStep step;
    } frames[] = {{"Year", {kUnitYear, 1}},
                  {"Quorter", {kUnitMonth, 3}},
                  {"Month", {kUnitMonth, 1}},
                  {"Week", {kUnitDay, 7}},
                  {"Day", {kUnitDay, 1}}};
    for (const auto& f : frames)
      if (*frame == f.frame) return f.step;
  }
  // With fewer than two records there is no gap to measure, so the step is one day.
  if (records < 2) return {kUnitDay, 1};
  const double mean = (last - first) / records;
  if (mean < 1.16e-05) return {kUnitSecond, 1};
  if (mean < 0.000694) return {kUnitMinute, 1};
  if (mean < 1.0 / 24) return {kUnitHour, 1};
  if (mean < 3) return {kUnitDay, 1};
  if (mean < 22) return {kUnitDay, 7};
  if (mean < 45) return {kUnitMonth, 1};
  if (mean < 180) return {kUnitMonth, 3};
  return {kUnitYear, 1};
}

// An unselected table empties the sheet. The same table is read again only when force is set.
void DataSheet::Refresh(const ViewTable& table, bool force) {
  if (!table.Selected()) {
    shown_ = {};
    Fill();
    return;
  }
  if (table == shown_ && !force) return;
  shown_ = table;
  Fill();
}

void DataSheet::ShowEmpty() {
  data_.Clear();
  headings_.clear();
  writable_ = false;
  intraday_ = false;
  activeRow_ = 0;
}

// Fill always starts from an empty sheet, so it leaves the sheet empty when the table has no range
// or no dates.
void DataSheet::Fill() {
  ShowEmpty();
  const auto range = OpenTableRange(shown_);
  if (!range) return;
  const char* s = shown_.server.c_str();
  const char* d = shown_.database.c_str();
  const char* t = shown_.table.c_str();
  const auto [first, last, records] = *range;
  // Read straight into the sheet's arrays: the driver gives the dates ascending.
  data_.Resize(records, 0);
  if (GetDates(s, d, t, first, last, data_.Dates(), records) <= 0) {
    data_.Clear();
    return;
  }
  // A negative column count from the driver is treated as no columns.
  const int columns = std::max(NumColumns(s, d, t), 0);
  data_.Resize(records, columns);
  // The buffer holds the longest column name plus its terminator, and at least 2 bytes.
  std::vector<char> name(std::max(MaxColumnName(s, d, t), 1) + 1);
  for (int i = 0; i < columns; ++i) {
    const bool named = GetColumnName(s, d, t, i, name.data(), static_cast<int>(name.size())) > 0;
    // An unnamed or unreadable column still keeps its place, with every value missing, so the
    // sheet's column i stays the table's column i.
    headings_.push_back(named ? name.data() : "");
    if (!named || GetColumn(s, d, t, name.data(), first, last, data_.Column(i), records) <= 0)
      std::fill_n(data_.Column(i), records, NoDate());
  }
  // The driver's capability, not a trial write: probing with CreateRecord would store a record.
  writable_ = NvCanCreateRecord(s, d, t) != 0;
  intraday_ = IsIntradayTable(shown_);
  // The cursor starts on the last record.
  activeRow_ = records - 1;
}

std::string DataSheet::Heading(int column) const {
  // Column 0 holds the dates, so heading i of the table appears in sheet column i + 1.
  if (column == 0) return IsEmpty() ? std::string() : "Date";
  return column - 1 < static_cast<int>(headings_.size()) ? headings_[column - 1] : std::string();
}

int DataSheet::CellText(int row, int column, char* out) const {
  if (IsEmpty()) return 0;
  if (column == 0) return FormatSheetDate(Date(row), intraday_, out);
  const double value = Value(row, column);
  // A missing value gives empty text, a length of 0.
  if (!std::isfinite(value)) return 0;
  return FormatSheetValue(value, out);
}

std::string DataSheet::CellText(int row, int column) const {
  char text[kCellTextSize];
  return std::string(text, CellText(row, column, text));
}

std::string DataSheet::EditText(int row, int column) const {
  if (IsEmpty()) return {};
  // The exact forms, an ISO date and the shortest round-trip number, so that an editor closed
  // unchanged compares equal to them.
  if (column == 0) return ole::ToIsoText(Date(row));
  const double value = Value(row, column);
  return std::isfinite(value) ? ExactNumber(value) : std::string();
}

// Counts the stored table's columns, not the sheet's.
int DataSheet::NumColumnsStored() const {
  return std::max(NumColumns(shown_.server.c_str(), shown_.database.c_str(), shown_.table.c_str()), 0);
}

bool DataSheet::EndEdit(int row, int column, const std::string& text) {
  // Also refuses an edit that begins while another edit is still running.
  if (inEdit_ || Locked() || IsEmpty() || !shown_.Selected() || row < 0 || row >= RowCount() || column < 0 ||
      column >= ColumnCount())
    return false;
  inEdit_ = true;
  // Clears inEdit_ on every return below.
  struct Leave {
    bool& flag;
    ~Leave() { flag = false; }
  } leave{inEdit_};
  // An editor closed on the text it opened with changes nothing: no rounding, no moved record.
  if (text == EditText(row, column)) return true;

  const char* s = shown_.server.c_str();
  const char* d = shown_.database.c_str();
  const char* t = shown_.table.c_str();
  const double date = Date(row);
  std::vector<double> values(std::max(NumColumnsStored(), 1));
  // The whole stored record is read first; when it cannot be read, nothing is written.
  if (GetRecord(s, d, t, date, values.data(), static_cast<int>(values.size())) <= 0) return false;

  if (column == 0) {
    const auto typed = ParseSheetDate(text);
    if (!typed || !IsValidDate(*typed)) {
      prompts_.Notify("Wrong date!", SheetIcon::Exclamation);
      return false;
    }
    if (*typed == date) return true;
    std::vector<double> probe(values.size());
    // A record already stored at the typed date refuses the move, so that no record is
    // overwritten.
    if (GetRecord(s, d, t, *typed, probe.data(), static_cast<int>(probe.size())) > 0) {
      prompts_.Notify("The point with such date already exists. Please specify another date.", SheetIcon::Exclamation);
      return false;
    }
    if (!Move(date, *typed, values)) {
      prompts_.Notify("Cannot move the record to the new date.", SheetIcon::Exclamation);
      Store();  // a step that could not be undone is saved as it stands, as the sheet shows it
      Fill();
      // The cursor stays on the edited row, held within the rows that are left.
      activeRow_ = std::min(row, RowCount() - 1);
      return false;
    }
    Store();
    Fill();
    // The cursor follows the record to its new row, or goes to row 0 when that date is not found.
    activeRow_ = std::max(data_.FindDate(*typed), 0);
    return true;
  }

  if (column - 1 >= static_cast<int>(values.size())) return false;
  const auto typed = ReadValue(text);
  if (!typed) {
    prompts_.Notify(kWrongNumber, SheetIcon::Exclamation);
    return false;
  }
  const double value = *typed;
  // The whole record is written back with only the edited value changed.
  values[column - 1] = value;
  if (SetRecord(s, d, t, date, values.data(), static_cast<int>(values.size())) <= 0) {
    prompts_.Notify(kCannotStoreValue, SheetIcon::Error);
    return false;
  }
  // The sheet takes the typed value, and then ReadRecord replaces it with what the table actually
  // kept.
  data_.SetValue(row, column - 1, value);
  Store();
  ReadRecord(row);
  return true;
}

// Saves the table; on failure the user is told, and the caller decides whether to go on.
bool DataSheet::Store() {
  if (SaveTable(shown_)) return true;
  prompts_.Notify(NotSavedText(shown_), SheetIcon::Error);
  return false;
}

// The record as the table holds it: a store may keep a value less precisely than it was typed,
// and a store that refused to save keeps what it holds.
void DataSheet::ReadRecord(int row) {
  // The buffer has room for at least one value, even when the sheet has no columns.
  std::vector<double> values(std::max(data_.NumColumns(), 1));
  if (GetRecord(shown_.server.c_str(), shown_.database.c_str(), shown_.table.c_str(), Date(row), values.data(),
                data_.NumColumns()) <= 0)
    return;
  for (int c = 0; c < data_.NumColumns(); ++c) data_.SetValue(row, c, values[c]);
}

// The record moves by being created at its new date before the old one is deleted, and every step
// that fails undoes the ones before it, so that a failure never loses the record.
bool DataSheet::Move(double from, double to, std::vector<double>& values) {
  const char* s = shown_.server.c_str();
  const char* d = shown_.database.c_str();
  const char* t = shown_.table.c_str();
  // When the new record cannot be created, nothing has changed yet.
  if (CreateRecord(s, d, t, to) <= 0) return false;
  if (SetRecord(s, d, t, to, values.data(), static_cast<int>(values.size())) > 0 && ::DeleteRecord(s, d, t, from) > 0)
    return true;
  ::DeleteRecord(s, d, t, to);
  return false;
}

bool DataSheet::CanCreateColumns() const {
  return shown_.Selected() && NvCanCreateColumn(shown_.server.c_str(), shown_.database.c_str(), shown_.table.c_str());
}

bool DataSheet::CanCreateRecords() const {
  return shown_.Selected() && NvCanCreateRecord(shown_.server.c_str(), shown_.database.c_str(), shown_.table.c_str());
}

void DataSheet::InsertColumn() {
  char name[260] = "";
  // Cancelling the prompt, or having no table selected, inserts nothing.
  if (!GetStringDlg(prompts_.OwnerWindow(), "Insert column", "Please specify the name of column to insert", name,
                    sizeof name) ||
      !shown_.Selected())
    return;
  // Names are compared ignoring case, so "Close" and "close" count as the same column.
  for (const std::string& heading : headings_)
    if (strcasecmp(heading.c_str(), name) == 0) {
      prompts_.Notify("Column \"" + std::string(name) + "\" already exists!", SheetIcon::Error);
      return;
    }
  if (CreateColumn(shown_.server.c_str(), shown_.database.c_str(), shown_.table.c_str(), name) <= 0) {
    prompts_.Notify("Cannot create column", SheetIcon::Error);
    return;
  }
  Store();
  Fill();
}

void DataSheet::DeleteColumn(int column) {
  // Column 0, the dates, can never be deleted.
  if (column < 1 || column >= ColumnCount()) {
    prompts_.Notify("Cannot delete column", SheetIcon::Error);
    return;
  }
  if (!prompts_.Confirm("Attentiom! You are about to delete the column \"" + Heading(column) +
                        "\". This operation cannot be cancelled. All data in the column will be destroyed. "
                        "Are you sure that you wish to continue?") ||
      !shown_.Selected())
    return;
  const char* s = shown_.server.c_str();
  const char* d = shown_.database.c_str();
  const char* t = shown_.table.c_str();
  // Sheet column c is stored column c - 1; its stored name is looked up and the column is deleted
  // by that name.
  std::vector<char> name(std::max(MaxColumnName(s, d, t), 1) + 1);
  if (GetColumnName(s, d, t, column - 1, name.data(), static_cast<int>(name.size())) <= 0 ||
      ::DeleteColumn(s, d, t, name.data()) <= 0) {
    prompts_.Notify("Cannot delete column", SheetIcon::Error);
    return;
  }
  Store();
  Fill();
}

void DataSheet::InsertRecord() {
  if (!shown_.Selected()) return;
  const char* s = shown_.server.c_str();
  const char* d = shown_.database.c_str();
  const char* t = shown_.table.c_str();
  const double first = FirstDateTime(s, d, t), last = LastDateTime(s, d, t);
  const int records = NumRecords(s, d, t, first, last);
  std::string frame;
  const bool framed = ReadComment(shown_, "Frame", std::max(MaxColumnName(s, d, t), 1) + 1, frame);
  // The new record is one step after the last date, or one step after now when the table has no
  // valid last date.
  const RecordStep step = StepForFrame(framed ? &frame : nullptr, first, last, records);
  const double base = IsValidDate(last) ? last : Now();
  if (CreateRecord(s, d, t, NextDate(base, step.unit, step.count)) <= 0) {
    prompts_.Notify("Cannot insert the record.", SheetIcon::Error);
    return;
  }
  Store();
  Fill();
}

void DataSheet::DeleteRecord(int row) {
  if (row < 0 || row >= RowCount() || IsEmpty() || !shown_.Selected()) return;
  const char* s = shown_.server.c_str();
  const char* d = shown_.database.c_str();
  const char* t = shown_.table.c_str();
  if (::DeleteRecord(s, d, t, Date(row)) <= 0) {
    activeRow_ = row;  // nothing was deleted: the cursor stays where it was
    return;
  }
  Store();
  Fill();
  // The cursor goes to the row above the deleted one: deleting row 5 leaves it on row 4, and
  // deleting row 0 keeps it on row 0.
  activeRow_ = std::min(std::max(row - 1, 0), RowCount() - 1);
}

// Copies the clamped block as tab-separated lines in the edit forms, so the text pastes back as
// the same values. For example, rows 0..1 and columns 0..1 give two lines of "date\tvalue".
std::string DataSheet::CopyText(int top, int left, int bottom, int right) const {
  std::string text;
  if (IsEmpty()) return text;
  top = std::max(top, 0);
  left = std::max(left, 0);
  bottom = std::min(bottom, RowCount() - 1);
  right = std::min(right, ColumnCount() - 1);
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      if (column > left) text += '\t';
      text += EditText(row, column);
    }
    text += '\n';
  }
  return text;
}

void DataSheet::Cut(int top, int left, int bottom, int right) {
  if (Locked() || IsEmpty() || !shown_.Selected()) return;
  top = std::max(top, 0);
  bottom = std::min(bottom, RowCount() - 1);
  left = std::max(left, 1);  // a record keeps its date
  right = std::min(right, ColumnCount() - 1);
  const char* s = shown_.server.c_str();
  const char* d = shown_.database.c_str();
  const char* t = shown_.table.c_str();
  // Each record as the table holds it now, with the cut values missing: one write per record.
  std::vector<double> values(std::max(NumColumnsStored(), 1)), cut;
  const int width = static_cast<int>(values.size());
  bool changed = false;
  // A cut of only the date column clamps left to 1 and right to 0, so the loop never runs.
  for (int row = top; row <= bottom && left <= right; ++row) {
    if (GetRecord(s, d, t, Date(row), values.data(), width) <= 0) continue;
    cut = values;
    // Columns past the stored record's width are left alone.
    for (int column = left; column <= std::min(right, width); ++column) cut[column - 1] = NoDate();
    // A record whose cut values were already missing is not written.
    if (SameValues(cut, values)) continue;
    if (SetRecord(s, d, t, Date(row), cut.data(), width) <= 0) {
      prompts_.Notify(kCannotStoreValue, SheetIcon::Error);
      // Stops at the first failed write. Records cut before it stay cut and are saved below.
      break;
    }
    changed = true;
  }
  if (changed) Store();
  Fill();
  activeRow_ = std::min(top, RowCount() - 1);
}

bool DataSheet::Paste(int row, int column, const std::string& text) {
  // Pasting may add records, so the table must be able to create them.
  if (!shown_.Selected() || Locked() || !CanCreateRecords()) return false;
  const std::vector<std::string> lines = SplitLines(text);
  if (lines.empty()) return false;
  // The width counts the date column, so width - 1 value columns are stored.
  const int width = NumColumnsStored() + 1;
  if (IsEmpty()) row = 0;
  if (row < 0 || column < 0) return false;

  // The sheet as it will look: the stored rows, then the pasted lines over them and below them.
  const int stored = data_.NumRows();
  std::vector<double> dates(stored);
  std::vector<std::vector<double>> rows(stored, std::vector<double>(width - 1, NoDate()));
  for (int r = 0; r < stored; ++r) {
    dates[r] = data_.DateAt(r);
    data_.GetRecord(r, rows[r].data(), width - 1);
  }
  // end is one past the last pasted row. Pasting 3 lines at row 9 of 10 stored rows gives end 12,
  // with new rows 10 and 11 that have no date yet.
  const int end = row + static_cast<int>(lines.size());
  if (end > stored) {
    dates.resize(end, NoDate());
    rows.resize(end, std::vector<double>(width - 1, NoDate()));
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::vector<std::string> cells = SplitCells(lines[i]);
    // Every line is checked before anything is written, so a rejected paste leaves the table as it
    // was.
    if (column + static_cast<int>(cells.size()) > width) {
      prompts_.Notify("The pasted text has more columns than the table.", SheetIcon::Exclamation);
      return false;
    }
    for (size_t j = 0; j < cells.size(); ++j) {
      const int c = column + static_cast<int>(j);
      // Cells in columns after 0 are values; a cell in column 0 is the date.
      if (c > 0) {
        const auto value = ReadValue(cells[j]);
        if (!value) {
          prompts_.Notify(kWrongNumber, SheetIcon::Exclamation);
          return false;
        }
        rows[row + i][c - 1] = *value;
        continue;
      }
      const auto date = ParseSheetDate(cells[j]);
      if (!date || !IsValidDate(*date)) {
        prompts_.Notify("Wrong date!", SheetIcon::Exclamation);
        return false;
      }
      dates[row + i] = *date;
    }
  }
  // A row added below the stored rows needs a pasted date. Pasting only values past the end leaves
  // NoDate() there, and the paste is refused.
  if (!std::all_of(dates.begin(), dates.end(), [](double d) { return IsValidDate(d); })) {
    prompts_.Notify("Wrong date!", SheetIcon::Exclamation);
    return false;
  }

  // A pasted date wins over a stored row of the same date; a repeated pasted date is dropped.
  std::set<double> pasted;
  std::vector<bool> keep(dates.size(), true);
  // Only the first pasted row with a given date is kept.
  for (int r = row; r < end; ++r) keep[r] = pasted.insert(dates[r]).second;
  // A stored row outside the pasted block that has the same date as a pasted row is dropped.
  for (int r = 0; r < static_cast<int>(dates.size()); ++r)
    if ((r < row || r >= end) && pasted.count(dates[r])) keep[r] = false;
  std::vector<double> keptDates;
  std::vector<std::vector<double>> keptRows;
  for (size_t r = 0; r < dates.size(); ++r)
    if (keep[r]) {
      keptDates.push_back(dates[r]);
      keptRows.push_back(std::move(rows[r]));
    }
  // Store and Fill run even after a failed write, so the sheet shows what did reach the table.
  const bool stored_ok = StoreSheet(keptDates, keptRows);
  Store();
  Fill();
  activeRow_ = std::min(row, RowCount() - 1);
  if (!stored_ok) prompts_.Notify("Some of the pasted records could not be stored.", SheetIcon::Exclamation);
  return stored_ok;
}

// Writes new and changed rows first and deletes the records without a row last, so that a write
// that fails leaves every stored record in place.
bool DataSheet::StoreSheet(const std::vector<double>& dates, const std::vector<std::vector<double>>& rows) {
  const char* s = shown_.server.c_str();
  const char* d = shown_.database.c_str();
  const char* t = shown_.table.c_str();
  // All rows share one width, the number of stored value columns.
  const int width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
  std::vector<double> old(std::max(width, 1));
  for (size_t r = 0; r < dates.size(); ++r) {
    // A row already stored with the same values is skipped. A new date is created before its
    // values are set.
    const int at = data_.FindDate(dates[r]);
    if (at >= 0) {
      data_.GetRecord(at, old.data(), width);
      if (SameValues(std::vector<double>(old.begin(), old.begin() + width), rows[r])) continue;
    } else if (CreateRecord(s, d, t, dates[r]) <= 0) {
      return false;
    }
    std::vector<double> values = rows[r];
    // A table with no value columns needs only the created record.
    if (values.empty()) continue;
    if (SetRecord(s, d, t, dates[r], values.data(), width) <= 0) return false;
  }
  // The records whose dates were not kept are deleted last.
  const std::set<double> kept(dates.begin(), dates.end());
  for (int r = 0; r < data_.NumRows(); ++r)
    if (!kept.count(data_.DateAt(r)) && ::DeleteRecord(s, d, t, data_.DateAt(r)) <= 0) return false;
  return true;
}
