// The driver's session with the database: connect, execute, query and read results by column
// position or name. It stands where an Oracle client kit would, over our ODBC layer; every failure
// throws OraError with the driver's diagnostic text. Values travel bound, never inside the text.
#pragma once

#include "drivers/oracle/OracleDialect.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcStatement.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class OraError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What a result column holds.
enum class OraKind { Number, Date, Text };

// A bound value: a double (+infinity binds NULL), a text, or an odbc::DateValue (+infinity: NULL).
using OraValue = odbc::Value;

// The rows of one query. The cursor starts before the first row: IsEndOfData and the value reads
// take that row on their first call, so that FetchRemaining may read every row in blocks instead.
class OraResultSet {
 public:
  OraResultSet(odbc::Connection& connection, const std::string& sql, const std::vector<OraValue>& params);

  int NumColumns() const { return int(names_.size()); }
  // 0-based positions; IndexOf gives -1 for a name the result lacks (exact, case-sensitive).
  const std::string& ColumnName(int column) const { return names_.at(std::size_t(column)); }
  OraKind Kind(int column) const { return kinds_.at(std::size_t(column)); }
  int IndexOf(const std::string& name) const;

  bool IsEndOfData();
  void Next();
  // Values of the current row: NULL reads as +infinity, or as no text. (Dates come in blocks.)
  double AsDouble(int column);
  std::optional<std::string> AsText(int column);

  // The rest of the rows, column-major, of the first kinds.size() columns (Number or Date each).
  std::vector<std::vector<double>> FetchRemaining(const std::vector<OraKind>& kinds);

 private:
  void TakeFirstRow();

  odbc::Statement statement_;
  std::vector<std::string> names_;
  std::vector<OraKind> kinds_;
  bool started_ = false;
  bool atEnd_ = false;
};

class OraSession {
 public:
  // Connects with an ODBC connection string and picks the dialect by the DBMS name the server
  // reports.
  void Connect(const std::string& connectString);
  bool IsConnected() const { return connection_.IsOpen(); }
  const OracleDialect& Dialect() const { return *dialect_; }

  // Runs a statement without result; the number of rows it changed.
  long Execute(const std::string& sql, const std::vector<OraValue>& params = {});
  // Runs the statement once per row of column-wise values (kinds Number or Date), in batches.
  void ExecuteBatch(const std::string& sql, const std::vector<OraKind>& kinds,
                    const std::vector<const double*>& columns, std::size_t rows);
  std::unique_ptr<OraResultSet> Query(const std::string& sql, const std::vector<OraValue>& params = {});
  // Throws when the server would not keep the whole name (PostgreSQL cuts long names silently).
  void CheckNewName(const std::string& name);

  // Runs work in one transaction: committed when it returns true, rolled back when it returns false
  // or throws. Inside another transaction the outer one decides.
  template <class Work>
  bool InTransaction(Work&& work);

 private:
  odbc::Connection connection_;
  const OracleDialect* dialect_ = &OracleServerDialect();
};

// Runs body, turning a database error into OraError.
template <class Body>
auto OraGuard(Body&& body) -> decltype(body()) {
  try {
    return body();
  } catch (const odbc::DbError& error) {
    throw OraError(error.what());
  }
}

template <class Work>
bool OraSession::InTransaction(Work&& work) {
  return OraGuard([&] {
    odbc::Transaction transaction(connection_);
    if (!work()) return false;
    transaction.Commit();
    return true;
  });
}
