/*
 * Supplies the statement texts of the Oracle and PostgreSQL dialects and fills in their marks. The
 * PostgreSQL dialect copies the Oracle one and overrides only the statements that differ, so every
 * other statement is shared. FillStatement quotes each filled value as a name, except {set}, whose
 * names SetClause has quoted already, and {width}, a number.
 */
#include "drivers/oracle/OracleDialect.h"

#include "platform/odbc/OdbcCatalog.h"

#include <cstring>

const OracleDialect& OracleServerDialect() {
  // The dialect is built once, on the first call, and its values follow the field order of
  // OracleDialect.
  static const OracleDialect dialect{
      "Oracle",
      "SELECT TABLE_NAME FROM USER_TABLES",
      "CREATE TABLE {table} (\"Date\" DATE NOT NULL PRIMARY KEY) ORGANIZATION INDEX",
      "DROP TABLE {table}",
      "CREATE UNIQUE INDEX {index} ON {table} ({date})",
      "SELECT * FROM {table}",
      "SELECT * FROM {table}",
      "SELECT * FROM {table} WHERE {date} >= ? AND {date} <= ? ORDER BY {date} ASC",
      "SELECT * FROM {table} WHERE {date}= ?",
      "SELECT COUNT(*) FROM {table} WHERE {date} >= ? AND {date} <= ?",
      "SELECT COUNT(*) FROM {table} WHERE {date} IS NULL OR {date} < ? OR {date} > ?",
      "DELETE FROM {table} WHERE {date} >= ? AND {date} <= ?",
      "INSERT INTO {table} ({date}) VALUES (?)",
      "DELETE FROM {table} WHERE {date}=?",
      "UPDATE {table} SET {set} WHERE {date}=?",
      "ALTER TABLE {table} ADD {column} FLOAT(25)",
      "ALTER TABLE {table} DROP COLUMN {column}",
      "CREATE TABLE {table} ({key} VARCHAR2({width}) NOT NULL PRIMARY KEY)",
      "ALTER TABLE {table} ADD {column} VARCHAR2({width})",
      "INSERT INTO {table} ({key}) VALUES (?)",
      "DELETE FROM {table} WHERE {key}=?",
      "SELECT {column} FROM {table} WHERE {key}=?",
      "UPDATE {table} SET {column}=? WHERE {key}=?",
  };
  return dialect;
}

const OracleDialect& PostgresDialect() {
  // The lambda runs once, on the first call, after the Oracle dialect it copies.
  static const OracleDialect dialect = [] {
    OracleDialect d = OracleServerDialect();
    d.dbmsName = "PostgreSQL";
    // The base tables of the connection's current schema, the comments table among them.
    d.listTables =
        "SELECT table_name AS \"TABLE_NAME\" FROM information_schema.tables "
        "WHERE table_schema = current_schema() AND table_type = 'BASE TABLE'";
    // No index-organised tables: the primary key's index keeps the dates in order.
    d.createSeriesTable = "CREATE TABLE {table} (\"Date\" TIMESTAMP NOT NULL PRIMARY KEY)";
    // psqlODBC reads a whole result before the first row is asked for.
    d.selectColumns = "SELECT * FROM {table} LIMIT 0";
    d.createComments = "CREATE TABLE {table} ({key} VARCHAR({width}) NOT NULL PRIMARY KEY)";
    d.addCommentColumn = "ALTER TABLE {table} ADD {column} VARCHAR({width})";
    return d;
  }();
  return dialect;
}

const OracleDialect& DialectFor(const std::string& dbmsName) {
  // rfind at position 0 is a prefix test: any name starting with "PostgreSQL" selects
  // PostgresDialect, and every other name, an empty one too, gets the Oracle dialect.
  return dbmsName.rfind(PostgresDialect().dbmsName, 0) == 0 ? PostgresDialect() : OracleServerDialect();
}

std::string FillStatement(const char* text, const std::vector<StatementMark>& marks) {
  // One pass over the text, so that a name holding a mark is never filled in again.
  std::string sql;
  for (const char* at = text; *at;) {
    const StatementMark* found = nullptr;
    for (const StatementMark& m : marks)
      if (std::strncmp(at, m.mark, std::strlen(m.mark)) == 0) found = &m;
    if (!found) {
      sql += *at++;
      continue;
    }
    // Quoting these two values would break them: {set} is already a list of quoted names with
    // placeholders, and {width} is a number.
    const bool verbatim = std::strcmp(found->mark, "{set}") == 0 || std::strcmp(found->mark, "{width}") == 0;
    sql += verbatim ? found->value : odbc::QuoteName(found->value);
    at += std::strlen(found->mark);
  }
  return sql;
}

std::string SetClause(const std::vector<std::string>& columns) {
  std::string clause;
  // For A and B this gives QuoteName("A")=?, QuoteName("B")=? with ", " between them, while an
  // empty list gives an empty clause.
  for (const std::string& column : columns) clause += (clause.empty() ? "" : ", ") + odbc::QuoteName(column) + "=?";
  return clause;
}
