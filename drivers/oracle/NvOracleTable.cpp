#include "drivers/oracle/NvOracleTable.h"

#include "common/Crc32.h"
#include "drivers/framework/core/NvDateRange.h"
#include "drivers/oracle/NvOracleDB.h"
#include "drivers/oracle/OracleLog.h"

#include <algorithm>

using odbc::DateValue;

OraSession* NvOracleTable::Session() const { return database_ ? database_->Session() : nullptr; }

template <class R, class Work>
R NvOracleTable::WithSession(R failure, Work&& work) {
  OraSession* session = Session();
  if (!session) return failure;
  return OraLogged(failure, [&] { return work(*session); });
}

std::string NvOracleTable::RangeStatement(const char* text, double from, double to) const {
  return FillStatement(OpenRange(text, NvIsOpenStart(from), NvIsOpenEnd(to)).c_str(),
                       {{"{table}", name_}, {"{date}", DateColumn()}});
}

std::vector<OraValue> NvOracleTable::RangeValues(double from, double to) {
  std::vector<OraValue> values;
  if (!NvIsOpenStart(from)) values.emplace_back(DateValue{from});
  if (!NvIsOpenEnd(to)) values.emplace_back(DateValue{to});
  return values;
}

int NvOracleTable::LoadColumnNames() {
  columns_.clear();
  DropRows();
  return WithSession(0, [&](OraSession& s) {
    auto result = s.Query(FillStatement(s.Dialect().selectColumns, {{"{table}", name_}}));
    std::vector<std::string> names;
    for (int i = 0; i < result->NumColumns(); ++i) names.push_back(result->ColumnName(i));
    columns_ = std::move(names);
    return IsOpen() ? 1 : 0;
  });
}

int NvOracleTable::Open() { return IsOpen() ? 1 : LoadColumnNames(); }

void NvOracleTable::Close() {
  columns_.clear();
  DropRows();
  ForgetCounts();
}

void NvOracleTable::ForgetCounts() {
  count_ = 0;
  first_ = last_ = kUnknown;
}

int NvOracleTable::IsTimeSeriesTable() {
  return WithSession(0, [&](OraSession& s) {
    auto result = s.Query(FillStatement(s.Dialect().selectColumns, {{"{table}", name_}}));
    if (result->NumColumns() < 1 || result->Kind(0) != OraKind::Date) return 0;
    for (int i = 1; i < result->NumColumns(); ++i)
      if (result->Kind(i) != OraKind::Number) return 0;
    return 1;
  });
}

std::string NvOracleTable::GetDateIndexName() const {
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
  if (!rows_.empty()) return;
  auto result = s.Query(FillStatement(s.Dialect().selectAllByDate, {{"{table}", name_}, {"{date}", DateColumn()}}));
  std::vector<OraKind> kinds;
  std::vector<std::string> names;
  for (int i = 0; i < result->NumColumns(); ++i) {
    kinds.push_back(result->Kind(i));
    names.push_back(result->ColumnName(i));
  }
  if (kinds.empty()) throw OraError("table " + name_ + " has no columns");
  rows_ = result->FetchRemaining(kinds);
  columns_ = std::move(names);  // the columns as the rows hold them
  count_ = int(rows_[0].size());
  first_ = count_ ? rows_[0].front() : kUnknown;
  last_ = count_ ? rows_[0].back() : kUnknown;
}

double NvOracleTable::FirstDate() {
  if (first_ == kUnknown) first_ = GetRecordDate(0);
  return first_;
}

double NvOracleTable::LastDate() {
  if (last_ == kUnknown) last_ = GetRecordDate(NumRecords() - 1);
  return last_;
}

double NvOracleTable::GetRecordDate(int index) {
  if (!IsOpen() || index < 0) return kUnknown;
  return WithSession(kUnknown, [&](OraSession& s) {
    LoadRows(s);
    return index < int(rows_[0].size()) ? rows_[0][std::size_t(index)] : kUnknown;
  });
}

int NvOracleTable::NumColumns() {
  if (!IsOpen() && !LoadColumnNames()) return -1;
  return int(columns_.size()) - 1;
}

const char* NvOracleTable::ColumnName(int index) const {
  return index >= 0 && index + 1 < int(columns_.size()) ? columns_[std::size_t(index) + 1].c_str() : nullptr;
}

int NvOracleTable::IndexOfColumn(const std::string& name) const {
  for (std::size_t i = 1; i < columns_.size(); ++i)
    if (columns_[i] == name) return int(i) - 1;
  return -1;
}

int NvOracleTable::NumRecords() {
  if (!IsOpen() || count_ != 0) return count_;
  return WithSession(0, [&](OraSession& s) {
    auto result = s.Query(FillStatement(s.Dialect().countRows, {{"{table}", name_}}));
    count_ = result->IsEndOfData() ? 0 : int(result->AsDouble(0));
    return count_;
  });
}

int NvOracleTable::NumRecordsInRange(double from, double to) {
  if (!IsOpen() || Covers(from, to)) return NumRecords();
  return WithSession(0, [&](OraSession& s) {
    auto result = s.Query(RangeStatement(s.Dialect().countRange, from, to), RangeValues(from, to));
    return result->IsEndOfData() ? 0 : int(result->AsDouble(0));
  });
}

int NvOracleTable::ReadColumn(int column, double from, double to, double* out, int count) {
  const bool whole = Covers(from, to);
  return WithSession(0, [&](OraSession& s) {
    if (whole) {
      LoadRows(s);
      const std::vector<double>& values = rows_.at(std::size_t(column));
      std::copy_n(values.begin(), std::min<std::size_t>(values.size(), std::size_t(std::max(count, 0))), out);
      return 1;
    }
    auto result = s.Query(RangeStatement(s.Dialect().selectRange, from, to), RangeValues(from, to));
    std::vector<OraKind> kinds;
    for (int i = 0; i <= column && i < result->NumColumns(); ++i) kinds.push_back(result->Kind(i));
    const std::vector<double> values = result->FetchRemaining(kinds).at(std::size_t(column));
    std::copy_n(values.begin(), std::min<std::size_t>(values.size(), std::size_t(std::max(count, 0))), out);
    return 1;
  });
}

int NvOracleTable::GetDates(double from, double to, double* dates, int count) {
  return IsOpen() ? ReadColumn(0, from, to, dates, count) : 0;
}

int NvOracleTable::GetColumn(const char* column, double from, double to, double* values, int count) {
  const int index = column ? IndexOfColumn(column) : -1;
  return index < 0 ? 0 : ReadColumn(index + 1, from, to, values, count);
}

int NvOracleTable::SetDates(double from, double to, const double* dates, int count) {
  if (!IsOpen() || !dates || count < 0) return 0;
  const bool inside = !NvSetsAllDates(from, to, NumRecords() == 0, FirstDate(), LastDate());
  std::vector<double> kept;
  for (int i = 0; i < count; ++i)
    if (!inside || (dates[i] >= from && dates[i] <= to)) kept.push_back(dates[i]);
  const int done = WithSession(0, [&](OraSession& s) {
    const OracleDialect& d = s.Dialect();
    const std::vector<StatementMark> marks{{"{table}", name_}, {"{date}", DateColumn()}};
    return s.InTransaction([&] {
      if (inside)
        s.Execute(RangeStatement(d.deleteRange, from, to), RangeValues(from, to));
      else
        s.Execute(FillStatement(d.deleteAll, marks));
      s.ExecuteBatch(FillStatement(d.insertDate, marks), {OraKind::Date}, {kept.data()}, kept.size());
      return true;
    })
               ? 1
               : 0;
  });
  DropRows();
  ForgetCounts();
  return done;
}

int NvOracleTable::SetColumn(const char* column, double from, double to, const double* values, int count) {
  if (!column || !values || !HasColumn(column) || count <= 0) return 0;
  std::vector<double> dates(std::size_t(std::max(NumRecordsInRange(from, to), 0)));
  if (!GetDates(from, to, dates.data(), int(dates.size()))) return 0;
  dates.resize(std::min(dates.size(), std::size_t(count)));
  const int done = WithSession(0, [&](OraSession& s) {
    const std::string sql = FillStatement(
        s.Dialect().updateByDate, {{"{table}", name_}, {"{set}", SetClause({column})}, {"{date}", DateColumn()}});
    return s.InTransaction([&] {
      s.ExecuteBatch(sql, {OraKind::Number, OraKind::Date}, {values, dates.data()}, dates.size());
      return true;
    })
               ? 1
               : 0;
  });
  DropRows();
  return done;
}

int NvOracleTable::CreateColumn(int, const char* name) {
  if (!name) return 0;
  const int done = WithSession(0, [&](OraSession& s) {
    s.CheckNewName(name);
    s.Execute(FillStatement(s.Dialect().addValueColumn, {{"{table}", name_}, {"{column}", name}}));
    return 1;
  });
  return done && LoadColumnNames();
}

int NvOracleTable::DeleteColumnByName(const char* name) {
  if (!name) return 0;
  const int done = WithSession(0, [&](OraSession& s) {
    s.Execute(FillStatement(s.Dialect().dropColumn, {{"{table}", name_}, {"{column}", name}}));
    return 1;
  });
  return done && LoadColumnNames();
}

int NvOracleTable::GetRecordByDate(double date, double* values, int count) {
  if (!IsOpen() || !values) return 0;
  return WithSession(0, [&](OraSession& s) {
    const int n = std::min(count, int(columns_.size()) - 1);
    if (!rows_.empty()) {  // the rows are at hand
      const auto& dates = rows_[0];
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
  const int n = std::min(count, int(columns_.size()) - 1);
  if (!IsOpen() || !values || n <= 0) return 0;
  std::vector<OraValue> params(values, values + n);
  params.emplace_back(DateValue{date});
  const int done = WithSession(0, [&](OraSession& s) {
    const std::vector<std::string> names(columns_.begin() + 1, columns_.begin() + 1 + n);
    s.Execute(FillStatement(s.Dialect().updateByDate,
                            {{"{table}", name_}, {"{set}", SetClause(names)}, {"{date}", DateColumn()}}),
              params);
    return 1;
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
  if (first_ != kUnknown && date < first_) first_ = kUnknown;
  if (last_ != kUnknown && date > last_) last_ = kUnknown;
  if (count_ != 0) ++count_;
  return 1;
}

int NvOracleTable::DeleteRecordByDate(double date) {
  if (!IsOpen()) return 0;
  const long deleted = WithSession(-1L, [&](OraSession& s) {
    return s.Execute(FillStatement(s.Dialect().deleteDate, {{"{table}", name_}, {"{date}", DateColumn()}}),
                     {DateValue{date}});
  });
  if (deleted < 0) return 0;
  if (deleted > 0) {
    DropRows();
    if (first_ != kUnknown && date <= first_) first_ = kUnknown;
    if (last_ != kUnknown && date >= last_) last_ = kUnknown;
    if (count_ != 0) count_ -= int(deleted);
  }
  return 1;
}
