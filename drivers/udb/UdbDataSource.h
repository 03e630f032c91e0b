// The ODBC data source of each database, "PelorinUdb" followed by the database name, in the user's
// data sources (odbc.ini of $ODBCINI or the home folder). The entry is a plain text file: it never
// holds a password, and a value that could start a line or an entry of its own is left out.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace udb {

using DataSourceAttributes = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* kDataSourcePrefix = "PelorinUdb";
std::string DataSourceName(const std::string& database);

// The attributes for the client's ODBC driver: the Universal Database driver takes DSN, UID and
// DBALIAS; a PostgreSQL driver takes DSN, Database, Servername, Port and Username. A user id that
// cannot stand in an ini entry is left out (the connection string carries it).
DataSourceAttributes AttributesFor(const std::string& driver, const std::string& database, const std::string& user,
                                   const std::string& server, const std::string& port);
// "KEY=value" pieces each ended by a NUL, with a second NUL at the end: the installer's list.
std::string AttributeList(const DataSourceAttributes& attributes);

// Adds (or replaces) the data source: the installer's request first; when the driver has no setup
// library the entry is written to the ini file directly. False when both fail.
bool AddDataSource(const std::string& driver, const DataSourceAttributes& attributes);
// Removes the data source of the database; false when no entry was there to remove.
bool RemoveDataSource(const std::string& driver, const std::string& database);

// The connection string of the data source with the user id: "DSN=...;UID=..." (the password is
// added for each connection and never kept).
std::string DataSourceConnectString(const std::string& database, const std::string& user);

}  // namespace udb
