/*
 * Wraps one ODBC statement handle: it binds parameters and executes, moves a cursor, reads fields
 * of the current row, and moves whole columns through parameter arrays and multi-row fetches.
 * Execute, ExecuteArray and Run each send their work through Retrying. Retrying first reallocates
 * a handle whose session is gone, then runs the body again once on a fresh session when the
 * connection was lost. Each bind points the driver at buffers local to one call, so every such
 * call resets its bindings, array sizes and status pointers before it returns. Later single-row
 * calls then see a plain statement. Values cross the API as doubles, with +infinity standing for
 * SQL NULL in both directions.
 */
#include "platform/odbc/OdbcStatement.h"

#include "platform/odbc/OdbcTimestamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace odbc {
namespace {

// The NULL marker for numbers and dates read back, matching the +infinity that binds NULL on the
// way in.
constexpr double kMissing = std::numeric_limits<double>::infinity();
// Rows per batch of a parameter array: large enough to save round trips, small enough to bound memory.
constexpr std::size_t kParamBatch = 10000;

// Storage that stays put while the driver reads bound parameters.
struct ParamBuffer {
  // Only the member that matches the value's type is bound; the others stay unused.
  double number = 0;
  long long integer = 0;
  SQL_TIMESTAMP_STRUCT stamp{};
  // Length or NULL flag handed to the driver. It stays 0 for a present number or integer, holds
  // the byte count of a text or timestamp, and holds SQL_NULL_DATA for NULL.
  SQLLEN indicator = 0;
};

}  // namespace

// Throws SQLSTATE 08003 before allocating anything when the connection is not open.
Statement::Statement(Connection& connection, Cursor cursor) : connection_(connection), cursor_(cursor) {
  if (!connection.IsOpen()) throw DbError("statement on a closed connection", "08003");
  Allocate();
}

// Records the connection's current session token first, so Lost() reports true once that session
// ends and Retrying knows to reallocate. stmt_ is cleared before the call so a failed allocation
// leaves no handle of an ended session behind.
void Statement::Allocate() {
  session_ = connection_.SessionToken();
  stmt_ = nullptr;
  odbc::Check(SQLAllocHandle(SQL_HANDLE_STMT, connection_.Handle(), &stmt_), SQL_HANDLE_DBC, connection_.Handle(),
              "allocate statement");
  // A static cursor is what lets First, Absolute and Relative move backwards. A forward-only
  // statement keeps the driver default.
  if (cursor_ == Cursor::Scrollable) {
    Check(SQLSetStmtAttr(stmt_, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0),
          "scrollable cursor");
  }
}

Statement::~Statement() {
  // A lost session freed its statements already.
  if (stmt_ && !Lost()) SQLFreeHandle(SQL_HANDLE_STMT, stmt_);
}

// A statement made before a session loss gets a new handle on the current session before the body
// runs. A connection-lost error leads to one reconnect and one more run. A second failure, or a
// refusal from MayRetry, propagates. MayRetry is asked before Reconnect runs, and the reconnect
// happens even when the retry is refused. NoteWork is reached only when a run succeeds.
void Statement::Retrying(const std::function<void()>& body) {
  if (Lost()) Allocate();
  try {
    body();
  } catch (const DbError& error) {
    if (!IsConnectionLost(error, connection_.Handle())) throw;
    const bool retry = connection_.MayRetry();
    if (!connection_.Reconnect() || !retry) throw;
    Allocate();
    body();
  }
  connection_.NoteWork();
}

void Statement::Run(const char* what, const std::function<SQLRETURN(SQLHSTMT)>& call) {
  // Lets a caller run a catalog function or other raw call on stmt_ with the same retry and error
  // checking as Execute.
  Retrying([&] { Check(call(stmt_), what); });
}

void Statement::Execute(const std::string& sql, const std::vector<Value>& params) {
  Retrying([&] { ExecuteOnce(sql, params); });
}

// Closes any open result set and drops bindings left by an earlier call, including one that threw
// while binding. Parameter i of the vector binds to marker i+1. buffers is sized once and never
// resized, so the addresses given to the driver stay valid until SQLExecDirect returns.
void Statement::ExecuteOnce(const std::string& sql, const std::vector<Value>& params) {
  SQLFreeStmt(stmt_, SQL_CLOSE);
  SQLFreeStmt(stmt_, SQL_RESET_PARAMS);
  std::vector<ParamBuffer> buffers(params.size());
  for (std::size_t i = 0; i < params.size(); ++i) {
    ParamBuffer& b = buffers[i];
    const Value& value = params[i];
    SQLUSMALLINT number = SQLUSMALLINT(i + 1);
    SQLRETURN rc = SQL_SUCCESS;
    if (auto* d = std::get_if<double>(&value)) {
      b.number = *d;
      // Only +infinity becomes NULL; -infinity, NaN and every finite value, such as -1e300, bind
      // as numbers.
      b.indicator = std::isinf(*d) && *d > 0 ? SQL_NULL_DATA : 0;
      rc =
          SQLBindParameter(stmt_, number, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0, &b.number, 0, &b.indicator);
    } else if (auto* t = std::get_if<std::string>(&value)) {
      // The string's own bytes are bound in place, with no copy, so params must outlive the
      // execute, which its const reference guarantees.
      b.indicator = SQLLEN(t->size());
      // std::max keeps the declared column size at 1 or more for an empty string. Its length
      // indicator stays 0, so an empty text is sent rather than NULL.
      rc = SQLBindParameter(stmt_, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, std::max<SQLULEN>(t->size(), 1), 0,
                            const_cast<char*>(t->data()), SQLLEN(t->size()), &b.indicator);
    } else if (auto* dv = std::get_if<DateValue>(&value)) {
      auto stamp = ToTimestamp(dv->date);
      if (stamp) b.stamp = *stamp;
      // A date that ToTimestamp cannot convert, +infinity among them, binds NULL and leaves
      // b.stamp zeroed.
      b.indicator = stamp ? SQLLEN(sizeof b.stamp) : SQL_NULL_DATA;
      // Column size 19 is the width of a timestamp with no fractional seconds, matching
      // ToTimestamp, which never sets the fraction.
      rc = SQLBindParameter(stmt_, number, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, 0, &b.stamp,
                            sizeof b.stamp, &b.indicator);
    } else if (auto* n = std::get_if<long long>(&value)) {
      b.integer = *n;
      rc = SQLBindParameter(stmt_, number, SQL_PARAM_INPUT, SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &b.integer, 0,
                            &b.indicator);
    } else {
      // The monostate case binds NULL as a one-character VARCHAR with no buffer.
      b.indicator = SQL_NULL_DATA;
      rc = SQLBindParameter(stmt_, number, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR, 1, 0, nullptr, 0, &b.indicator);
    }
    Check(rc, "bind parameter");
  }
  // SQLExecDirect prepares and runs in one call.
  SQLRETURN rc = SQLExecDirect(stmt_, (SQLCHAR*)sql.c_str(), SQL_NTS);
  // SQL_NO_DATA: a searched UPDATE or DELETE that met no row, which is no error.
  if (rc != SQL_NO_DATA) Check(rc, "execute");
  // The buffers die when this function returns, so the driver must not keep pointers to them.
  SQLFreeStmt(stmt_, SQL_RESET_PARAMS);
}

void Statement::ExecuteArray(const std::string& sql, const std::vector<Kind>& kinds,
                             const std::vector<const double*>& columns, std::size_t rows) {
  Retrying([&] { ExecuteArrayOnce(sql, kinds, columns, rows); });
}

// The statement is prepared once and then executed once per batch. All columns share one batch
// size, and their buffers are bound once and refilled for each batch. For example, 12345 rows give
// batch 10000: one execute of 10000 rows, then one of 2345 with a smaller PARAMSET_SIZE on the
// same buffers. With zero rows the batch is 0 and nothing executes.
void Statement::ExecuteArrayOnce(const std::string& sql, const std::vector<Kind>& kinds,
                                 const std::vector<const double*>& columns, std::size_t rows) {
  SQLFreeStmt(stmt_, SQL_CLOSE);
  SQLFreeStmt(stmt_, SQL_RESET_PARAMS);
  Check(SQLPrepare(stmt_, (SQLCHAR*)sql.c_str(), SQL_NTS), "prepare");
  const std::size_t batch = std::min(rows, kParamBatch);
  std::vector<std::vector<double>> numbers(columns.size());
  std::vector<std::vector<SQL_TIMESTAMP_STRUCT>> stamps(columns.size());
  // Every column has an indicator array, but only the stamp array or the number array matching its
  // Kind is allocated and bound.
  std::vector<std::vector<SQLLEN>> indicators(columns.size(), std::vector<SQLLEN>(batch));
  std::vector<SQLUSMALLINT> status(batch);
  SQLULEN processed = 0;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    SQLRETURN rc;
    if (kinds[c] == Kind::Date) {
      stamps[c].resize(batch);
      rc = SQLBindParameter(stmt_, SQLUSMALLINT(c + 1), SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19,
                            0, stamps[c].data(), sizeof(SQL_TIMESTAMP_STRUCT), indicators[c].data());
    } else {
      numbers[c].resize(batch);
      rc = SQLBindParameter(stmt_, SQLUSMALLINT(c + 1), SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE, 15, 0,
                            numbers[c].data(), sizeof(double), indicators[c].data());
    }
    Check(rc, "bind parameter array");
  }
  // After each SQLExecute the driver writes one status per row into status and the row count into
  // processed. Both stay bound across all batches.
  Check(SQLSetStmtAttr(stmt_, SQL_ATTR_PARAM_STATUS_PTR, status.data(), 0), "parameter status");
  Check(SQLSetStmtAttr(stmt_, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0), "parameters processed");
  for (std::size_t start = 0; start < rows; start += batch) {
    const std::size_t count = std::min(batch, rows - start);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      for (std::size_t r = 0; r < count; ++r) {
        // columns[c] must hold at least rows values; row r of this batch is element start + r.
        double value = columns[c][start + r];
        if (kinds[c] == Kind::Date) {
          auto stamp = ToTimestamp(value);
          if (stamp) stamps[c][r] = *stamp;
          indicators[c][r] = stamp ? SQLLEN(sizeof(SQL_TIMESTAMP_STRUCT)) : SQL_NULL_DATA;
        } else {
          numbers[c][r] = value;
          // This uses the same NULL rule as ExecuteOnce: only +infinity binds NULL.
          indicators[c][r] = std::isinf(value) && value > 0 ? SQL_NULL_DATA : 0;
        }
      }
    }
    Check(SQLSetStmtAttr(stmt_, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(count)), 0),
          "parameter array size");
    Check(SQLExecute(stmt_), "execute parameter array");
    // Only rows the driver reports as processed are checked. The message gives the row's index in
    // the whole array, e.g. row 5 of the second batch of 10000 reads as row 10005.
    for (std::size_t r = 0; r < std::min<std::size_t>(processed, count); ++r) {
      if (status[r] == SQL_PARAM_ERROR) throw DbError("row " + std::to_string(start + r) + " failed", "HY000");
    }
    // This closes anything the execute left open before the next batch runs.
    SQLFreeStmt(stmt_, SQL_CLOSE);
  }
  // The statement goes back to single-row parameters with no status pointers, so a later Execute
  // does not write through the dead status and processed variables.
  SQLSetStmtAttr(stmt_, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
  SQLSetStmtAttr(stmt_, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
  SQLSetStmtAttr(stmt_, SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr, 0);
  SQLFreeStmt(stmt_, SQL_RESET_PARAMS);
}

// The count comes from the driver for the statement last executed. The test expects 0 for a DELETE
// that met no row.
long Statement::AffectedRows() {
  SQLLEN count = 0;
  Check(SQLRowCount(stmt_, &count), "row count");
  return long(count);
}

// This does nothing to bindings or parameters.
void Statement::CloseCursor() { SQLFreeStmt(stmt_, SQL_CLOSE); }

// Returns 0 when the last statement produced no result set.
int Statement::NumFields() {
  SQLSMALLINT count = 0;
  Check(SQLNumResultCols(stmt_, &count), "count result columns");
  return count;
}

// Field indexes are 0-based here and 1-based in ODBC, hence field + 1. A name longer than 255
// bytes is cut to fit the buffer.
std::string Statement::FieldName(int field) {
  SQLCHAR name[256] = {};
  SQLSMALLINT length = 0;
  Check(SQLColAttribute(stmt_, SQLUSMALLINT(field + 1), SQL_DESC_NAME, name, sizeof name, &length, nullptr),
        "column name");
  return reinterpret_cast<char*>(name);
}

// The concise SQL type code, e.g. one that IsTimestampType accepts for a TIMESTAMP column.
int Statement::FieldType(int field) {
  SQLLEN type = 0;
  Check(SQLColAttribute(stmt_, SQLUSMALLINT(field + 1), SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &type),
        "column type");
  return int(type);
}

// Running off either end is a normal false rather than an error; any other failure throws.
bool Statement::Scroll(SQLSMALLINT orientation, SQLLEN offset) {
  SQLRETURN rc = SQLFetchScroll(stmt_, orientation, offset);
  if (rc == SQL_NO_DATA) return false;
  Check(rc, "fetch");
  return true;
}

bool Statement::Next() { return Scroll(SQL_FETCH_NEXT, 0); }
bool Statement::First() { return Scroll(SQL_FETCH_FIRST, 0); }
// ODBC absolute positions are 1-based, so Absolute(2) fetches the third row. With three rows,
// Absolute(3) returns false.
bool Statement::Absolute(long row) { return Scroll(SQL_FETCH_ABSOLUTE, row + 1); }
bool Statement::Relative(long offset) { return Scroll(SQL_FETCH_RELATIVE, offset); }

// The driver converts any numeric column to double, including integer results such as count(*).
double Statement::GetDouble(int field) {
  double value = 0;
  SQLLEN indicator = 0;
  Check(SQLGetData(stmt_, SQLUSMALLINT(field + 1), SQL_C_DOUBLE, &value, sizeof value, &indicator), "read number");
  return indicator == SQL_NULL_DATA ? kMissing : value;
}

// ToDate yields +infinity too when the timestamp's fields do not convert, so a bad date reads like
// NULL.
double Statement::GetDate(int field) {
  SQL_TIMESTAMP_STRUCT stamp{};
  SQLLEN indicator = 0;
  Check(SQLGetData(stmt_, SQLUSMALLINT(field + 1), SQL_C_TYPE_TIMESTAMP, &stamp, sizeof stamp, &indicator),
        "read date");
  return indicator == SQL_NULL_DATA ? kMissing : ToDate(stamp);
}

// The text is read in pieces of up to 1023 bytes, because the driver writes a terminator into each
// 1024-byte chunk. For a 2500-byte value the first two calls report truncation with remaining
// lengths of 2500 and 1477; the third returns SQL_SUCCESS with 454, and the pieces add up to 2500.
// An empty value returns an empty string; a NULL returns nullopt.
std::optional<std::string> Statement::GetText(int field) {
  std::string text;
  char chunk[1024];
  for (;;) {
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(stmt_, SQLUSMALLINT(field + 1), SQL_C_CHAR, chunk, sizeof chunk, &indicator);
    // SQL_NO_DATA means the last call already took the final bytes.
    if (rc == SQL_NO_DATA) break;
    Check(rc, "read text");
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    // A truncated chunk fills the buffer but for its terminator.
    bool more = rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator >= SQLLEN(sizeof chunk));
    text.append(chunk, more ? sizeof chunk - 1 : std::size_t(indicator));
    if (!more) break;
  }
  return text;
}

// Column c of kinds binds to result column c+1, so kinds describes the leading fields in order.
// Each SQLFetch fills up to size rows, and fetched tells how many. For example, 12345 rows with
// rowsetSize 1000 give 13 fetches, the last with fetched = 345. A rowsetSize of 0 is treated as 1.
std::vector<std::vector<double>> Statement::FetchColumns(const std::vector<Kind>& kinds, std::size_t rowsetSize) {
  const std::size_t size = std::max<std::size_t>(rowsetSize, 1);
  std::vector<std::vector<double>> result(kinds.size());
  std::vector<std::vector<double>> numbers(kinds.size());
  std::vector<std::vector<SQL_TIMESTAMP_STRUCT>> stamps(kinds.size());
  std::vector<std::vector<SQLLEN>> indicators(kinds.size(), std::vector<SQLLEN>(size));
  SQLULEN fetched = 0;
  Check(SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(size)), 0), "rowset size");
  Check(SQLSetStmtAttr(stmt_, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), "rows fetched");
  for (std::size_t c = 0; c < kinds.size(); ++c) {
    SQLRETURN rc;
    if (kinds[c] == Kind::Date) {
      stamps[c].resize(size);
      rc = SQLBindCol(stmt_, SQLUSMALLINT(c + 1), SQL_C_TYPE_TIMESTAMP, stamps[c].data(), sizeof(SQL_TIMESTAMP_STRUCT),
                      indicators[c].data());
    } else {
      numbers[c].resize(size);
      rc =
          SQLBindCol(stmt_, SQLUSMALLINT(c + 1), SQL_C_DOUBLE, numbers[c].data(), sizeof(double), indicators[c].data());
    }
    Check(rc, "bind column array");
  }
  // This undoes the bindings and array settings so later Next and Get calls fetch single rows. It
  // runs on both the normal and the exception path, because the bound arrays and fetched are
  // locals.
  auto restore = [&] {
    SQLFreeStmt(stmt_, SQL_UNBIND);
    SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    SQLSetStmtAttr(stmt_, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
  };
  try {
    for (;;) {
      SQLRETURN rc = SQLFetch(stmt_);
      if (rc == SQL_NO_DATA) break;
      Check(rc, "fetch rowset");
      for (std::size_t c = 0; c < kinds.size(); ++c) {
        // The loop reads only the first fetched rows. Entries past them still hold data from the
        // previous rowset.
        for (std::size_t r = 0; r < fetched; ++r) {
          if (indicators[c][r] == SQL_NULL_DATA)
            result[c].push_back(kMissing);
          else
            result[c].push_back(kinds[c] == Kind::Date ? ToDate(stamps[c][r]) : numbers[c][r]);
        }
      }
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

// Each cell has width bytes plus one for the terminator the driver writes. Longer texts are cut,
// and strnlen stops at width even when no terminator is found. A NULL cell reads as an empty
// string, the same as an empty text.
std::vector<std::string> Statement::FetchTexts(int field, std::size_t width, std::size_t rowsetSize) {
  const std::size_t size = std::max<std::size_t>(rowsetSize, 1);
  const std::size_t stride = width + 1;
  std::vector<char> cells(size * stride);
  std::vector<SQLLEN> indicators(size);
  std::vector<std::string> result;
  SQLULEN fetched = 0;
  Check(SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(size)), 0), "rowset size");
  Check(SQLSetStmtAttr(stmt_, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0), "rows fetched");
  auto restore = [&] {
    SQLFreeStmt(stmt_, SQL_UNBIND);
    SQLSetStmtAttr(stmt_, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
    SQLSetStmtAttr(stmt_, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
  };
  try {
    // Binding happens inside the try, so a failed bind still restores the rowset attributes set
    // just above.
    Check(SQLBindCol(stmt_, SQLUSMALLINT(field + 1), SQL_C_CHAR, cells.data(), SQLLEN(stride), indicators.data()),
          "bind text array");
    for (;;) {
      SQLRETURN rc = SQLFetch(stmt_);
      if (rc == SQL_NO_DATA) break;
      Check(rc, "fetch rowset");
      for (std::size_t r = 0; r < fetched; ++r) {
        const char* cell = &cells[r * stride];
        result.push_back(indicators[r] == SQL_NULL_DATA ? std::string() : std::string(cell, strnlen(cell, width)));
      }
    }
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

}  // namespace odbc
