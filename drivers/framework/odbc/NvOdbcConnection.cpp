/*
 * Wraps the throwing odbc::Connection calls: each catches odbc::DbError and turns it into false or
 * an empty list.
 */
#include "drivers/framework/odbc/NvOdbcConnection.h"

#include "platform/odbc/OdbcCatalog.h"

bool NvOdbcConnection::OpenEx(const std::string& connect) {
  try {
    Open(connect);
    return true;
  } catch (const odbc::DbError&) {
    return false;
  }
}

bool NvOdbcConnection::ExecuteSQL(const std::string& sql) {
  try {
    Execute(sql);
    return true;
  } catch (const odbc::DbError&) {
    return false;
  }
}

std::string NvOdbcConnection::QuoteIdentifier(std::string_view name) const {
  return odbc::QuoteName(std::string(name));
}

std::vector<std::string> NvOdbcConnection::ListTables(const char* type) {
  try {
    // A null type lists ordinary tables.
    return odbc::ListTables(*this, type ? type : "TABLE");
  } catch (const odbc::DbError&) {
    return {};
  }
}
