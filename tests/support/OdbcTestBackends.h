// Real databases for tests: PostgreSQL 15 through psqlODBC and SQLite through SQLite ODBC.
#pragma once

#include <string>

namespace odbc::test {

// Connection string of the local PostgreSQL test cluster, in the given database.
std::string PostgresConnectString(const std::string& database = "nvtest");
// Connection string of an SQLite file (created on first connection).
std::string SqliteConnectString(const std::string& path);
// A name unique to this process and call, safe as a database or table name: prefix + pid + counter.
std::string UniqueName(const std::string& prefix);

}  // namespace odbc::test
