// Database errors of the ODBC layer: every failing call throws DbError with the driver's diagnostics.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <stdexcept>
#include <string>

namespace odbc {

class DbError : public std::runtime_error {
 public:
  DbError(std::string message, std::string state) : std::runtime_error(std::move(message)), state_(std::move(state)) {}

  // The SQLSTATE of the first diagnostic record ("" when the driver gave none).
  const std::string& State() const { return state_; }

 private:
  std::string state_;
};

// Throws DbError with the handle's diagnostics when rc is neither success nor success with information.
// SQL_NO_DATA passes: callers that care test for it themselves.
void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* what);

// True when the error says that the session with the server is gone: an SQLSTATE of class 08
// (connection exception), the server's own notice that it ended the session (57P01 by an
// administrator or a shutdown, 57P02 after a crash), or the driver's texts for a dead connection
// (psqlODBC: "connection dead", "The connection has been lost", and libpq's "server closed the
// connection unexpectedly").
bool IsConnectionLost(const DbError& error);
// The same, or the driver manager reports the connection dead (SQL_ATTR_CONNECTION_DEAD): a driver
// may report a lost session as a general error of the statement that met it (psqlODBC: HY000 while
// preparing parameters).
bool IsConnectionLost(const DbError& error, SQLHDBC connection);

// "State:<sqlstate>,Native:<code>,Origin:<message>" lines of every diagnostic record of the handle.
std::string Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

}  // namespace odbc
