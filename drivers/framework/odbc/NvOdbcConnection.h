// The database connection of the ODBC drivers, in the shape the server and database templates use:
// operations report database errors by result instead of throwing.
#pragma once

#include "platform/odbc/OdbcConnection.h"

#include <string>
#include <string_view>
#include <vector>

class NvOdbcConnection : public odbc::Connection {
 public:
  // Connects without any prompt; false on a database error.
  bool OpenEx(const std::string& connect);
  // The full connection string the driver returned.
  std::string GetConnect() const { return ConnectString(); }
  // Executes one statement without parameters; false on a database error.
  bool ExecuteSQL(const std::string& sql);
  // name as a quoted identifier, its quote characters doubled.
  std::string QuoteIdentifier(std::string_view name) const;
  // Catalog names of the tables of that type ("TABLE"); empty on a database error.
  std::vector<std::string> ListTables(const char* type);
};
