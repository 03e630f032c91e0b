/*
 * Holds the PostgreSQL statement set as a function-local static, built once on the first call.
 * FormatStatement fills the placeholders: {name} becomes a quoted identifier and {file} a
 * single-quoted literal with its quotes doubled.
 */
#include "drivers/framework/odbc/NvDatabaseStatements.h"

#include "platform/odbc/OdbcCatalog.h"

#include <strings.h>

const NvDatabaseStatements& PostgresDatabaseStatements() {
  static const NvDatabaseStatements statements{
      "SELECT datname AS name FROM pg_database WHERE NOT datistemplate",
      {"postgres"},
      "CREATE DATABASE {name}",
      "DROP DATABASE {name}",
  };
  return statements;
}

std::string FormatStatement(const char* text, const std::string& name, const std::string& file) {
  std::string literal = "'";
  for (char c : file) literal += c == '\'' ? std::string("''") : std::string(1, c);
  literal += '\'';
  std::string sql = text ? text : "";
  for (const auto& [mark, value] : {std::pair<std::string, std::string>{"{name}", odbc::QuoteName(name)},
                                    std::pair<std::string, std::string>{"{file}", literal}}) {
    // Within one mark's pass the search resumes after the inserted value, so that value is never
    // rescanned for the same mark. For example, the name {name} stays "{name}".
    for (std::size_t at = sql.find(mark); at != std::string::npos; at = sql.find(mark, at + value.size()))
      sql.replace(at, mark.size(), value);
  }
  return sql;
}

bool IsSystemDatabase(const std::vector<std::string>& systemDatabases, const std::string& name) {
  // Compared without regard to case, so "Postgres" matches "postgres".
  for (const auto& system : systemDatabases)
    if (strcasecmp(system.c_str(), name.c_str()) == 0) return true;
  return false;
}
