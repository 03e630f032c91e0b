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
// Ends the sessions of the local PostgreSQL cluster that pg_stat_activity rows matching condition
// (SQL, e.g. "datname = 'x'") stand for, from a session of its own, as an administrator or a server
// restart would, and waits until they are gone (at most a few seconds). Returns how many it ended.
int TerminateSessions(const std::string& condition);

}  // namespace odbc::test
