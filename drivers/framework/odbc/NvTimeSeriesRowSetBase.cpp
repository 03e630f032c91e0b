/*
 * Reads and writes a time-series table whose first column holds timestamps and whose other columns
 * hold FLOAT values. Reads come from two lazy caches loaded in bulk over the same rows: dates_,
 * the date column, and values_, every value column. A cursor, records_, gives row-by-index access.
 * Row positions come from binary searches of the cached dates, so they assume the dates ascend.
 * Writes build one parameterized statement in InsertRows or UpdateRows and hand it to the virtual
 * ExecuteRows. Afterwards Invalidate drops both caches, or ValuesChanged drops only the values;
 * schema changes close and reopen the set so the column names reload.
 */
#include "drivers/framework/odbc/NvTimeSeriesRowSetBase.h"

#include "common/Crc32.h"
#include "common/NvUtil.h"
#include "drivers/framework/core/NvDateColumn.h"
#include "drivers/framework/odbc/NvBulkRecordset.h"
#include "drivers/framework/odbc/NvRangeCondition.h"
#include "drivers/framework/util/StringUtil.h"
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcTimestamp.h"

#include <strings.h>

#include <algorithm>
#include <limits>

using odbc::DateValue;
using odbc::DbError;
using odbc::QuoteName;

namespace {
// The bounds of a range open at both ends: every row of the table.
constexpr double kAll = std::numeric_limits<double>::infinity();
}  // namespace

// The qualified call runs the base Close explicitly; during destruction no override would run
// anyway.
NvTimeSeriesRowSetBase::~NvTimeSeriesRowSetBase() { NvTimeSeriesRowSetBase::Close(); }

std::string NvTimeSeriesRowSetBase::QuotedTable() const { return QuoteName(name_); }

// The next Dates() call requeries the server and also recomputes shownRows_.
void NvTimeSeriesRowSetBase::Invalidate() {
  dates_.reset();
  ValuesChanged();
}

// Used when the set of rows, and so the cached dates, is unchanged.
void NvTimeSeriesRowSetBase::ValuesChanged() {
  values_.reset();
  if (records_) records_->Invalidate();
}

// Counts rows whose date is NULL or lies outside kNvCalendar, with the calendar bounds passed as
// parameters.
bool NvTimeSeriesRowSetBase::HasRowsOutsideCalendar() {
  const std::string date = QuoteName(DateColumn());
  try {
    odbc::Statement count(*connection_);
    count.Execute(
        "SELECT COUNT(*) FROM " + QuotedTable() + " WHERE " + date + " IS NULL OR " + date + "<? OR " + date + ">?",
        NvRangeValues(kNvCalendar));
    return count.Next() && count.GetDouble(0) > 0;
  } catch (const DbError&) {
    return false;  // a server whose dates cannot leave the calendar may refuse its bounds
  }
}

// On first use it decides which rows are shown: if any row falls outside the calendar, the cursor
// keys and the bulk read are limited to the calendar; otherwise shownRows_ is empty and every row
// is read.
const std::vector<double>& NvTimeSeriesRowSetBase::Dates() {
  if (!dates_) {
    shownRows_ = HasRowsOutsideCalendar() ? std::optional(kNvCalendar) : std::nullopt;
    records_->LimitKeys(shownRows_);
    dates_ = NvBulkRecordset(*connection_, name_, DateColumn(), shownRows_)
                 .ReadDoubles(DateColumn(), odbc::Kind::Date, 10000);
  }
  return *dates_;
}

// Calling Dates() first makes shownRows_ current, so value row r lines up with date r. Index i is
// value column i (columnNames_[i + 1]); at() throws std::out_of_range for a bad index. The
// returned reference lasts until the next ValuesChanged.
const std::vector<double>& NvTimeSeriesRowSetBase::ValueColumn(int index) {
  if (!values_) {
    Dates();  // the same rows as the dates
    const std::vector<std::string> names(columnNames_.begin() + 1, columnNames_.end());
    values_ = NvBulkRecordset(*connection_, name_, DateColumn(), shownRows_)
                  .ReadColumns(names, std::vector<odbc::Kind>(names.size(), odbc::Kind::Double), 10000);
  }
  return values_->at(std::size_t(index));
}

// The checks run in order: an open connection, a timestamp first column, and then the column
// names. The caches are reset so dates from an earlier table are not reused.
int NvTimeSeriesRowSetBase::Open() {
  if (IsOpen()) return 1;
  if (!ConnectionOpen() || !IsTimeSeriesTable() || !LoadColumnNames()) return 0;
  try {
    if (!records_) records_ = std::make_unique<NvDynamicRecordset>(*connection_);
    dates_.reset();
    values_.reset();
    return records_->Open(name_);
  } catch (const DbError&) {
    return 0;
  }
}

// Clears everything Open builds, so a later Open reloads the column names and both caches.
void NvTimeSeriesRowSetBase::Close() {
  records_.reset();
  columnNames_.clear();
  dates_.reset();
  values_.reset();
}

// columnNames_[0] is the date column. A catalog error leaves the list empty, and the result is
// then 0.
int NvTimeSeriesRowSetBase::LoadColumnNames() {
  try {
    columnNames_.clear();
    for (const auto& column : odbc::ListColumns(*connection_, name_)) columnNames_.push_back(column.name);
  } catch (const DbError&) {
    columnNames_.clear();
  }
  return columnNames_.empty() ? 0 : 1;
}

// The only test is the SQL type of the first column; a table without columns is refused.
int NvTimeSeriesRowSetBase::IsTimeSeriesTable() {
  if (!ConnectionOpen()) return 0;
  try {
    const auto columns = odbc::ListColumns(*connection_, name_);
    return !columns.empty() && odbc::IsTimestampType(columns[0].sqlType) ? 1 : 0;
  } catch (const DbError&) {
    return 0;
  }
}

// Built from the date column name, "_" and the decimal CRC-32 of the table name, so the same table
// always gets the same name. The pointer stays valid until the next call.
const char* NvTimeSeriesRowSetBase::GetDateIndexName() {
  if (!IsOpen()) return nullptr;
  indexName_ = DateColumn() + "_" + std::to_string(Crc32String(name_.c_str()));
  return indexName_.c_str();
}

// Being unique, the index makes the server refuse any later row with a date already present.
int NvTimeSeriesRowSetBase::CreateDateIndex() {
  const char* index = GetDateIndexName();
  if (!index) return 0;
  return connection_->ExecuteSQL("CREATE UNIQUE INDEX " + QuoteName(index) + " ON " + QuotedTable() + " (" +
                                 QuoteName(DateColumn()) + ")")
             ? 1
             : 0;
}

void NvTimeSeriesRowSetBase::DeleteAll() { DeleteRange(-kAll, kAll); }

// Errors are swallowed, but the caches are dropped so the next read shows what the server holds.
void NvTimeSeriesRowSetBase::DeleteRange(double from, double to) {
  const auto range = NvRangeOf(from, to);
  if (!IsOpen() || !range) return;
  try {
    DeleteRangeRows(*range);
  } catch (const DbError&) {
    Invalidate();
  }
}

// Example: with rows dated 10 to 20, a range from 5 to 30 and no calendar limit, neither bound is
// added and the statement deletes with "WHERE 1=1". Database errors propagate to the caller.
void NvTimeSeriesRowSetBase::DeleteRangeRows(const NvDateRange& range) {
  if (NumRecordsInRange(range.from, range.to) == 0) return;
  // A bound beyond the table's rows stays out of the statement (a server may not take a date that far),
  // unless rows dated outside the calendar are to be kept out of it.
  const std::string date = QuoteName(DateColumn());
  std::string sql = "DELETE FROM " + QuotedTable() + " WHERE 1=1";
  std::vector<odbc::Value> params;
  if (shownRows_ || range.from > FirstDate()) {
    sql += " AND " + date + ">=?";
    params.push_back(DateValue{range.First()});
  }
  if (shownRows_ || range.to < LastDate()) {
    sql += " AND " + date + "<=?";
    params.push_back(DateValue{range.Last()});
  }
  records_->Execute(sql, params);
  Invalidate();
}

// Yields the range's first row and count, refusing a count larger than the range holds. With dates
// 1, 2, 3, 4 and range 2 to 3, count 2 gives start 1; count 3 gives nullopt.
std::optional<NvTimeSeriesRowSetBase::RowSpan> NvTimeSeriesRowSetBase::RowsFor(double from, double to, int count) {
  if (!NvRangeOf(from, to) || count < 0 || count > NumRecordsInRange(from, to)) return std::nullopt;
  return RowSpan{RangeStart(from), count};
}

// The block is column-major: listed name j fills block[j*rows .. j*rows+rows-1], where rows is the
// number of rows in the range. Example: 3 rows and "Date,A" put the dates in block[0..2] and A in
// block[3..5]. Slots at or past count are skipped, and reading stops early if the cursor cannot
// move.
int NvTimeSeriesRowSetBase::GetData(const char* columns, double from, double to, double* block, int count) {
  std::vector<std::string> names;
  if (!block || count < 0 || !NvRangeOf(from, to) || SplitList(columns, ",", names) == 0 || !IsOpen()) return 0;
  try {
    const int rows = NumRecordsInRange(from, to);
    const int start = RangeStart(from);
    // Field of each listed name; a name the table lacks reads as a missing value.
    std::vector<int> fields;
    for (std::size_t j = 0; j < names.size(); ++j) {
      int value = FindColumn(names[j].c_str());
      // "Date" maps to record field 0 only as the first name; a value column i maps to field i +
      // 1, and an unknown name maps to -1.
      fields.push_back(j == 0 && names[0] == "Date" ? 0 : value < 0 ? -1 : value + 1);
    }
    for (int i = 0; i < rows && records_->MoveTo(start + i); ++i) {
      for (std::size_t j = 0; j < names.size(); ++j) {
        const long p = i + long(rows) * long(j);
        if (p < count) block[p] = fields[j] < 0 ? NoDate() : records_->GetDouble(fields[j]);
      }
    }
    return 1;
  } catch (const DbError&) {
    return 0;
  }
}

int NvTimeSeriesRowSetBase::GetAllData(const char* columns, double* block, int count) {
  return GetData(columns, -kAll, kAll, block, count);
}

// Returns only the names actually created, so SetData can drop them after a failed write.
// CreateColumn ignores the position argument and reopens the set each time.
std::vector<std::string> NvTimeSeriesRowSetBase::CreateMissingColumns(const std::vector<std::string>& names) {
  std::vector<std::string> created;
  for (const auto& name : names)
    if (FindColumn(name.c_str()) < 0 && CreateColumn(NumColumns(), name.c_str()) == 1) created.push_back(name);
  return created;
}

// Name 0 is skipped. Column j's data starts at block + rows*j, names the table lacks are skipped,
// and the stored name takes the table's spelling rather than the caller's letter case.
void NvTimeSeriesRowSetBase::ListedValueColumns(const std::vector<std::string>& names, const double* block,
                                                std::size_t rows, std::vector<std::string>& valueNames,
                                                std::vector<const double*>& values) const {
  for (std::size_t j = 1; j < names.size(); ++j) {
    const int column = FindColumn(names[j].c_str());
    if (column < 0) continue;
    valueNames.push_back(columnNames_[std::size_t(column) + 1]);
    values.push_back(block + rows * j);
  }
}

// rows = count / names, and any remainder is ignored: count 7 with two names gives 3 rows and
// leaves the last value unused.
int NvTimeSeriesRowSetBase::SetData(const char* columns, double from, double to, const double* block, int count) {
  std::vector<std::string> names;
  const auto range = NvRangeOf(from, to);
  if (!block || count < 0 || !range || !ConnectionOpen() || SplitList(columns, ",", names) == 0) return 0;
  const std::size_t n = names.size();
  const std::size_t rows = std::size_t(count) / n;
  const auto created = CreateMissingColumns({names.begin() + 1, names.end()});
  if (!IsOpen()) return 0;
  std::vector<std::string> valueNames;
  std::vector<const double*> values;
  ListedValueColumns(names, block, rows, valueNames, values);
  try {
    // With dates listed first, the range's rows are deleted and the block's rows inserted in one
    // transaction. Otherwise the first min(range rows, block rows) rows of the range are updated
    // in date order, matched by their cached dates.
    if (names[0] == "Date") {
      // The block's rows replace the range's rows; rows dated outside the range are not written.
      std::vector<double> dates;
      std::vector<std::vector<double>> kept(values.size());
      for (std::size_t r = 0; r < rows; ++r) {
        if (!range->Contains(block[r])) continue;
        dates.push_back(block[r]);
        for (std::size_t j = 0; j < values.size(); ++j) kept[j].push_back(values[j][r]);
      }
      std::vector<const double*> columnsOut{dates.data()};
      for (const auto& column : kept) columnsOut.push_back(column.data());
      odbc::Transaction transaction(*connection_);
      DeleteRangeRows(*range);
      InsertRows(valueNames, columnsOut, dates.size());
      transaction.Commit();
    } else {
      const int start = RangeStart(from);
      const std::size_t updated = std::min(std::size_t(NumRecordsInRange(from, to)), rows);
      const std::vector<double> dates(Dates().begin() + start, Dates().begin() + start + updated);
      UpdateRows(valueNames, dates.data(), values, updated);
    }
  } catch (const DbError&) {
    // A failed write leaves the table as it was: the columns made for it go too.
    Invalidate();
    // The columns this call created are dropped again so the table keeps its old shape.
    for (const auto& name : created) DeleteColumnByName(name.c_str());
    return 0;
  }
  return 1;
}

int NvTimeSeriesRowSetBase::SetAllData(const char* columns, const double* block, int count) {
  return SetData(columns, -kAll, kAll, block, count);
}

// Copies the first count dates of the range.
int NvTimeSeriesRowSetBase::GetDates(double from, double to, double* dates, int count) {
  if (!dates || !IsOpen()) return 0;
  try {
    const auto rows = RowsFor(from, to, count);
    if (!rows) return 0;
    std::copy_n(Dates().begin() + rows->start, rows->count, dates);
    return 1;
  } catch (const DbError&) {
    return 0;
  }
}

int NvTimeSeriesRowSetBase::GetAllDates(double* dates, int count) { return GetDates(-kAll, kAll, dates, count); }

// The range's old rows, values included, are deleted and the new dates are inserted with no
// values.
int NvTimeSeriesRowSetBase::SetDates(double from, double to, const double* dates, int count) {
  const auto range = NvRangeOf(from, to);
  if (!dates || count < 0 || !range || !IsOpen()) return 0;
  // Nothing is written outside the range: a date it cannot hold refuses the call before any delete.
  if (!std::all_of(dates, dates + count, [&](double date) { return range->Contains(date); })) return 0;
  try {
    odbc::Transaction transaction(*connection_);
    DeleteRangeRows(*range);
    InsertRows({}, {dates}, std::size_t(count));
    transaction.Commit();
    return 1;
  } catch (const DbError&) {
    Invalidate();
    return 0;
  }
}

int NvTimeSeriesRowSetBase::SetAllDates(const double* dates, int count) { return SetDates(-kAll, kAll, dates, count); }

// Record field 0 is the date, so value column field sits at field + 1. A failed move returns 0,
// leaving the values already copied in place.
int NvTimeSeriesRowSetBase::GetColumn(const char* column, double from, double to, double* values, int count) {
  if (!column || !values || !IsOpen()) return 0;
  const int field = FindColumn(column);
  if (field < 0) return 0;
  try {
    const auto rows = RowsFor(from, to, count);
    if (!rows) return 0;
    for (int i = 0; i < rows->count; ++i) {
      if (!records_->MoveTo(rows->start + i)) return 0;
      values[i] = records_->GetDouble(field + 1);
    }
    return 1;
  } catch (const DbError&) {
    return 0;
  }
}

int NvTimeSeriesRowSetBase::GetAllColumn(const char* column, double* values, int count) {
  return GetColumn(column, -kAll, kAll, values, count);
}

// Rows are matched by their cached dates, and values[i] goes to the i-th row of the range.
int NvTimeSeriesRowSetBase::SetColumn(const char* column, double from, double to, const double* values, int count) {
  if (!column || !values || !IsOpen()) return 0;
  const int field = FindColumn(column);
  if (field < 0) return 0;
  try {
    const auto rows = RowsFor(from, to, count);
    if (!rows) return 0;
    const std::vector<double> dates(Dates().begin() + rows->start, Dates().begin() + rows->start + rows->count);
    UpdateRows({columnNames_[field + 1]}, dates.data(), {values}, dates.size());
    return 1;
  } catch (const DbError&) {
    Invalidate();
    return 0;
  }
}

int NvTimeSeriesRowSetBase::SetAllColumn(const char* column, const double* values, int count) {
  return SetColumn(column, -kAll, kAll, values, count);
}

// The position is ignored, and the new column is appended. On success the set is closed and
// reopened so the column list and caches reload; the result is Open's.
int NvTimeSeriesRowSetBase::CreateColumn(int, const char* name) {
  if (name_.empty() || !name || !*name || !ConnectionOpen() || !IsOpen()) return 0;
  // One column per name whatever its letter case: lookups ignore case, and the date column is never a value column.
  if (NvIsDateColumn(name) || strcasecmp(name, DateColumn().c_str()) == 0 || FindColumn(name) >= 0) return 0;
  try {
    odbc::CheckNewName(*connection_, name);
    connection_->Execute("ALTER TABLE " + QuotedTable() + " ADD " + QuoteName(name) + " FLOAT(25)");
  } catch (const DbError&) {
    return 0;
  }
  Close();
  return Open();
}

// A failed ALTER returns 0 without reopening; on success the set is reopened to reload the column
// list.
int NvTimeSeriesRowSetBase::DeleteColumnByName(const char* name) {
  if (name_.empty() || !name || !*name || !ConnectionOpen() || NvIsDateColumn(name)) return 0;
  if (IsOpen() && strcasecmp(name, DateColumn().c_str()) == 0) return 0;
  if (!connection_->ExecuteSQL("ALTER TABLE " + QuotedTable() + " DROP COLUMN " + QuoteName(name))) return 0;
  Close();
  return Open();
}

// The name is copied first because the pointer points into columnNames_, which Close clears.
int NvTimeSeriesRowSetBase::DeleteColumn(int index) {
  const char* name = GetColumnName(index);
  return name ? DeleteColumnByName(std::string(name).c_str()) : 0;
}

// Loads the dates if needed; when the calendar limit is on, only the shown rows are counted.
int NvTimeSeriesRowSetBase::NumRecords() {
  if (!ConnectionOpen() || !IsOpen()) return 0;
  try {
    return int(Dates().size());
  } catch (const DbError&) {
    return 0;
  }
}

double NvTimeSeriesRowSetBase::FirstDate() { return NumRecords() > 0 ? Dates().front() : NoDate(); }

double NvTimeSeriesRowSetBase::LastDate() { return NumRecords() > 0 ? Dates().back() : NoDate(); }

// Gives the index of the first date >= x, or NumRecords when every date is earlier. With dates 1,
// 3, 5, RangeStart(2) is 1.
int NvTimeSeriesRowSetBase::RangeStart(double x) {
  if (NumRecords() == 0) return 0;
  const auto& dates = Dates();
  return int(std::lower_bound(dates.begin(), dates.end(), x) - dates.begin());
}

// Gives the index of the last date <= x, or -1 when every date is later. With dates 1, 3, 5,
// RangeEnd(4) is 1, so NumRecordsInRange(2, 4) is 1.
int NvTimeSeriesRowSetBase::RangeEnd(double x) {
  if (NumRecords() == 0) return -1;
  const auto& dates = Dates();
  return int(std::upper_bound(dates.begin(), dates.end(), x) - dates.begin()) - 1;
}

int NvTimeSeriesRowSetBase::NumRecordsInRange(double from, double to) {
  if (!NvRangeOf(from, to) || NumRecords() == 0) return 0;
  return std::max(RangeEnd(to) - RangeStart(from) + 1, 0);
}

// Matches only an exact stored date; any other date gives -1.
int NvTimeSeriesRowSetBase::FindRecord(double date) {
  const int row = RangeStart(date);
  return row < NumRecords() && Dates()[std::size_t(row)] == date ? row : -1;
}

double NvTimeSeriesRowSetBase::GetRecordDate(int index) {
  if (!IsOpen() || index < 0 || index >= NumRecords()) return NoDate();
  return Dates()[std::size_t(index)];
}

// Copies at most NumColumns values; value i is read from record field i + 1.
int NvTimeSeriesRowSetBase::GetRecord(int index, double* values, int count) {
  if (!values || !IsOpen() || index < 0 || index >= NumRecords() || count < 0) return 0;
  try {
    if (!records_->MoveTo(index)) return 0;
    const int n = std::min(count, NumColumns());
    for (int i = 0; i < n; ++i) values[i] = records_->GetDouble(i + 1);
    return 1;
  } catch (const DbError&) {
    return 0;
  }
}

int NvTimeSeriesRowSetBase::GetRecordByDate(double date, double* values, int count) {
  return GetRecord(FindRecord(date), values, count);
}

int NvTimeSeriesRowSetBase::SetRecord(int index, const double* values, int count) {
  return SetRecordByDate(GetRecordDate(index), values, count);
}

// Updates the first n value columns of the one row with that date. Each column pointer is values +
// i, valid for exactly one row.
int NvTimeSeriesRowSetBase::SetRecordByDate(double date, const double* values, int count) {
  if (!values || !ConnectionOpen() || !IsOpen() || count <= 0 || FindRecord(date) < 0) return 0;
  try {
    const int n = std::min(count, NumColumns());
    std::vector<std::string> names(columnNames_.begin() + 1, columnNames_.begin() + 1 + n);
    std::vector<const double*> columns;
    for (int i = 0; i < n; ++i) columns.push_back(values + i);
    UpdateRows(names, &date, columns, 1);
    return 1;
  } catch (const DbError&) {
    Invalidate();
    return 0;
  }
}

// The cache is patched rather than reloaded, using the date after the timestamp round trip.
// lower_bound keeps the dates ascending.
int NvTimeSeriesRowSetBase::CreateRecord(double date) {
  if (!IsOpen() || !ConnectionOpen() || !IsValidDate(date)) return 0;
  try {
    records_->Execute("INSERT INTO " + QuotedTable() + " (" + QuoteName(DateColumn()) + ") VALUES (?)",
                      {DateValue{date}});
  } catch (const DbError&) {
    return 0;
  }
  // The cached dates take the new one as the server stores it (to the second).
  if (dates_) {
    const double stored = odbc::ToDate(*odbc::ToTimestamp(date));
    dates_->insert(std::lower_bound(dates_->begin(), dates_->end(), stored), stored);
  }
  ValuesChanged();
  return 1;
}

int NvTimeSeriesRowSetBase::DeleteRecord(int index) {
  if (!IsOpen() || index < 0 || index >= NumRecords()) return 0;
  return DeleteRecordByDate(Dates()[std::size_t(index)]);
}

// Execute returns the affected row count. Every cached copy of the stored date is erased, and the
// result is 0 when no row matched.
int NvTimeSeriesRowSetBase::DeleteRecordByDate(double date) {
  if (!IsOpen() || !ConnectionOpen() || !IsValidDate(date)) return 0;
  long deleted = 0;
  try {
    deleted = records_->Execute("DELETE FROM " + QuotedTable() + " WHERE " + QuoteName(DateColumn()) + "=?",
                                {DateValue{date}});
  } catch (const DbError&) {
    return 0;
  }
  if (dates_ && deleted > 0) {
    const auto stored = std::equal_range(dates_->begin(), dates_->end(), odbc::ToDate(*odbc::ToTimestamp(date)));
    dates_->erase(stored.first, stored.second);
  }
  ValuesChanged();
  return deleted > 0 ? 1 : 0;
}

// Record field 0 of the cursor's current row.
double NvTimeSeriesRowSetBase::GetCurrentDate() {
  if (!IsOpen()) return NoDate();
  try {
    return records_->GetDouble(0);
  } catch (const DbError&) {
    return NoDate();
  }
}

// Excludes the date column; 0 while closed.
int NvTimeSeriesRowSetBase::NumColumns() const { return IsOpen() ? int(columnNames_.size()) - 1 : 0; }

const char* NvTimeSeriesRowSetBase::GetColumnName(int index) const {
  return index >= 0 && index < NumColumns() ? columnNames_[std::size_t(index) + 1].c_str() : nullptr;
}

// Matches case-insensitively and returns the value-column index, counting from 0 after the date
// column.
int NvTimeSeriesRowSetBase::FindColumn(const char* name) const {
  if (!name) return -1;
  for (int i = 0; i < NumColumns(); ++i)
    if (strcasecmp(columnNames_[std::size_t(i) + 1].c_str(), name) == 0) return i;
  return -1;
}

// Each pointer in columns holds rows doubles, and kinds[c] decides whether column c binds as a
// date or as a number.
void NvTimeSeriesRowSetBase::ExecuteRows(const std::string& sql, const std::vector<odbc::Kind>& kinds,
                                         const std::vector<const double*>& columns, std::size_t rows) {
  // One statement per row, all in one transaction: a failing row leaves the table as it was.
  odbc::Transaction transaction(*connection_);
  odbc::Statement statement(*connection_);
  for (std::size_t r = 0; r < rows; ++r) {
    std::vector<odbc::Value> params;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      if (kinds[c] == odbc::Kind::Date)
        params.push_back(DateValue{columns[c][r]});
      else
        params.push_back(columns[c][r]);
    }
    statement.Execute(sql, params);
  }
  transaction.Commit();
}

// The date column always comes first, so columns[0] must hold the dates, followed by one pointer
// per name in valueColumns. Two value names give three columns and three markers.
void NvTimeSeriesRowSetBase::InsertRows(const std::vector<std::string>& valueColumns,
                                        const std::vector<const double*>& columns, std::size_t rows) {
  std::string names = QuoteName(DateColumn()), marks = "?";
  std::vector<odbc::Kind> kinds{odbc::Kind::Date};
  for (const auto& name : valueColumns) {
    names += "," + QuoteName(name);
    marks += ",?";
    kinds.push_back(odbc::Kind::Double);
  }
  // With no rows the statement is skipped, but the caches are still dropped.
  if (rows > 0)
    ExecuteRows("INSERT INTO " + QuotedTable() + " (" + names + ") VALUES (" + marks + ")", kinds, columns, rows);
  Invalidate();
}

// Parameters follow the statement's order: the SET values first, then the date in WHERE, so the
// dates go last in both params and kinds. No columns or no rows means nothing runs and the caches
// stay.
void NvTimeSeriesRowSetBase::UpdateRows(const std::vector<std::string>& valueColumns, const double* dates,
                                        const std::vector<const double*>& columns, std::size_t rows) {
  if (valueColumns.empty() || rows == 0) return;
  std::string sets;
  std::vector<odbc::Kind> kinds;
  for (const auto& name : valueColumns) {
    sets += (sets.empty() ? "" : ", ") + QuoteName(name) + "=?";
    kinds.push_back(odbc::Kind::Double);
  }
  kinds.push_back(odbc::Kind::Date);
  std::vector<const double*> params = columns;
  params.push_back(dates);
  ExecuteRows("UPDATE " + QuotedTable() + " SET " + sets + " WHERE " + QuoteName(DateColumn()) + "=?", kinds, params,
              rows);
  ValuesChanged();  // the dates stay as they were
}
