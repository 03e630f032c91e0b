#include "SqlSrvDialect.h"

#include "OdbcCatalog.h"

#include <strings.h>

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
  static const SqlSrvDialect dialect{
      "PostgreSQL",
      "SELECT datname AS name FROM pg_database WHERE NOT datistemplate",
      {"postgres"},
      "CREATE DATABASE {name}",
      nullptr,
      nullptr,
      nullptr,
      "DROP DATABASE {name}",
      "CREATE TABLE {name} (\"Date\" TIMESTAMP NOT NULL PRIMARY KEY)",
      nullptr,
  };
  return dialect;
}

const SqlSrvDialect& DialectFor(const std::string& dbmsName) {
  return dbmsName.rfind(PostgresDialect().dbmsName, 0) == 0 ? PostgresDialect() : SqlServerDialect();
}

std::string FormatStatement(const char* text, const std::string& name, const std::string& file) {
  std::string literal = "'";
  for (char c : file) literal += c == '\'' ? std::string("''") : std::string(1, c);
  literal += '\'';
  std::string sql = text ? text : "";
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{name}", odbc::QuoteName(name)},
                                    std::pair<std::string, std::string>{"{file}", literal}}) {
    for (std::size_t at = sql.find(mark); at != std::string::npos; at = sql.find(mark, at + value.size()))
      sql.replace(at, mark.size(), value);
  }
  return sql;
}

bool IsSystemDatabase(const SqlSrvDialect& dialect, const std::string& name) {
  for (const auto& system : dialect.systemDatabases)
    if (strcasecmp(system.c_str(), name.c_str()) == 0) return true;
  return false;
}
