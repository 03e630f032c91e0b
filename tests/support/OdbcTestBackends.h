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

// Runs a statement on the local PostgreSQL cluster, in database (by default the maintenance
// database "postgres"). Throws odbc::DbError.
void ExecuteOnCluster(const std::string& sql, const std::string& database = "postgres");
// Creates a database on the cluster that DropCreatedDatabases drops.
void CreateClusterDatabase(const std::string& name);
// Has DropCreatedDatabases drop the cluster's database of that name, should it exist by then.
void DropAtEnd(const std::string& name);
// Drops the databases named to DropAtEnd or made by CreateClusterDatabase, with their sessions, and
// forgets them; false, with the reasons on the standard error, when one could not be dropped.
bool DropCreatedDatabases();

}  // namespace odbc::test
