/*
 * Keeps one time-series table of a DAO database: a first field of date kind, indexed on that
 * field, followed by double value columns. Each object holds a database pointer, a table name and
 * an optional recordset cursor. Open finds or makes a one-field date index, points the cursor at
 * it and registers the table in the open-table queue, and Close gives the cursor up and leaves the
 * queue. Reads clamp the asked range to the first and last dated records, seek its start and walk
 * forward. Writes run in a transaction and either edit records in place or delete a range and add
 * rows taken from a column-major block.
 */
#include "drivers/framework/dao/NvTimeSeriesDaoTable.h"

#include "drivers/framework/core/NvNameQueue.h"
#include "drivers/framework/util/DriverLog.h"
#include "drivers/framework/util/StringUtil.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// +infinity stands for a missing date, both in arguments and in results; LowerBound turns a
// missing lower bound into -infinity.
constexpr double kNoDate = std::numeric_limits<double>::infinity();
// Passed to TrackOpenTable: with 50, opening the fiftieth table closes the one used least
// recently.
constexpr int kOpenTableLimit = 50;

// A missing lower bound of a write is no limit; a missing upper bound (+infinity) is none already.
double LowerBound(double from) { return from == kNoDate ? -kNoDate : from; }
const char* const kDateField = "Date";
// Name of the index CreateIndex makes; Open sets it on the cursor when the table had no date index
// of its own.
const char* const kPrimaryKey = "PrimaryKey";

// A line in the driver's log: what the store skipped or refused in a file that another program changed.
void Log(const std::string& line) { WriteStoredLogLine("DAO store", line); }

// The required date field every created table starts with, which is what Open and
// IsTimeSeriesTable check for at field 0.
dao::FieldInfo DateField() {
  dao::FieldInfo field;
  field.name = kDateField;
  field.type = dao::kTypeDate;
  field.size = 8;
  field.attributes = dao::kFieldFixed | dao::kFieldUpdatable;
  field.required = true;
  field.collatingOrder = dao::kCollateGeneral;
  return field;
}

// A value column appended to a table of fieldCount fields.
dao::FieldInfo ValueField(const std::string& name, int fieldCount) {
  dao::FieldInfo field;
  field.name = name;
  field.type = dao::kTypeDouble;
  field.attributes = dao::kFieldFixed | dao::kFieldUpdatable;
  // The ordinal equals the current field count, so the column goes last: a table holding Date and
  // Close (2 fields) gets the new one at ordinal 2.
  field.ordinal = fieldCount;
  return field;
}

}  // namespace

// Only the database pointer is copied; the name and cursor start empty, so the copy is closed.
NvTimeSeriesDaoTable::NvTimeSeriesDaoTable(const NvTimeSeriesDaoTable& other) : db_(other.db_) {}

NvTimeSeriesDaoTable& NvTimeSeriesDaoTable::operator=(const NvTimeSeriesDaoTable& other) {
  if (this != &other) {
    // Closing first takes this table out of the queue under its old name, before the name is
    // cleared.
    Close();
    db_ = other.db_;
    name_.clear();
  }
  return *this;
}

NvTimeSeriesDaoTable::~NvTimeSeriesDaoTable() {
  // Closing here keeps the queue from listing a table whose object is gone.
  Close();
  name_.clear();
}

// Needs a name and a database; the table starts with the date field alone, and value columns come
// later through AddColumn or SetData.
int NvTimeSeriesDaoTable::Create() {
  if (name_.empty() || !db_) return 0;
  try {
    dao::TableDef def(*db_);
    def.Create(name_);
    def.CreateField(DateField());
    def.Append();
    def.Close();
  } catch (const dao::DaoError&) {
    return 0;
  }
  // Its result is not checked: Open creates the index when it finds the table without one.
  CreateIndex();
  return 1;
}

int NvTimeSeriesDaoTable::CreateIndex() {
  if (!db_) return 0;
  try {
    dao::TableDef def(*db_);
    def.Open(name_);
    def.CreateIndex({kPrimaryKey, {{kDateField}}, true, true, false, false, true});
    return 1;
  } catch (const dao::DaoError&) {
    return 0;
  }
}

bool NvTimeSeriesDaoTable::IsOpen() const { return cursor_ && cursor_->IsOpen(); }

int NvTimeSeriesDaoTable::Open() {
  if (!db_) return 0;
  // Every use opens, so an open table only renews its place in the queue and counts as used most
  // recently.
  if (IsOpen()) {  // every use opens: the queue closes the table used least recently
    TrackOpenTable(db_->Name().c_str(), name_.c_str(), kOpenTableLimit);
    return 1;
  }
  try {
    dao::TableDef def(*db_);
    def.Open(name_);
    // The first field's own name is used for the index search, so a table made elsewhere whose
    // date field has another name is still accepted.
    if (def.FieldCount() == 0 || def.Field(0).type != dao::kTypeDate) return 0;
    const std::string dateName = def.Field(0).name;
    std::string index;
    for (int i = 0; i < def.IndexCount(); ++i) {
      const dao::IndexInfo& info = def.Index(i);
      // Any index on the date field alone serves; when several match, the last one found is used.
      if (info.fields.size() == 1 && info.fields[0].name == dateName) index = info.name;
    }
    if (index.empty()) {
      if (!CreateIndex()) return 0;
      index = kPrimaryKey;
    }
    // The cursor object is reused across reopenings; on failure it is closed but kept.
    if (!cursor_) cursor_ = std::make_unique<dao::Recordset>(*db_);
    cursor_->Open(def.Name());
    cursor_->SetIndex(index);
  } catch (const dao::DaoError& error) {
    // Only damaged-file errors are logged; any other failure just returns 0.
    if (error.Code() == dao::kErrDamaged) Log(db_->Name() + ": " + error.what());
    if (cursor_) cursor_->Close();
    return 0;
  }
  // Reset so each opening logs a table's undated records at most once.
  undatedLogged_ = false;
  // Closing the least recently used table goes through the driver's CloseTable.
  TrackOpenTable(db_->Name().c_str(), name_.c_str(), kOpenTableLimit);
  return 1;
}

// Returns 1 even when nothing was open.
int NvTimeSeriesDaoTable::Close() {
  if (!cursor_) return 1;
  cursor_->Close();
  cursor_.reset();
  // Leaving the queue here is why closing a series makes the next open close nothing.
  if (db_) ForgetOpenTable(db_->Name().c_str(), name_.c_str());
  return 1;
}

int NvTimeSeriesDaoTable::IsTimeSeriesTable() {
  if (!db_) return 0;
  try {
    dao::TableDef def(*db_);
    def.Open(name_);
    return def.FieldCount() > 0 && def.Field(0).type == dao::kTypeDate;
  } catch (const dao::DaoError&) {
    return 0;
  }
}

// Gives kNoDate when the table is closed, when field 0 holds a null, text or other non-date value,
// or when the read fails.
double NvTimeSeriesDaoTable::CurrentDate() {
  if (!IsOpen()) return kNoDate;
  try {
    const dao::Value& value = cursor_->GetValue(0);
    return value.kind == dao::Value::Kind::Date ? value.number : kNoDate;
  } catch (const dao::DaoError&) {
    return kNoDate;
  }
}

// Walks from the first record forward or the last backward until a record with a date, counting
// the undated ones passed into undatedBefore_ or undatedAfter_. For records [null, 5, 7, text],
// the first end gives 5 with 1 skipped and the last end gives 7 with 1 skipped. Reaching EOF or
// BOF gives kNoDate; an empty table raises no-current-record, which is not logged.
double NvTimeSeriesDaoTable::MoveToDatedEnd(bool first) {
  int skipped = 0;
  double date = kNoDate;
  try {
    first ? cursor_->MoveFirst() : cursor_->MoveLast();
    while ((date = CurrentDate()) == kNoDate) {
      ++skipped;
      first ? cursor_->MoveNext() : cursor_->MovePrevious();
      if (first ? cursor_->IsEOF() : cursor_->IsBOF()) break;
    }
  } catch (const dao::DaoError& error) {
    if (error.Code() != dao::kErrNoCurrentRecord) Log(db_->Name() + ": " + error.what());
    return kNoDate;
  }
  (first ? undatedBefore_ : undatedAfter_) = skipped;
  if (skipped > 0 && !undatedLogged_) {
    Log(db_->Name() + ": table '" + name_ + "' has records whose date is no number; they are skipped");
    undatedLogged_ = true;
  }
  return date;
}

// True while the cursor stands on a dated record no later than to; the write and delete loops stop
// at the first undated record.
bool NvTimeSeriesDaoTable::OnDatedUpTo(double to) {
  const double date = CurrentDate();
  return date != kNoDate && date <= to;
}

// Also refreshes undatedBefore_, which NumRecords subtracts.
double NvTimeSeriesDaoTable::FirstDate() {
  const dao::SettleOnExit settle(cursor_);
  return IsOpen() ? MoveToDatedEnd(true) : kNoDate;
}

// Also refreshes undatedAfter_, which GetColumn and NumRecords rely on.
double NvTimeSeriesDaoTable::LastDate() {
  const dao::SettleOnExit settle(cursor_);
  return IsOpen() ? MoveToDatedEnd(false) : kNoDate;
}

// The date field is not counted, so a table of Date and Close has one column.
int NvTimeSeriesDaoTable::NumColumns() {
  try {
    if (IsOpen()) return cursor_->FieldCount() - 1;
    if (!db_) return 0;
    dao::TableDef def(*db_);
    def.Open(name_);
    return def.FieldCount() > 0 ? def.FieldCount() - 1 : 0;
  } catch (const dao::DaoError&) {
    return 0;
  }
}

// Column 0 is field 1, the first value field.
std::optional<std::string> NvTimeSeriesDaoTable::GetColumnName(int index) {
  if (index < 0 || index >= NumColumns()) return std::nullopt;
  try {
    if (IsOpen()) return cursor_->Field(index + 1).name;
    dao::TableDef def(*db_);
    def.Open(name_);
    return def.Field(index + 1).name;
  } catch (const dao::DaoError&) {
    return std::nullopt;
  }
}

// Whether the column exists is decided by whether the lookup throws.
int NvTimeSeriesDaoTable::ColumnExists(const char* name) {
  if (!name || !db_) return 0;
  try {
    if (IsOpen()) {
      cursor_->FieldIndex(name);
    } else {
      dao::TableDef def(*db_);
      def.Open(name_);
      def.Field(name);
    }
    return 1;
  } catch (const dao::DaoError&) {
    return 0;
  }
}

// When open, undated records at both ends are subtracted: RecordCount 10 with 1 undated before and
// 2 after gives 7. FirstDate must run before LastDate so both counts are fresh. A closed table
// reports the raw count, undated records included.
int NvTimeSeriesDaoTable::NumRecords() {
  const dao::SettleOnExit settle(cursor_);
  try {
    if (IsOpen()) {
      const long all = cursor_->RecordCount();
      if (FirstDate() == kNoDate) return 0;
      LastDate();
      return static_cast<int>(all - undatedBefore_ - undatedAfter_);
    }
    if (!db_) return 0;
    dao::TableDef def(*db_);
    def.Open(name_);
    return static_cast<int>(def.RecordCount());
  } catch (const dao::DaoError&) {
    return 0;
  }
}

// Seeks on the date index set at Open; callers check IsOpen first, since the cursor may be null.
bool NvTimeSeriesDaoTable::SeekDate(const char* op, double date) { return cursor_->Seek(op, dao::Value::Date(date)); }

// Clamps x to the table's span and otherwise moves it to an existing date. For dates 1, 3, 5: to =
// 4 with "<=" seeks 3, from = 0 gives 1, to = 9 gives 5. An empty table has first = +infinity, so
// kNoDate comes back.
double NvTimeSeriesDaoTable::Snap(double x, const char* op, double first, double last) {
  if (first >= x) return first;
  if (x < last) {
    try {
      return SeekDate(op, x) ? CurrentDate() : kNoDate;
    } catch (const dao::DaoError&) {
      return kNoDate;
    }
  }
  return last;
}

// The range is whole when both ends land on the first and last dated records; callers then read by
// position from the first record instead of seeking.
NvTimeSeriesDaoTable::Range NvTimeSeriesDaoTable::Normalize(double from, double to) {
  const double first = FirstDate(), last = LastDate();
  if (to == kNoDate) to = last;
  if (from == kNoDate) from = first;
  to = Snap(to, "<=", first, last);
  from = Snap(from, ">=", first, last);
  return {from, to, from == first && to == last};
}

// A null reads as kNoDate (+infinity), text must parse as a number, and any other kind gives its
// stored number.
double NvTimeSeriesDaoTable::ReadNumber(int field) {
  const dao::Value& value = cursor_->GetValue(field);
  switch (value.kind) {
    case dao::Value::Kind::Null:
      return kNoDate;
    case dao::Value::Kind::Text: {
      double number = 0;
      const char* end = value.text.data() + value.text.size();
      // The whole text must be consumed: "1.5" reads as 1.5, while "1.5x" raises a conversion
      // error.
      const auto [last, error] = std::from_chars(value.text.data(), end, number);
      if (error != std::errc() || last != end) dao::Raise(dao::kErrConversion, "not a number: " + value.text);
      return number;
    }
    default:
      return value.number;
  }
}

// Seeks exactly range.from, an existing date after Snap, and calls read for up to limit records,
// stopping at an undated record, a date past range.to or EOF. Returns false only when the seek
// fails.
bool NvTimeSeriesDaoTable::ReadRange(const Range& range, std::size_t limit,
                                     const std::function<void(std::size_t index, double date)>& read) {
  if (!SeekDate("=", range.from)) return false;
  for (std::size_t i = 0; i < limit; ++i) {
    const double date = CurrentDate();
    if (date == kNoDate || date > range.to) break;
    read(i, date);
    cursor_->MoveNext();
    if (cursor_->IsEOF()) break;
  }
  return true;
}

int NvTimeSeriesDaoTable::NumRecords(double from, double to) {
  const dao::SettleOnExit settle(cursor_);
  if (std::isnan(from) || std::isnan(to)) return 0;
  const Range range = Normalize(from, to);
  // A whole range uses the position-based count, which leaves out undated records at the ends.
  if (range.whole) return NumRecords();
  if (!IsOpen()) return 0;
  try {
    int count = 0;
    const bool sought =
        ReadRange(range, std::numeric_limits<std::size_t>::max(), [&](std::size_t, double) { ++count; });
    return sought ? count : 0;
  } catch (const dao::DaoError&) {
    return 0;
  }
}

// The index counts from the first dated record: index 0 is FirstDate and index 2 is the third
// record after it.
double NvTimeSeriesDaoTable::GetRecordDate(int index) {
  const dao::SettleOnExit settle(cursor_);
  if (!IsOpen() || index < 0) return kNoDate;
  try {
    if (MoveToDatedEnd(true) == kNoDate) return kNoDate;
    cursor_->Move(index);
  } catch (const dao::DaoError&) {
    return kNoDate;
  }
  return CurrentDate();
}

// Returns 1 once the seek succeeds; how many dates were stored is not reported, so count bounds
// the writes into dates.
int NvTimeSeriesDaoTable::GetDates(double from, double to, double* dates, int count) {
  const dao::SettleOnExit settle(cursor_);
  if (!dates || std::isnan(from) || std::isnan(to)) return 0;
  const Range range = Normalize(from, to);
  if (!IsOpen() || range.from == kNoDate) return 0;
  try {
    // A negative count becomes a limit of 0.
    return ReadRange(range, std::size_t(std::max(count, 0)), [&](std::size_t i, double date) { dates[i] = date; });
  } catch (const dao::DaoError&) {
    return 0;
  }
}

int NvTimeSeriesDaoTable::GetColumn(const char* column, double from, double to, double* values, int count) {
  const dao::SettleOnExit settle(cursor_);
  if (!column || !values || std::isnan(from) || std::isnan(to)) return 0;
  const Range range = Normalize(from, to);
  if (!IsOpen() || range.from == kNoDate) return 0;
  try {
    const int field = cursor_->FieldIndex(column);
    if (range.whole) {
      // The caller's count must not exceed the records: reading past the last one fails.
      // Records without a date number follow the dated ones: a longer read must not run into them.
      const bool undatedAfter = undatedAfter_ > 0;
      if (count > 0) MoveToDatedEnd(true);
      for (int i = 0; i < count; ++i) {
        // Checked only when the last LastDate, run by Normalize, found undated records at the end,
        // so the usual read does not look at dates.
        if (undatedAfter && CurrentDate() == kNoDate) return 0;
        values[i] = ReadNumber(field);
        cursor_->MoveNext();
      }
      return 1;
    }
    return ReadRange(range, std::size_t(std::max(count, 0)),
                     [&](std::size_t i, double) { values[i] = ReadNumber(field); });
  } catch (const dao::DaoError&) {
    return 0;
  }
}

// The block is column-major: column j of row i is at i + rows * j. With 3 rows of "Date,Close",
// dates fill 0..2 and closes 3..5. Positions from count on are dropped, so a short block keeps
// whole leading columns.
int NvTimeSeriesDaoTable::GetData(const char* columns, double from, double to, double* block, int count) {
  const dao::SettleOnExit settle(cursor_);
  if (!block || std::isnan(from) || std::isnan(to)) return 0;
  std::vector<std::string> names;
  if (SplitList(columns, ",", names) == 0) return 0;
  const Range range = Normalize(from, to);
  if (!IsOpen() || range.from == kNoDate) return 0;
  try {
    std::vector<int> fields;
    for (const std::string& name : names) fields.push_back(cursor_->FieldIndex(name));
    const auto store = [&](size_t i, size_t rows) {
      for (size_t j = 0; j < fields.size(); ++j) {
        const size_t position = i + rows * j;
        if (position < static_cast<size_t>(count)) block[position] = ReadNumber(fields[j]);
      }
    };
    if (range.whole) {
      const size_t rows = static_cast<size_t>(NumRecords());
      MoveToDatedEnd(true);
      for (size_t i = 0; i < rows; ++i) {
        store(i, rows);
        cursor_->MoveNext();
      }
      return 1;
    }
    // Counting the rows moves the cursor, so the seek comes after it.
    const size_t rows = static_cast<size_t>(NumRecords(range.from, range.to));
    return ReadRange(range, rows, [&](std::size_t i, double) { store(i, rows); });
  } catch (const dao::DaoError&) {
    return 0;
  }
}

// Copies fields 1 through count of the record with exactly that date into values[0..count-1].
int NvTimeSeriesDaoTable::GetRecord(double date, double* values, int count) {
  const dao::SettleOnExit settle(cursor_);
  if (!values || !IsOpen() || std::isnan(date)) return 0;
  try {
    if (!SeekDate("=", date)) return 0;
    for (int k = 1; k <= count; ++k) values[k - 1] = ReadNumber(k);
    return 1;
  } catch (const dao::DaoError&) {
    return 0;  // a count above the columns fails after the existing columns were stored
  }
}

// The new record carries only its date; its value fields are left unset.
int NvTimeSeriesDaoTable::AddRecord(double date) {
  const dao::SettleOnExit settle(cursor_);
  if (!IsOpen()) return 0;
  try {
    cursor_->AddNew();
    cursor_->SetValue(0, dao::Value::Date(date));
    cursor_->Update();
    return 1;
  } catch (const dao::DaoError&) {
    // Cancelling keeps the cursor from staying in add mode after a failed update.
    cursor_->CancelUpdate();
    return 0;
  }
}

// Seeks the exact date, edits, lets set change fields and updates; any error cancels the pending
// edit. Callers check IsOpen.
int NvTimeSeriesDaoTable::EditRecord(double date, const std::function<void()>& set) {
  try {
    if (!SeekDate("=", date)) return 0;
    cursor_->Edit();
    set();
    cursor_->Update();
    return 1;
  } catch (const dao::DaoError&) {
    cursor_->CancelUpdate();
    return 0;
  }
}

int NvTimeSeriesDaoTable::SetValue(double date, const char* column, double value) {
  const dao::SettleOnExit settle(cursor_);
  if (!IsOpen() || !column) return 0;
  // The column lookup runs inside the edit, so an unknown column cancels it and returns 0.
  return EditRecord(date, [&] { cursor_->SetValue(cursor_->FieldIndex(column), dao::Value::Number(value)); });
}

int NvTimeSeriesDaoTable::SetRecord(double date, const double* values, int count) {
  const dao::SettleOnExit settle(cursor_);
  if (!values || !IsOpen()) return 0;
  return EditRecord(date, [&] {
    // values[0] goes to field 1, the first value column, and so on.
    for (int k = 1; k <= count; ++k) cursor_->SetValue(k, dao::Value::Number(values[k - 1]));
  });
}

int NvTimeSeriesDaoTable::DeleteRecord(double date) {
  const dao::SettleOnExit settle(cursor_);
  if (!IsOpen()) return 0;
  try {
    if (!SeekDate("=", date)) return 0;
    cursor_->Delete();
    // Moves on so the cursor does not stay on the deleted record.
    cursor_->MoveNext();
    return 1;
  } catch (const dao::DaoError&) {
    return 0;
  }
}

// An empty table counts as covered. For dates 1..5, from -infinity to 9 covers it, while from 2
// does not.
bool NvTimeSeriesDaoTable::CoversTable(double from, double to) {
  const double first = FirstDate();
  return first == kNoDate || (from <= first && to >= LastDate());
}

// Deletes dated records from the later of from and the first date through to, stopping at the
// first undated record; callers hold the transaction.
void NvTimeSeriesDaoTable::DeleteDated(double from, double to) {
  const double first = FirstDate(), last = LastDate();
  if (first == kNoDate || from > last || to < first) return;
  if (from <= first)
    MoveToDatedEnd(true);
  else if (!SeekDate(">=", from))
    return;
  while (!cursor_->IsEOF() && OnDatedUpTo(to)) {
    cursor_->Delete();
    cursor_->MoveNext();
  }
}

// Field 0 is written as a date and the others as numbers. When inserting, block[i], the first
// column, must be the date: rows whose date lies outside [from, to] are skipped and a NaN date
// aborts the whole write. When editing, existing records are overwritten in date order from from,
// stopping after rows rows, at EOF, an undated record or a date past to.
void NvTimeSeriesDaoTable::WriteRows(const std::vector<int>& fields, const double* block, std::size_t rows, double from,
                                     double to, bool insert) {
  const auto setRow = [&](std::size_t i) {
    for (std::size_t j = 0; j < fields.size(); ++j) {
      const double x = block[i + rows * j];
      const int field = fields[j];
      cursor_->SetValue(field, field == 0 ? dao::Value::Date(x) : dao::Value::Number(x));
    }
    cursor_->Update();
  };
  if (insert) {
    for (std::size_t i = 0; i < rows; ++i) {
      if (std::isnan(block[i])) dao::Raise(dao::kErrConversion, "a NaN date");
      if (block[i] < from || block[i] > to) continue;
      cursor_->AddNew();
      setRow(i);
    }
    return;
  }
  const double first = FirstDate(), last = LastDate();
  if (first == kNoDate || from > last) return;
  if (from > first && !SeekDate(">=", from)) return;
  if (from <= first) MoveToDatedEnd(true);
  for (std::size_t i = 0; i < rows && !cursor_->IsEOF() && OnDatedUpTo(to); ++i) {
    cursor_->Edit();
    setRow(i);
    cursor_->MoveNext();
  }
}

// Whole writes run from the first dated record and fail when count exceeds the dated records,
// which undoes the transaction; partial ones edit in place through WriteRows.
int NvTimeSeriesDaoTable::SetColumn(const char* column, double from, double to, const double* values, int count) {
  const dao::SettleOnExit settle(cursor_);
  if (!column || !values || !IsOpen() || std::isnan(from) || std::isnan(to)) return 0;
  try {
    const std::vector<int> fields{cursor_->FieldIndex(column)};
    from = LowerBound(from);
    const bool whole = CoversTable(from, to);
    dao::Transaction transaction(*db_);
    if (whole) {
      if (count > 0) MoveToDatedEnd(true);
      for (int i = 0; i < count; ++i) {  // more values than records fails at the edit
        if (!OnDatedUpTo(kNoDate)) dao::Raise(dao::kErrNoCurrentRecord, "more values than records");
        cursor_->Edit();
        cursor_->SetValue(fields[0], dao::Value::Number(values[i]));
        cursor_->Update();
        cursor_->MoveNext();
      }
    } else {
      WriteRows(fields, values, static_cast<std::size_t>(std::max(count, 0)), from, to, false);
    }
    transaction.Commit();
    return 1;
  } catch (const dao::DaoError&) {
    cursor_->CancelUpdate();
    return 0;
  }
}

// A column list that begins with Date inserts: missing columns are added, dated records in the
// range are deleted and rows in the range are added. Otherwise existing records are edited in date
// order. rows is count divided by the column count, so the test's 6 values of "Date,Close" are 3
// rows and any remainder is unused.
int NvTimeSeriesDaoTable::SetData(const char* columns, double from, double to, const double* block, int count) {
  const dao::SettleOnExit settle(cursor_);
  if (!block || std::isnan(from) || std::isnan(to)) return 0;
  std::vector<std::string> names;
  if (SplitList(columns, ",", names) == 0 || !IsOpen()) return 0;
  const bool insert = names[0] == kDateField;
  const std::size_t rows = static_cast<std::size_t>(std::max(count, 0)) / names.size();
  bool columnsAdded = false;
  try {
    dao::Transaction transaction(*db_);
    // Columns created for the block go again when the write fails.
    for (std::size_t j = 1; insert && j < names.size(); ++j) {
      if (ColumnExists(names[j].c_str())) continue;
      columnsAdded = true;
      // AddColumn closes and reopens the cursor, so a failed reopen is caught here too.
      if (!AddColumn(names[j].c_str()) || !IsOpen()) dao::Raise(dao::kErrEngine, "cannot add column " + names[j]);
    }
    std::vector<int> fields;
    for (const std::string& name : names) fields.push_back(cursor_->FieldIndex(name));
    from = LowerBound(from);
    const bool whole = CoversTable(from, to);
    if (whole && insert) {
      // Clears every dated record; undated ones stay.
      DeleteDated(-kNoDate, kNoDate);
      WriteRows(fields, block, rows, -kNoDate, kNoDate, true);  // every row, whatever its date
    } else if (whole) {
      if (rows > 0) MoveToDatedEnd(true);
      for (std::size_t i = 0; i < rows; ++i) {  // more rows than records fails at the edit
        if (!OnDatedUpTo(kNoDate)) dao::Raise(dao::kErrNoCurrentRecord, "more rows than records");
        cursor_->Edit();
        for (std::size_t j = 0; j < fields.size(); ++j)
          cursor_->SetValue(fields[j], dao::Value::Number(block[i + rows * j]));
        cursor_->Update();
        cursor_->MoveNext();
      }
    } else {
      if (insert) DeleteDated(from, to);
      WriteRows(fields, block, rows, from, to, insert);
    }
    transaction.Commit();
    return 1;
  } catch (const dao::DaoError&) {
    if (IsOpen()) cursor_->CancelUpdate();
  }
  if (columnsAdded) {  // the cursor still knows the rolled-back columns
    Close();
    Open();
  }
  return 0;
}

// The list must begin with Date. Every record is deleted, undated ones too, and the value fields
// are reshaped to match the names, so field j matches name j and the rows go in by position.
int NvTimeSeriesDaoTable::ReplaceData(const char* columns, const double* block, int count) {
  const dao::SettleOnExit settle(cursor_);
  std::vector<std::string> names;
  if (!block || SplitList(columns, ",", names) == 0 || names[0] != kDateField || !IsOpen()) return 0;
  const std::size_t rows = static_cast<std::size_t>(std::max(count, 0)) / names.size();
  try {
    dao::Transaction transaction(*db_);
    DeleteEveryRecord();
    ArrangeFields({names.begin() + 1, names.end()});
    std::vector<int> fields(names.size());
    for (std::size_t j = 0; j < fields.size(); ++j) fields[j] = static_cast<int>(j);
    WriteRows(fields, block, rows, -kNoDate, kNoDate, true);
    transaction.Commit();
    return 1;
  } catch (const dao::DaoError&) {
    if (IsOpen()) cursor_->CancelUpdate();
  }
  Close();  // the cursor may still know fields that the rollback took back
  Open();
  return 0;
}

void NvTimeSeriesDaoTable::DeleteEveryRecord() {
  try {
    cursor_->MoveFirst();
  } catch (const dao::DaoError& error) {
    // MoveFirst on an empty table raises no-current-record, which means there is nothing to
    // delete.
    if (error.Code() == dao::kErrNoCurrentRecord) return;  // an empty table
    throw;
  }
  while (!cursor_->IsEOF()) {
    cursor_->Delete();
    cursor_->MoveNext();
  }
}

// Keeps the longest prefix of value fields that match the names exactly, drops the rest and
// appends the missing names. Fields Open, High, Close with names Open, Close keep Open, drop High
// and Close, then append Close. Data in the dropped fields is lost.
void NvTimeSeriesDaoTable::ArrangeFields(const std::vector<std::string>& names) {
  const auto fieldName = [&](std::size_t j) { return cursor_->Field(static_cast<int>(j) + 1).name; };
  std::size_t kept = 0;  // the fields that already stand where they belong, spelt alike
  const std::size_t present = static_cast<std::size_t>(cursor_->FieldCount()) - 1;
  while (kept < present && kept < names.size() && fieldName(kept) == names[kept]) ++kept;
  if (kept == present && kept == names.size()) return;
  std::vector<std::string> dropped;
  for (std::size_t j = kept; j < present; ++j) dropped.push_back(fieldName(j));
  Close();  // a table in use keeps its fields
  dao::TableDef def(*db_);
  def.Open(name_);
  for (const std::string& name : dropped) def.DeleteField(name);
  for (std::size_t j = kept; j < names.size(); ++j) def.CreateField(ValueField(names[j], def.FieldCount()));
  def.Close();
  if (!Open()) dao::Raise(dao::kErrEngine, "cannot reopen table " + name_);
}

// Replaces the dated records in the range with date-only records; dates outside the range are
// skipped, and a NaN date returns 0 before Commit.
int NvTimeSeriesDaoTable::SetDates(double from, double to, const double* dates, int count) {
  const dao::SettleOnExit settle(cursor_);
  if (!dates || !IsOpen() || std::isnan(from) || std::isnan(to)) return 0;
  try {
    from = LowerBound(from);
    dao::Transaction transaction(*db_);
    DeleteDated(from, to);
    for (int i = 0; i < count; ++i) {
      if (std::isnan(dates[i])) return 0;
      if (dates[i] < from || dates[i] > to) continue;
      cursor_->AddNew();
      cursor_->SetValue(0, dao::Value::Date(dates[i]));
      cursor_->Update();
    }
    transaction.Commit();
    return 1;
  } catch (const dao::DaoError&) {
    cursor_->CancelUpdate();
    return 0;
  }
}

int NvTimeSeriesDaoTable::DeleteRange(double from, double to) {
  const dao::SettleOnExit settle(cursor_);
  if (!IsOpen() || std::isnan(from) || std::isnan(to)) return 0;
  try {
    from = LowerBound(from);
    dao::Transaction transaction(*db_);
    DeleteDated(from, to);
    transaction.Commit();
    return 1;
  } catch (const dao::DaoError&) {
    return 0;
  }
}

// Both bounds missing become -infinity to +infinity, so every dated record goes and undated ones
// stay.
int NvTimeSeriesDaoTable::DeleteAll() { return DeleteRange(kNoDate, kNoDate); }

// Reopens the cursor only if it was open before, and passes the result through.
int NvTimeSeriesDaoTable::ReopenAfter(bool wasOpen, int result) {
  if (wasOpen) Open();
  return result;
}

// The cursor is closed during the change since a table in use keeps its fields; it is reopened
// afterwards, also when the change fails.
int NvTimeSeriesDaoTable::AddColumn(const char* column) {
  if (!db_ || !column) return 0;
  const bool wasOpen = IsOpen();
  if (wasOpen) Close();
  try {
    dao::TableDef def(*db_);
    def.Open(name_);
    def.CreateField(ValueField(column, def.FieldCount()));
    def.Close();
  } catch (const dao::DaoError&) {
    return ReopenAfter(wasOpen, 0);
  }
  return ReopenAfter(wasOpen, 1);
}

// Closes and reopens around the change like AddColumn; 0 when the field cannot be deleted.
int NvTimeSeriesDaoTable::DeleteColumn(const char* column) {
  if (!db_ || !column) return 0;
  const bool wasOpen = IsOpen();
  if (wasOpen) Close();
  try {
    dao::TableDef def(*db_);
    def.Open(name_);
    def.DeleteField(column);
    def.Close();
  } catch (const dao::DaoError&) {
    return ReopenAfter(wasOpen, 0);
  }
  return ReopenAfter(wasOpen, 1);
}
