// Catalog calls and identifier quoting. Catalog arguments are search patterns in ODBC: every name is
// escaped before it is passed, and the results are filtered by exact name, so "A_B" never matches "AxB".
#pragma once

#include "platform/odbc/OdbcConnection.h"

#include <string>
#include <vector>

namespace odbc {

struct ColumnInfo {
  std::string name;
  int sqlType = 0;  // ODBC data type code
};

// name in double quotes with every double quote inside doubled: safe as an identifier in any statement.
std::string QuoteName(const std::string& name);

// Throws DbError when name is empty or longer than the server's identifiers may be: a server that
// would cut it short silently (PostgreSQL) must never create an object under another name.
void CheckNewName(const Connection& connection, const std::string& name);

// name with the driver's search-pattern escape put before '_', '%' and the escape itself.
std::string EscapePattern(const Connection& connection, const std::string& name);

// Names of the tables of the type ("TABLE") in the connection's schema, in the order the driver
// lists them.
std::vector<std::string> ListTables(Connection& connection, const std::string& tableType);

// Columns of the table of the connection's schema in catalog order; empty when it does not exist.
std::vector<ColumnInfo> ListColumns(Connection& connection, const std::string& table);

}  // namespace odbc
