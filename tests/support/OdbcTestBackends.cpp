/*
 * Connects tests to the local PostgreSQL cluster and to SQLite files through ODBC. It keeps one
 * process-wide set of database names to drop: CreateClusterDatabase and DropAtEnd add names, and
 * DropCreatedDatabases drops each one with its sessions and then empties the set.
 */
#include "tests/support/OdbcTestBackends.h"

#include <unistd.h>

#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcStatement.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <set>
#include <thread>

namespace odbc::test {

namespace {

std::set<std::string>& DatabasesToDrop() {
  static std::set<std::string> names;
  return names;
}

}  // namespace

std::string PostgresConnectString(const std::string& database) {
  return "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Uid=nvtest;Pwd=nvtest;Database=" + database;
}

std::string SqliteConnectString(const std::string& path) { return "Driver=SQLite3;Database=" + path; }

std::string UniqueName(const std::string& prefix) {
  static std::atomic<int> counter{0};
  // The process id plus a per-call counter keeps names apart across parallel programs and repeated
  // calls; for example, db_1234_1 and then db_1234_2.
  return prefix + std::to_string(getpid()) + "_" + std::to_string(++counter);
}

int TerminateSessions(const std::string& condition) {
  Connection admin;
  admin.Open(PostgresConnectString("postgres"));
  const std::string others = " FROM pg_stat_activity WHERE (" + condition + ") AND pid <> pg_backend_pid()";
  Statement terminate(admin);
  terminate.Execute("SELECT count(pg_terminate_backend(pid))" + others);
  // The first query reports how many sessions were signalled. Ending them takes effect
  // asynchronously, so the loop below polls up to 100 times, 50 ms apart, until no matching
  // session remains.
  const int ended = terminate.Next() ? int(terminate.GetDouble(0)) : 0;
  terminate.CloseCursor();
  for (int i = 0; i < 100; ++i) {
    Statement left(admin);
    left.Execute("SELECT count(*)" + others);
    if (left.Next() && left.GetDouble(0) == 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return ended;
}

void ExecuteOnCluster(const std::string& sql, const std::string& database) {
  Connection admin;
  admin.Open(PostgresConnectString(database));
  admin.Execute(sql);
}

void CreateClusterDatabase(const std::string& name) {
  // The name is noted before the CREATE runs. The DROP ... IF EXISTS at the end then handles a
  // name that was never created.
  DropAtEnd(name);
  ExecuteOnCluster("CREATE DATABASE " + QuoteName(name));
}

void DropAtEnd(const std::string& name) { DatabasesToDrop().insert(name); }

bool DropCreatedDatabases() {
  bool dropped = true;
  for (const std::string& name : DatabasesToDrop()) {
    try {
      ExecuteOnCluster("DROP DATABASE IF EXISTS " + QuoteName(name) + " WITH (FORCE)");
    } catch (const DbError& error) {
      std::fprintf(stderr, "cannot drop the test database %s: %s\n", name.c_str(), error.what());
      dropped = false;
    }
  }
  DatabasesToDrop().clear();
  return dropped;
}

}  // namespace odbc::test
