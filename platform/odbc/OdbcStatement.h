// One ODBC statement on a connection (our stand-in for CRecordset): bound parameters, forward or
// scrollable cursors, field reads by 0-based index, multi-row fetch and parameter arrays.
// Every failing call throws DbError.
//
// A run (Execute, ExecuteArray, Run) that meets a session the server ended takes up a new session of
// its connection and runs once more; a second failure, or a loss inside a transaction that did work
// already, throws as any other. A statement made on a lost session runs on the current one.
#pragma once

#include "platform/odbc/OdbcConnection.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace odbc {

// A timestamp parameter; +infinity binds NULL.
struct DateValue {
  double date;
};
// A parameter: NULL, a double (+infinity binds NULL), a text, a timestamp or an integer.
using Value = std::variant<std::monostate, double, std::string, DateValue, long long>;

// How a column of doubles travels: as a number, or as a timestamp converted from/to OLE dates.
enum class Kind { Double, Date };

enum class Cursor { ForwardOnly, Scrollable };

class Statement {
 public:
  explicit Statement(Connection& connection, Cursor cursor = Cursor::ForwardOnly);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Executes sql with one bound parameter per '?'; a result set stays open until CloseCursor.
  void Execute(const std::string& sql, const std::vector<Value>& params = {});
  // Executes sql once per row with column-wise parameter arrays (values[row] of each column), sent in
  // batches rather than row by row. Throws DbError when any row fails.
  void ExecuteArray(const std::string& sql, const std::vector<Kind>& kinds, const std::vector<const double*>& columns,
                    std::size_t rows);
  // Rows changed by the last INSERT, UPDATE or DELETE.
  long AffectedRows();
  void CloseCursor();

  int NumFields();
  std::string FieldName(int field);
  int FieldType(int field);

  // Cursor moves; each returns false when no row is there (the cursor is then before or after the ends).
  bool Next();
  bool First();
  bool Absolute(long row);  // 0-based row number
  bool Relative(long offset);

  // Field reads of the current row; NULL reads as +infinity (doubles and dates) or nothing (text).
  double GetDouble(int field);
  double GetDate(int field);
  std::optional<std::string> GetText(int field);

  // Reads the remaining rows of the first kinds.size() fields in multi-row fetches of rowsetSize rows:
  // result[field][row]. NULL cells read as +infinity.
  std::vector<std::vector<double>> FetchColumns(const std::vector<Kind>& kinds, std::size_t rowsetSize);
  // Reads the remaining rows of one text field (cut to width bytes) in multi-row fetches.
  std::vector<std::string> FetchTexts(int field, std::size_t width, std::size_t rowsetSize);

  // Runs an ODBC call on the statement's handle (a catalog function) as Execute runs its statement.
  void Run(const char* what, const std::function<SQLRETURN(SQLHSTMT)>& call);
  // True when the session the statement was made on is gone: its results went with it.
  bool Lost() const { return !*session_; }

 private:
  // Allocates the handle on the connection's current session.
  void Allocate();
  // Runs body; once more on a new session when the server ended the old one (see above).
  void Retrying(const std::function<void()>& body);
  void ExecuteOnce(const std::string& sql, const std::vector<Value>& params);
  void ExecuteArrayOnce(const std::string& sql, const std::vector<Kind>& kinds,
                        const std::vector<const double*>& columns, std::size_t rows);
  bool Scroll(SQLSMALLINT orientation, SQLLEN offset);
  void Check(SQLRETURN rc, const char* what) const { odbc::Check(rc, SQL_HANDLE_STMT, stmt_, what); }

  Connection& connection_;
  Cursor cursor_;
  std::shared_ptr<const bool> session_;
  SQLHSTMT stmt_ = nullptr;
};

}  // namespace odbc
