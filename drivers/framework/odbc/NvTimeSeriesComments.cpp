/*
 * Stores series comments in one table. The key column RowName names each series, and every other
 * column, a VARCHAR of kCommentWidth, holds one comment. records_ supplies the field list with the
 * key treated as field 0, so comment i is field i+1. Writes go through records_.Execute so its
 * cursor re-reads, and reads use short-lived statements with the series name bound. GetComments
 * and SetComments exchange a text table: its first row is "Series Name" followed by comment names,
 * and each other row is one series.
 */
#include "drivers/framework/odbc/NvTimeSeriesComments.h"

#include "drivers/framework/util/StringUtil.h"
#include "platform/odbc/OdbcCatalog.h"

#include <strings.h>

#include <cstring>
#include <map>

using odbc::DbError;
using odbc::QuoteName;

namespace {
const std::string kRowName = "RowName";
}  // namespace

// Compared without regard to case. SetCommentText and SetComments refuse these names as comments.
bool NvTimeSeriesComments::IsReservedComment(const std::string& name) {
  return strcasecmp(name.c_str(), kRowName.c_str()) == 0 || strcasecmp(name.c_str(), "File") == 0;
}

// The new table has only the key column; comments are added later as columns by AddComment.
int NvTimeSeriesComments::Create(const char* table) {
  if (!table || !*table) return 0;
  return connection_.ExecuteSQL("CREATE TABLE " + QuoteName(table) + " (" + QuoteName(kRowName) + " VARCHAR(" +
                                std::to_string(kCommentWidth) + ") NOT NULL PRIMARY KEY)")
             ? 1
             : 0;
}

int NvTimeSeriesComments::Drop() {
  const std::string table = name_;
  Close();
  // With no name opened so far, nothing is dropped and the result is 0.
  return !table.empty() && connection_.ExecuteSQL("DROP TABLE " + QuoteName(table)) ? 1 : 0;
}

// Refuses when already open, when the name is null, or when the connection is closed. name_
// changes only on success, and a catalog error leaves the record set closed.
int NvTimeSeriesComments::Open(const char* table) {
  if (IsOpen() || !table || !connection_.IsOpen()) return 0;
  try {
    if (!records_.Open(table)) return 0;
  } catch (const DbError&) {
    records_.Close();
    return 0;
  }
  name_ = table;
  return 1;
}

int NvTimeSeriesComments::Close() {
  records_.Close();
  return 1;
}

// All fields but the key.
int NvTimeSeriesComments::NumComments() const { return IsOpen() ? records_.FieldCount() - 1 : 0; }

const char* NvTimeSeriesComments::GetCommentName(int i) const {
  return i >= 0 && i < NumComments() ? records_.Field(i + 1).name.c_str() : nullptr;
}

int NvTimeSeriesComments::FindComment(const char* name) const {
  if (!name || !IsOpen()) return -1;
  const int field = records_.FieldIndex(name);
  // A match on field 0, the key itself, is no comment and gives -1.
  return field >= 1 ? field - 1 : -1;
}

int NvTimeSeriesComments::AddComment(const char* name, int width) {
  if (!name || !*name || !IsOpen()) return 0;
  try {
    // CheckNewName runs before the ALTER; a DbError from either gives 0.
    odbc::CheckNewName(connection_, name);
    connection_.Execute("ALTER TABLE " + QuoteName(name_) + " ADD " + QuoteName(name) + " VARCHAR(" +
                        std::to_string(width) + ")");
  } catch (const DbError&) {
    return 0;
  }
  const std::string table = name_;
  // Reopening reloads the field list so that FindComment sees the new column. The result is that
  // of Open.
  Close();
  return Open(table.c_str());
}

int NvTimeSeriesComments::GetRowCount() {
  if (!IsOpen()) return 0;
  try {
    odbc::Statement statement(connection_);
    statement.Execute("SELECT COUNT(*) FROM " + QuoteName(name_));
    return statement.Next() ? int(statement.GetDouble(0)) : 0;
  } catch (const DbError&) {
    return 0;
  }
}

// Nothing to do when closed or the series is null, so the result is 1. The count check keeps a
// second row with the same key from being inserted.
int NvTimeSeriesComments::AddRow(const char* series) {
  if (!IsOpen() || !series) return 1;
  try {
    odbc::Statement statement(connection_);
    statement.Execute("SELECT COUNT(*) FROM " + QuoteName(name_) + " WHERE " + QuoteName(kRowName) + "=?",
                      {std::string(series)});
    if (statement.Next() && statement.GetDouble(0) > 0) return 1;
    records_.Execute("INSERT INTO " + QuoteName(name_) + " (" + QuoteName(kRowName) + ") VALUES (?)",
                     {std::string(series)});
    return 1;
  } catch (const DbError&) {
    return 0;
  }
}

int NvTimeSeriesComments::DeleteRow(const char* series) {
  // A series without a row also gives 1.
  if (!IsOpen() || !series) return 1;
  try {
    records_.Execute("DELETE FROM " + QuoteName(name_) + " WHERE " + QuoteName(kRowName) + "=?", {std::string(series)});
    return 1;
  } catch (const DbError&) {
    return 0;
  }
}

// Returns nullptr for an unknown comment or a series without a row. A NULL field reads as "". The
// pointer into text_ lasts until the next call.
const char* NvTimeSeriesComments::GetCommentText(const char* series, const char* comment) {
  if (!series || FindComment(comment) < 0) return nullptr;
  try {
    odbc::Statement statement(connection_);
    statement.Execute(
        "SELECT " + QuoteName(comment) + " FROM " + QuoteName(name_) + " WHERE " + QuoteName(kRowName) + "=?",
        {std::string(series)});
    if (!statement.Next()) return nullptr;
    text_ = statement.GetText(0).value_or("");
    return text_.c_str();
  } catch (const DbError&) {
    return nullptr;
  }
}

int NvTimeSeriesComments::SetCommentText(const char* series, const char* comment, const char* text) {
  // The key column names the row: a comment never renames its series.
  if (!series || !*series || !comment || !*comment || !IsOpen() || IsReservedComment(comment)) return 0;
  // A text longer than kCommentWidth is refused rather than cut.
  if (text && std::strlen(text) > std::size_t(kCommentWidth)) return 0;  // never cut a text short
  // A null text removes the comment: its field becomes NULL, as if it had never been set.
  if (FindComment(comment) < 0 && (!text || !AddComment(comment, kCommentWidth))) return text ? 0 : 1;
  try {
    const odbc::Value value = text ? odbc::Value(std::string(text)) : odbc::Value();
    // 1 only when the UPDATE changed a row, so a series never added by AddRow gives 0.
    return records_.Execute(
               "UPDATE " + QuoteName(name_) + " SET " + QuoteName(comment) + "=? WHERE " + QuoteName(kRowName) + "=?",
               {value, std::string(series)}) > 0
               ? 1
               : 0;
  } catch (const DbError&) {
    return 0;
  }
}

const std::vector<std::string>& NvTimeSeriesComments::RowNames() {
  rowNames_.clear();
  if (!IsOpen()) return rowNames_;
  try {
    odbc::Statement statement(connection_);
    statement.Execute("SELECT " + QuoteName(kRowName) + " FROM " + QuoteName(name_) + " ORDER BY " +
                      QuoteName(kRowName));
    // Key texts up to kCommentWidth, fetched in rowsets of 1000 and returned sorted. rowNames_ is
    // reused, so the reference lasts until the next call.
    rowNames_ = statement.FetchTexts(0, kCommentWidth, 1000);
  } catch (const DbError&) {
    rowNames_.clear();
  }
  return rowNames_;
}

// Fills the request table in one of two ways. With a null commentList, text is parsed as a whole
// table and used as it is when it has a header and at least one row. Otherwise it builds the
// header "Series Name" plus the comment list, one row per series, and the same comma-separated
// values in every row. For example, series "A,B", comments "Unit", text "kg" give [Series Name,
// Unit], [A, kg], [B, kg].
void NvTimeSeriesComments::BuildRequest(NvTextTable& table, const char* seriesList, const char* commentList,
                                        const char* text) {
  if (!commentList) table.Parse(text, '\n', ',');
  if (table.Rows() >= 2) return;
  std::vector<std::string> comments, series, values;
  SplitList(commentList, ",", comments);
  SplitList(seriesList, ",", series);
  // An empty list, or one whose first name is a single character, asks for every series.
  if (series.empty() || series[0].size() < 2) series = RowNames();
  // With no series the table keeps at most a header; callers treat that as nothing to do.
  if (series.empty()) return;
  SplitList(text, ",", values);
  table.Resize(series.size() + 1, comments.size() + 1);
  table.Cell(0, 0) = "Series Name";
  for (std::size_t j = 0; j < comments.size(); ++j) table.Cell(0, j + 1) = comments[j];
  for (std::size_t i = 0; i < series.size(); ++i) {
    table.Cell(i + 1, 0) = series[i];
    for (std::size_t j = 0; j < comments.size() && j < values.size(); ++j) table.Cell(i + 1, j + 1) = values[j];
  }
}

// The buffer is both the request, read only when commentList is null, and the output. Requested
// cells are filled from the table. The formatted table is copied back even when the store is
// closed or no comment is named, with result 0, so the request is echoed.
int NvTimeSeriesComments::GetComments(const char* seriesList, const char* commentList, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  // The request text in the output buffer is read no further than the buffer reaches.
  const std::string request(buffer, strnlen(buffer, std::size_t(size)));
  NvTextTable table;
  BuildRequest(table, seriesList, commentList, request.c_str());
  // With no series rows the buffer is left untouched.
  if (table.Rows() <= 1) return 0;
  int result = 0;
  if (table.Columns() > 1 && IsOpen()) {
    try {
      std::map<std::string, std::size_t> rowOf;
      for (std::size_t r = 1; r < table.Rows(); ++r) rowOf.emplace(table.Cell(r, 0), r);
      std::string select = QuoteName(kRowName);
      std::vector<int> fields;  // result column of each header comment, or -1 when the table lacks it
      for (std::size_t c = 1; c < table.Columns(); ++c) {
        // Unknown comments select NULL so that result column c still matches header column c;
        // fields holds c or -1.
        const bool known = FindComment(table.Cell(0, c).c_str()) >= 0;
        fields.push_back(known ? int(fields.size()) + 1 : -1);
        select += "," + (known ? QuoteName(table.Cell(0, c)) : std::string("NULL"));
      }
      odbc::Statement statement(connection_);
      statement.Execute("SELECT " + select + " FROM " + QuoteName(name_) + " ORDER BY " + QuoteName(kRowName));
      while (statement.Next()) {
        // Database rows not requested are skipped. For a series named twice, emplace kept the
        // first row only, so only that row is filled.
        auto row = rowOf.find(statement.GetText(0).value_or(""));
        if (row == rowOf.end()) continue;
        for (std::size_t c = 0; c < fields.size(); ++c)
          table.Cell(row->second, c + 1) = fields[c] < 0 ? " " : statement.GetText(fields[c]).value_or("");
      }
      result = 1;
    } catch (const DbError&) {
      result = 0;
    }
  }
  CopyBounded(buffer, table.Format('\n', ','), unsigned(size));
  return result;
}

// Applies a request table as UPDATEs in one transaction, committed only after every row succeeds.
// A reserved name anywhere in the header refuses the whole request.
int NvTimeSeriesComments::SetComments(const char* seriesList, const char* commentList, const char* text) {
  NvTextTable table;
  BuildRequest(table, seriesList, commentList, text);
  if (table.Rows() <= 1 || table.Columns() <= 1 || !IsOpen()) return 0;
  for (std::size_t c = 1; c < table.Columns(); ++c)
    if (IsReservedComment(table.Cell(0, c))) return 0;
  // Walks right to left, so RemoveColumn shifts only columns already visited; the loop stops when
  // c reaches 0.
  for (std::size_t c = table.Columns() - 1; c >= 1; --c) {
    const char* name = table.Cell(0, c).c_str();
    // A missing comment is added. If it still cannot be found afterwards, its column is dropped
    // from the request rather than failing it.
    if (FindComment(name) < 0) AddComment(name, kCommentWidth);
    if (FindComment(table.Cell(0, c).c_str()) < 0) table.RemoveColumn(c);
  }
  if (table.Columns() <= 1) return 0;
  std::string sets;
  for (std::size_t c = 1; c < table.Columns(); ++c) sets += (c > 1 ? ", " : "") + QuoteName(table.Cell(0, c)) + "=?";
  try {
    odbc::Transaction transaction(connection_);
    for (std::size_t r = 1; r < table.Rows(); ++r) {
      std::vector<odbc::Value> params;
      // Every cell is bound as text, so an empty cell stores "" rather than NULL. The series name
      // comes last, for the WHERE mark.
      for (std::size_t c = 1; c < table.Columns(); ++c) params.push_back(table.Cell(r, c));
      params.push_back(table.Cell(r, 0));
      // A row whose series has no database row changes nothing and does not fail the transaction.
      records_.Execute("UPDATE " + QuoteName(name_) + " SET " + sets + " WHERE " + QuoteName(kRowName) + "=?", params);
    }
    transaction.Commit();
    return 1;
  } catch (const DbError&) {
    return 0;
  }
}
