/*
 * Builds identifiers and catalog queries for an ODBC connection. QuoteName makes names usable in
 * statements, CheckNewName tests them against the driver's length limit, and EscapePattern
 * neutralises search-pattern characters. ListTables and ListColumns restrict SQLTables and
 * SQLColumns to the connection's current schema and then keep only rows whose schema, and for
 * columns the table, match exactly.
 */
#include "platform/odbc/OdbcCatalog.h"

#include "platform/odbc/OdbcStatement.h"

namespace odbc {

std::string QuoteName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    quoted += c;
    // A quote inside is doubled: a"b becomes "a""b".
    if (c == '"') quoted += '"';
  }
  return quoted + '"';
}

void CheckNewName(const Connection& connection, const std::string& name) {
  SQLUSMALLINT limit = 0;
  // The limit is asked on every call; a driver reporting 0 sets no limit.
  Check(SQLGetInfo(connection.Handle(), SQL_MAX_IDENTIFIER_LEN, &limit, sizeof limit, nullptr), SQL_HANDLE_DBC,
        connection.Handle(), "identifier length");
  if (name.empty()) throw DbError("empty name", "HY090");
  // Compared in bytes, so a name with multibyte characters counts each byte.
  if (limit > 0 && name.size() > limit)
    throw DbError("name longer than " + std::to_string(limit) + " bytes: " + name, "42000");
}

std::string EscapePattern(const Connection& connection, const std::string& name) {
  char escape[8] = {};
  SQLSMALLINT length = 0;
  Check(SQLGetInfo(connection.Handle(), SQL_SEARCH_PATTERN_ESCAPE, escape, sizeof escape, &length), SQL_HANDLE_DBC,
        connection.Handle(), "pattern escape");
  // Only the first character of the reported escape is used; with none reported the name passes
  // unchanged.
  if (escape[0] == '\0') return name;
  std::string escaped;
  for (char c : name) {
    // With escape '\', "A_B" becomes "A\_B".
    if (c == '_' || c == '%' || c == escape[0]) escaped += escape[0];
    escaped += c;
  }
  return escaped;
}

// Catalog calls name the connection's schema, so that a same-named table of another schema is
// neither listed nor merged into this one's columns.
namespace {

struct SchemaPattern {
  std::string schema;   // exact name; empty: the DBMS has none
  std::string pattern;  // escaped for the catalog call
  // A null pointer with length 0 leaves the catalog call unrestricted by schema; the pointer stays
  // valid while this object lives.
  SQLCHAR* Argument() { return schema.empty() ? nullptr : (SQLCHAR*)pattern.c_str(); }
  SQLSMALLINT Length() const { return schema.empty() ? 0 : SQL_NTS; }
  // Compares the row's schema column with the unescaped name.
  bool Matches(Statement& statement) const { return schema.empty() || statement.GetText(1) == schema; }
};

SchemaPattern CurrentSchemaPattern(Connection& connection) {
  const std::string& schema = connection.CurrentSchema();
  return {schema, schema.empty() ? std::string() : EscapePattern(connection, schema)};
}

}  // namespace

std::vector<std::string> ListTables(Connection& connection, const std::string& tableType) {
  SchemaPattern schema = CurrentSchemaPattern(connection);
  Statement statement(connection);
  statement.Run("list tables", [&](SQLHSTMT handle) {
    // "%" matches every table name; the type string is passed as given.
    return SQLTables(handle, nullptr, 0, schema.Argument(), schema.Length(), (SQLCHAR*)"%", SQL_NTS,
                     (SQLCHAR*)tableType.c_str(), SQL_NTS);
  });
  std::vector<std::string> names;
  while (statement.Next())
    if (schema.Matches(statement)) names.push_back(statement.GetText(2).value_or(""));
  return names;
}

std::vector<ColumnInfo> ListColumns(Connection& connection, const std::string& table) {
  SchemaPattern schema = CurrentSchemaPattern(connection);
  Statement statement(connection);
  // The escaped form goes only to the driver; rows are compared with the plain name.
  const std::string pattern = EscapePattern(connection, table);
  statement.Run("list columns", [&](SQLHSTMT handle) {
    return SQLColumns(handle, nullptr, 0, schema.Argument(), schema.Length(), (SQLCHAR*)pattern.c_str(), SQL_NTS,
                      (SQLCHAR*)"%", SQL_NTS);
  });
  std::vector<ColumnInfo> columns;
  while (statement.Next()) {
    // Filtered again: a driver may ignore the escape
    if (!schema.Matches(statement) || statement.GetText(2).value_or("") != table) continue;
    // The data type column is read as a double and truncated to int.
    columns.push_back({statement.GetText(3).value_or(""), int(statement.GetDouble(4))});
  }
  return columns;
}

}  // namespace odbc
