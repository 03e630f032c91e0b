/*
 * Connection owns an ODBC environment and connection handle. Open sets up the environment for ODBC
 * 3 and keeps the connect string and timeout so that Connect can be called again by Reconnect. The
 * shared bool session_ stands for the live session: Reconnect and Close set it to false, and
 * statements holding the old token see that their handle is gone. inTransaction_ and
 * transactionWork_ track manual commit mode and decide MayRetry. The current schema is cached
 * until Close. Transaction begins and ends a transaction only when none is open yet.
 */
#include "platform/odbc/OdbcConnection.h"

#include "platform/odbc/OdbcStatement.h"

#include <vector>

namespace odbc {

Connection::~Connection() { Close(); }

void Connection::Open(const std::string& connectString, int loginTimeoutSeconds) {
  // Re-opening first drops the old handles.
  Close();
  Check(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env_), SQL_HANDLE_ENV, nullptr, "allocate environment");
  try {
    Check(SQLSetEnvAttr(env_, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_HANDLE_ENV,
          env_, "set ODBC version");
    openString_ = connectString;
    // Stored before Connect, which reads both.
    loginTimeout_ = loginTimeoutSeconds;
    dbc_ = Connect();
    session_ = std::make_shared<bool>(true);
  } catch (...) {
    // Clearing the string makes a later Reconnect refuse.
    openString_.clear();
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
    env_ = nullptr;
    throw;
  }
}

SQLHDBC Connection::Connect() {
  SQLHDBC dbc = nullptr;
  Check(SQLAllocHandle(SQL_HANDLE_DBC, env_, &dbc), SQL_HANDLE_ENV, env_, "allocate connection");
  if (loginTimeout_ > 0)
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(loginTimeout_)), 0);
  std::vector<SQLCHAR> out(4096);
  SQLSMALLINT outLength = 0;
  SQLRETURN rc = SQLDriverConnect(dbc, nullptr, (SQLCHAR*)openString_.c_str(), SQL_NTS, out.data(),
                                  SQLSMALLINT(out.size()), &outLength, SQL_DRIVER_NOPROMPT);
  if (!SQL_SUCCEEDED(rc)) {
    try {
      // Check lets SQL_NO_DATA pass, so it is mapped to an error here; otherwise an unconnected
      // handle would be returned.
      Check(rc == SQL_NO_DATA ? SQL_ERROR : rc, SQL_HANDLE_DBC, dbc, "connect");
    } catch (...) {
      SQLFreeHandle(SQL_HANDLE_DBC, dbc);
      throw;
    }
  }
  connectString_ = reinterpret_cast<char*>(out.data());
  return dbc;
}

bool Connection::Reconnect() {
  // Only a connection opened by Open can be taken up again.
  if (!dbc_ || openString_.empty()) return false;
  SQLHDBC dbc = nullptr;
  try {
    // The new handle is made before the old one is touched, so a failure leaves the connection as
    // it was.
    dbc = Connect();
    // The new session gets manual commit again; the old transaction's work is lost with it.
    if (inTransaction_)
      Check(SQLSetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
            SQL_HANDLE_DBC, dbc, "begin transaction");
  } catch (const DbError&) {
    if (dbc) {
      SQLDisconnect(dbc);
      SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    }
    return false;
  }
  // The lost session's statements are freed with it; their owners take new handles. Its transaction
  // is ended first: a driver refuses to disconnect in the middle of one.
  *session_ = false;
  // Results of rollback, disconnect and free on the lost session are ignored.
  SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
  SQLDisconnect(dbc_);
  SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
  dbc_ = dbc;
  session_ = std::make_shared<bool>(true);
  // The new session's transaction holds no work yet.
  transactionWork_ = false;
  return true;
}

void Connection::Close() {
  *session_ = false;
  openString_.clear();
  if (dbc_) {
    SQLEndTran(SQL_HANDLE_DBC, dbc_, SQL_ROLLBACK);
    // Cleared only when a connection handle existed.
    inTransaction_ = false;
    SQLDisconnect(dbc_);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc_);
    dbc_ = nullptr;
  }
  if (env_) {
    SQLFreeHandle(SQL_HANDLE_ENV, env_);
    env_ = nullptr;
  }
  connectString_.clear();
  schema_.reset();
}

std::string Connection::InfoText(SQLUSMALLINT info) const {
  char buffer[256] = {};
  SQLSMALLINT length = 0;
  Check(SQLGetInfo(dbc_, info, buffer, sizeof buffer, &length), SQL_HANDLE_DBC, dbc_, "get info");
  // The driver fills at most 255 characters; longer text is cut.
  return buffer;
}

std::string Connection::DbmsName() const { return InfoText(SQL_DBMS_NAME); }

std::string Connection::DatabaseName() const { return InfoText(SQL_DATABASE_NAME); }

const std::string& Connection::CurrentSchema() {
  if (!schema_) {
    const std::string dbms = DbmsName();
    // Only these two exact DBMS names have a schema query; any other gives an empty schema.
    const char* query = dbms == "PostgreSQL"             ? "SELECT current_schema()"
                        : dbms == "Microsoft SQL Server" ? "SELECT SCHEMA_NAME()"
                                                         : nullptr;
    std::string schema;
    if (query) {
      Statement statement(*this);
      statement.Execute(query);
      if (statement.Next()) schema = statement.GetText(0).value_or("");
    }
    // An empty result is cached too, so the query runs at most once until Close.
    schema_ = schema;
  }
  return *schema_;
}

void Connection::Execute(const std::string& sql) {
  Statement statement(*this);
  statement.Execute(sql);
}

void Connection::BeginTransaction() {
  const auto begin = [&] {
    Check(SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
          SQL_HANDLE_DBC, dbc_, "begin transaction");
  };
  try {
    begin();
  } catch (const DbError& error) {
    // A lost session is reconnected once and the begin retried; a second failure propagates.
    if (!IsConnectionLost(error, dbc_) || !Reconnect()) throw;
    begin();
  }
  // Flags are set only after manual commit mode took effect.
  inTransaction_ = true;
  transactionWork_ = false;
}

void Connection::EndTransaction(SQLSMALLINT completion) {
  // Cleared before the call so that a failing commit still leaves the connection out of
  // transaction mode.
  inTransaction_ = false;
  transactionWork_ = false;
  SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, dbc_, completion);
  // Autocommit is restored whatever the end result, before the result is checked.
  SQLSetConnectAttr(dbc_, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  Check(rc, SQL_HANDLE_DBC, dbc_, "end transaction");
}

void Connection::Commit() { EndTransaction(SQL_COMMIT); }

void Connection::Rollback() { EndTransaction(SQL_ROLLBACK); }

Transaction::~Transaction() {
  // Only the owner rolls back, and only when not committed and the connection is still open.
  if (!owner_ || done_ || !connection_.IsOpen()) return;
  try {
    connection_.Rollback();
  } catch (const DbError&) {
    // The connection is gone; nothing was committed.
  }
}

void Transaction::Commit() {
  // A nested Transaction only marks itself done; the owning one commits or rolls back.
  if (owner_) connection_.Commit();
  done_ = true;
}

}  // namespace odbc
