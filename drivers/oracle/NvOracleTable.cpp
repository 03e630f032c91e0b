/*
 * Reads and writes one series table: a date column followed by number columns. columns_ holds the
 * date column name first and then the value columns. rows_ caches the whole calendar range column
 * by column, with rows_[0] holding the dates. count_, first_ and last_ cache the size and the date
 * ends, where 0 or kUnknown means unknown. Every database call goes through WithSession and so
 * needs the owning database to be logged on. Writes drop rows_ and either forget the cached counts
 * or adjust them.
 */
#include "drivers/oracle/NvOracleTable.h"

#include "common/Crc32.h"
#include "drivers/framework/core/NvDateColumn.h"
#include "drivers/framework/odbc/NvRangeCondition.h"
#include "drivers/oracle/NvOracleDB.h"
#include "drivers/oracle/OracleLog.h"

#include <strings.h>

#include <algorithm>

using odbc::DateValue;

namespace {

// A series table: dates in its first column, numbers in every other.
bool IsSeriesShape(const OraResultSet& result) {
  // The table needs at least one column, the first must be a date, and every other column a
  // number. A table of dates alone qualifies.
  if (result.NumColumns() < 1 || result.Kind(0) != OraKind::Date) return false;
  for (int i = 1; i < result.NumColumns(); ++i)
    if (result.Kind(i) != OraKind::Number) return false;
  return true;
}

}  // namespace

// Null when no database is bound or while that database is logged off.
OraSession* NvOracleTable::Session() const { return database_ ? database_->Session() : nullptr; }

template <class R, class Work>
R NvOracleTable::WithSession(R failure, Work&& work) {
  OraSession* session = Session();
  // Without a session the failure value comes back and no work runs.
  if (!session) return failure;
  return OraLogged(failure, [&] { return work(*session); });
}

std::string NvOracleTable::RangeStatement(const char* text) const {
  // Fills both the table and the date-column placeholders, for the range statements.
  return FillStatement(text, {{"{table}", name_}, {"{date}", DateColumn()}});
}

int NvOracleTable::LoadColumnNames() {
  // Column names and cached rows are cleared first, so a failed query leaves no stale names.
  columns_.clear();
  DropRows();
  return WithSession(0, [&](OraSession& s) {
    auto result = s.Query(FillStatement(s.Dialect().selectColumns, {{"{table}", name_}}));
    // A table listed from the comments table is examined here: numbers are never read as dates.
    if (!IsSeriesShape(*result)) return 0;
    std::vector<std::string> names;
    for (int i = 0; i < result->NumColumns(); ++i) names.push_back(result->ColumnName(i));
    columns_ = std::move(names);
    return 1;
  });
}

int NvOracleTable::Open() { return IsOpen() ? 1 : LoadColumnNames(); }

// skippedRowsLogged_ is reset, so the next opening logs its out-of-range count once again.
void NvOracleTable::Close() {
  columns_.clear();
  DropRows();
  ForgetCounts();
  skippedRowsLogged_ = false;
}

void NvOracleTable::ForgetCounts() {
  count_ = 0;
  first_ = last_ = kUnknown;
}

int NvOracleTable::IsTimeSeriesTable() {
  return WithSession(0, [&](OraSession& s) {
    // Queries the shape directly and leaves columns_ and the caches untouched, so it works on a
    // table that is not open.
    return IsSeriesShape(*s.Query(FillStatement(s.Dialect().selectColumns, {{"{table}", name_}}))) ? 1 : 0;
  });
}

std::string NvOracleTable::GetDateIndexName() const {
  // The name is the date column, an underscore, and the CRC-32 of the table name in decimal. While
  // the table is closed it is empty, and CreateDateIndex then refuses.
  return IsOpen() ? DateColumn() + "_" + std::to_string(Crc32String(name_.c_str())) : "";
}

int NvOracleTable::CreateDateIndex() {
  const std::string index = GetDateIndexName();
  if (index.empty()) return 0;
  return WithSession(0, [&](OraSession& s) {
    s.Execute(
        FillStatement(s.Dialect().createDateIndex, {{"{index}", index}, {"{table}", name_}, {"{date}", DateColumn()}}));
    return 1;
  });
}

void NvOracleTable::LoadRows(OraSession& s) {
  // The rows are fetched at most once until something drops them.
  if (!rows_.empty()) return;
  if (!skippedRowsLogged_) {
    auto outside = s.Query(RangeStatement(s.Dialect().countOutside), NvRangeValues(kNvCalendar));
    // An empty count result counts as no skipped rows.
    const double skipped = outside->IsEndOfData() ? 0 : outside->AsDouble(0);
    if (skipped > 0)
      WriteDriverLog("table " + name_ + ": " + std::to_string(static_cast<long long>(skipped)) +
                     " rows dated outside the years 100 to 9999, or not at all, are skipped");
    skippedRowsLogged_ = true;
  }
  auto result = s.Query(RangeStatement(s.Dialect().selectRange), NvRangeValues(kNvCalendar));
  std::vector<OraKind> kinds;
  std::vector<std::string> names;
  for (int i = 0; i < result->NumColumns(); ++i) {
    kinds.push_back(result->Kind(i));
    names.push_back(result->ColumnName(i));
  }
  // Throws rather than leave rows_ without a date column, because rows_[0] is read below.
  if (kinds.empty()) throw OraError("table " + name_ + " has no columns");
  rows_ = result->FetchRemaining(kinds);
  // The names are replaced with the fetched ones so column indexes match rows_.
  columns_ = std::move(names);  // the columns as the rows hold them
  // count_ comes from the date column. When it is zero, first_ and last_ stay unknown.
  count_ = int(rows_[0].size());
  first_ = count_ ? rows_[0].front() : kUnknown;
  last_ = count_ ? rows_[0].back() : kUnknown;
}

double NvOracleTable::FirstDate() {
  // On a cache miss the rows are loaded and their first date is taken.
  if (first_ == kUnknown) first_ = GetRecordDate(0);
  return first_;
}

double NvOracleTable::LastDate() {
  // For an empty table the index is -1, and GetRecordDate gives kUnknown.
  if (last_ == kUnknown) last_ = GetRecordDate(NumRecords() - 1);
  return last_;
}

double NvOracleTable::GetRecordDate(int index) {
  if (!IsOpen() || index < 0) return kUnknown;
  return WithSession(kUnknown, [&](OraSession& s) {
    LoadRows(s);
    // An index past the loaded dates gives kUnknown.
    return index < int(rows_[0].size()) ? rows_[0][std::size_t(index)] : kUnknown;
  });
}

int NvOracleTable::NumColumns() {
  // The count leaves out the date column: {"Date", "A", "B"} gives 2. A table that cannot be
  // opened gives -1.
  if (!IsOpen() && !LoadColumnNames()) return -1;
  return int(columns_.size()) - 1;
}

const char* NvOracleTable::ColumnName(int index) const {
  // Value-column index 0 maps to columns_[1], so "A" in the example above.
  return index >= 0 && index + 1 < int(columns_.size()) ? columns_[std::size_t(index) + 1].c_str() : nullptr;
}

int NvOracleTable::IndexOfColumn(const std::string& name) const {
  // The search starts at 1, so the date column's name is never found as a value column.
  for (std::size_t i = 1; i < columns_.size(); ++i)
    if (columns_[i] == name) return int(i) - 1;
  return -1;
}

int NvOracleTable::NumRecords() {
  // A count of 0 is treated as unknown, so an empty table queries again on each call. A closed
  // table returns its count as it stands.
  if (!IsOpen() || count_ != 0) return count_;
  return WithSession(0, [&](OraSession& s) {
    auto result = s.Query(RangeStatement(s.Dialect().countRange), NvRangeValues(kNvCalendar));
    count_ = result->IsEndOfData() ? 0 : int(result->AsDouble(0));
    return count_;
  });
}

int NvOracleTable::NumRecordsInRange(double from, double to) {
  const auto range = NvRangeOf(from, to);
  // A range NvRangeOf cannot form gives 0.
  if (!range) return 0;
  // A range that covers the whole calendar uses the cached count.
  if (!IsOpen() || Covers(*range)) return NumRecords();
  if (!range->HoldsDates()) return 0;
  return WithSession(0, [&](OraSession& s) {
    auto result = s.Query(RangeStatement(s.Dialect().countRange), NvRangeValues(*range));
    return result->IsEndOfData() ? 0 : int(result->AsDouble(0));
  });
}

std::vector<double> NvOracleTable::RangeColumn(OraSession& s, int column, const NvDateRange& range) {
  // A covering range reads from the cached rows, loading them all if needed. Any other range
  // queries only its own rows.
  if (Covers(range)) {
    LoadRows(s);
    return rows_.at(std::size_t(column));
  }
  if (!range.HoldsDates()) return {};
  auto result = s.Query(RangeStatement(s.Dialect().selectRange), NvRangeValues(range));
  std::vector<OraKind> kinds;
  // Kinds are collected only up to the wanted column, so the fetch stops there.
  for (int i = 0; i <= column && i < result->NumColumns(); ++i) kinds.push_back(result->Kind(i));
  return result->FetchRemaining(kinds).at(std::size_t(column));
}

int NvOracleTable::ReadColumn(int column, double from, double to, double* out, int count) {
  const auto range = NvRangeOf(from, to);
  if (!IsOpen() || !range || count < 0) return 0;
  return WithSession(0, [&](OraSession& s) {
    const std::vector<double> values = RangeColumn(s, column, *range);
    // Asking for more values than the range holds gives 0 and copies nothing. Asking for fewer
    // copies only the first count values.
    if (std::size_t(count) > values.size()) return 0;
    std::copy_n(values.begin(), count, out);
    return 1;
  });
}

int NvOracleTable::GetDates(double from, double to, double* dates, int count) {
  return ReadColumn(0, from, to, dates, count);
}

int NvOracleTable::GetColumn(const char* column, double from, double to, double* values, int count) {
  const int index = column ? IndexOfColumn(column) : -1;
  // Value columns sit one after the date column in the rows, so the found index is shifted by one.
  return index < 0 ? 0 : ReadColumn(index + 1, from, to, values, count);
}

int NvOracleTable::SetDates(double from, double to, const double* dates, int count) {
  const auto range = NvRangeOf(from, to);
  if (!IsOpen() || !dates || count < 0 || !range) return 0;
  // Nothing is written outside the range: a date it cannot hold refuses the call before any delete.
  if (!std::all_of(dates, dates + count, [&](double date) { return range->Contains(date); })) return 0;
  const int done = WithSession(0, [&](OraSession& s) {
    const OracleDialect& d = s.Dialect();
    return s.InTransaction([&] {
      // The delete and the insert run in one transaction. A range that holds no dates skips the
      // delete.
      if (range->HoldsDates()) s.Execute(RangeStatement(d.deleteRange), NvRangeValues(*range));
      s.ExecuteBatch(RangeStatement(d.insertDate), {OraKind::Date}, {dates}, std::size_t(count));
      return true;
    })
               ? 1
               : 0;
  });
  // The caches are dropped whether or not the write succeeded.
  DropRows();
  ForgetCounts();
  return done;
}

int NvOracleTable::SetColumn(const char* column, double from, double to, const double* values, int count) {
  const auto range = NvRangeOf(from, to);
  if (!column || !values || !HasColumn(column) || count < 0 || !range) return 0;
  const int done = WithSession(0, [&](OraSession& s) {
    // Values are paired with the range's dates by position: values[i] updates the row dated
    // dates[i].
    const std::vector<double> dates = RangeColumn(s, 0, *range);
    // Asking for more values than the range has rows gives 0 before anything is written.
    if (std::size_t(count) > dates.size()) return 0;
    const std::string sql = FillStatement(
        s.Dialect().updateByDate, {{"{table}", name_}, {"{set}", SetClause({column})}, {"{date}", DateColumn()}});
    return s.InTransaction([&] {
      s.ExecuteBatch(sql, {OraKind::Number, OraKind::Date}, {values, dates.data()}, std::size_t(count));
      return true;
    })
               ? 1
               : 0;
  });
  DropRows();
  return done;
}

int NvOracleTable::CreateColumn(int, const char* name) {
  // The first argument is not used. Date-column names are refused, including this table's own date
  // column in any letter case.
  if (!name || !IsOpen() || NvIsDateColumn(name) || strcasecmp(name, DateColumn().c_str()) == 0) return 0;
  // One column per name whatever its letter case: servers that ignore it would take them for one.
  for (std::size_t i = 1; i < columns_.size(); ++i)
    if (strcasecmp(name, columns_[i].c_str()) == 0) return 0;
  const int done = WithSession(0, [&](OraSession& s) {
    s.CheckNewName(name);
    s.Execute(FillStatement(s.Dialect().addValueColumn, {{"{table}", name_}, {"{column}", name}}));
    return 1;
  });
  // Reloading the names makes the new column visible. A failed reload makes the call return 0.
  return done && LoadColumnNames();
}

int NvOracleTable::DeleteColumnByName(const char* name) {
  // The table's own date column can be checked only while it is open, because its name is known
  // only then.
  if (!name || NvIsDateColumn(name) || (IsOpen() && strcasecmp(name, DateColumn().c_str()) == 0)) return 0;
  const int done = WithSession(0, [&](OraSession& s) {
    s.Execute(FillStatement(s.Dialect().dropColumn, {{"{table}", name_}, {"{column}", name}}));
    return 1;
  });
  return done && LoadColumnNames();
}

int NvOracleTable::GetRecordByDate(double date, double* values, int count) {
  if (!IsOpen() || !values || count < 0) return 0;
  return WithSession(0, [&](OraSession& s) {
    // Reads at most one value per value column, whatever count the caller passes.
    const int n = std::min(count, int(columns_.size()) - 1);
    if (!rows_.empty()) {  // the rows are at hand
      const auto& dates = rows_[0];
      // Searches the cached dates and needs an exact match. A date between two stored dates gives
      // 0.
      const auto at = std::lower_bound(dates.begin(), dates.end(), date);
      if (at == dates.end() || *at != date) return 0;
      for (int c = 0; c < n; ++c) values[c] = rows_[std::size_t(c) + 1][std::size_t(at - dates.begin())];
      return 1;
    }
    auto result = s.Query(FillStatement(s.Dialect().selectByDate, {{"{table}", name_}, {"{date}", DateColumn()}}),
                          {DateValue{date}});
    if (result->IsEndOfData()) return 0;
    for (int c = 0; c < n && c + 1 < result->NumColumns(); ++c) values[c] = result->AsDouble(c + 1);
    return 1;
  });
}

int NvOracleTable::SetRecordByDate(double date, const double* values, int count) {
  // A closed table has no columns, so n = min(count, -1) is negative and the call returns 0.
  const int n = std::min(count, int(columns_.size()) - 1);
  if (!IsOpen() || !values || n <= 0) return 0;
  // The values come first and the date last, matching the SET placeholders and then the date
  // condition.
  std::vector<OraValue> params(values, values + n);
  params.emplace_back(DateValue{date});
  const int done = WithSession(0, [&](OraSession& s) {
    const std::vector<std::string> names(columns_.begin() + 1, columns_.begin() + 1 + n);
    // An update that changes no row, because no record has that date, gives 0.
    return s.Execute(FillStatement(s.Dialect().updateByDate,
                                   {{"{table}", name_}, {"{set}", SetClause(names)}, {"{date}", DateColumn()}}),
                     params) > 0
               ? 1
               : 0;
  });
  DropRows();
  return done;
}

int NvOracleTable::CreateRecord(double date) {
  if (!IsOpen()) return 0;
  const int done = WithSession(0, [&](OraSession& s) {
    s.Execute(FillStatement(s.Dialect().insertDate, {{"{table}", name_}, {"{date}", DateColumn()}}), {DateValue{date}});
    return 1;
  });
  if (!done) return 0;
  DropRows();
  // Only a cached end that the new date moves past is forgotten. The count grows only when it was
  // known.
  if (first_ != kUnknown && date < first_) first_ = kUnknown;
  if (last_ != kUnknown && date > last_) last_ = kUnknown;
  if (count_ != 0) ++count_;
  return 1;
}

int NvOracleTable::DeleteRecordByDate(double date) {
  if (!IsOpen()) return 0;
  // -1 marks a failed call, so deleting no rows still returns 1.
  const long deleted = WithSession(-1L, [&](OraSession& s) {
    return s.Execute(FillStatement(s.Dialect().deleteDate, {{"{table}", name_}, {"{date}", DateColumn()}}),
                     {DateValue{date}});
  });
  if (deleted < 0) return 0;
  if (deleted > 0) {
    DropRows();
    // Deleting the date that is a cached end itself also forgets that end.
    if (first_ != kUnknown && date <= first_) first_ = kUnknown;
    if (last_ != kUnknown && date >= last_) last_ = kUnknown;
    if (count_ != 0) count_ -= int(deleted);
  }
  return 1;
}
