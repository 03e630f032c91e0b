/*
 * Builds each dialect once, on first use, as a function-local static, and picks one by the DBMS
 * name a connection reports. The PostgreSQL dialect reuses the framework's database statements and
 * leaves null the ones it lacks.
 */
#include "drivers/sqlsrv/SqlSrvDialect.h"

const SqlSrvDialect& SqlServerDialect() {
  static const SqlSrvDialect dialect{
      "Microsoft SQL Server",
      "SELECT * FROM sysdatabases",
      // The four system databases and the report server's web database.
      {"master", "model", "msdb", "tempdb", "ReportServer"},
      "CREATE DATABASE {name}",
      "CREATE DATABASE {name} ON (NAME = {name}, FILENAME = {file})",
      "CREATE DATABASE {name} ON PRIMARY (FILENAME = {file}) FOR ATTACH",
      "EXEC sp_detach_db ?, 'true'",
      "DROP DATABASE {name}",
      "CREATE TABLE {name} (\"Date\" DATETIME NOT NULL PRIMARY KEY CLUSTERED)",
      "EXEC sp_dboption ?, 'select into/bulkcopy', 'TRUE'",
  };
  return dialect;
}

const SqlSrvDialect& PostgresDialect() {
  const NvDatabaseStatements& pg = PostgresDatabaseStatements();
  static const SqlSrvDialect dialect{
      "PostgreSQL",      pg.listDatabases, pg.systemDatabases,
      pg.createDatabase, nullptr,          nullptr,
      nullptr,           pg.dropDatabase,  "CREATE TABLE {name} (\"Date\" TIMESTAMP NOT NULL PRIMARY KEY)",
      nullptr,
  };
  return dialect;
}

const SqlSrvDialect& DialectFor(const std::string& dbmsName) {
  // rfind at position 0 is a prefix test: a name beginning with "PostgreSQL" picks that dialect,
  // and any other name picks SQL Server's.
  return dbmsName.rfind(PostgresDialect().dbmsName, 0) == 0 ? PostgresDialect() : SqlServerDialect();
}

bool IsSystemDatabase(const SqlSrvDialect& dialect, const std::string& name) {
  // Delegates to the framework's comparison over the dialect's list.
  return IsSystemDatabase(dialect.systemDatabases, name);
}
