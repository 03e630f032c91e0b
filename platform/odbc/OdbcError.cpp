/*
 * Turns failing ODBC return codes into DbError exceptions and tells whether an error means the
 * session is gone. Check is the path every call takes: on failure it takes the SQLSTATE of the
 * first diagnostic record and the text of all records.
 */
#include "platform/odbc/OdbcError.h"

namespace odbc {

std::string Diagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  std::string text;
  // Records are numbered from 1; the loop stops at the first number SQLGetDiagRec cannot return.
  for (SQLSMALLINT record = 1;; ++record) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[1024] = {};
    SQLSMALLINT length = 0;
    // Messages longer than the 1024-byte buffer are cut.
    SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native, message, sizeof message, &length);
    if (!SQL_SUCCEEDED(rc)) break;
    if (!text.empty()) text += '\n';
    text += "State:" + std::string(reinterpret_cast<char*>(state)) + ",Native:" + std::to_string(native) +
            ",Origin:" + reinterpret_cast<char*>(message);
  }
  return text;
}

bool IsConnectionLost(const DbError& error) {
  const std::string& state = error.State();
  const std::string message = error.what();
  // rfind at position 0 is a prefix test: "08S01" and "08003" both match.
  return state.rfind("08", 0) == 0 || state == "57P01" || state == "57P02" ||
         message.find("connection dead") != std::string::npos ||
         message.find("The connection has been lost") != std::string::npos ||
         message.find("server closed the connection unexpectedly") != std::string::npos;
}

bool IsConnectionLost(const DbError& error, SQLHDBC connection) {
  if (IsConnectionLost(error)) return true;
  SQLUINTEGER dead = SQL_CD_FALSE;
  // A failing attribute query counts as not lost.
  return connection && SQL_SUCCEEDED(SQLGetConnectAttr(connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr)) &&
         dead == SQL_CD_TRUE;
}

void Check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char* what) {
  if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return;
  SQLCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  // Only the state is asked here, with no message buffer; without a handle it stays empty and the
  // message says "no handle".
  if (handle) SQLGetDiagRec(handleType, handle, 1, state, &native, nullptr, 0, &length);
  std::string details = handle ? Diagnostics(handleType, handle) : std::string("no handle");
  throw DbError(std::string(what) + ": " + details, reinterpret_cast<char*>(state));
}

}  // namespace odbc
