/*
 * Fills the enumerator's public lists: instance names come from the driver's settings, and a
 * server's database names come from the listing query of its dialect.
 */
#include "drivers/sqlsrv/CSQLInfoEnumerator.h"

#include "drivers/sqlsrv/SqlSrvDialect.h"
#include "drivers/sqlsrv/SqlSrvSettings.h"
#include "platform/odbc/OdbcStatement.h"

int CSQLInfoEnumerator::EnumerateServers() {
  servers = sqlsrv::ServerNames();
  return servers.empty() ? 0 : 1;
}

int CSQLInfoEnumerator::GetDatabases(const char* connection) {
  databases.clear();
  if (!connection) return 0;
  try {
    odbc::Connection server;
    server.Open(connection, 5);
    dbmsName = server.DbmsName();
    odbc::Statement statement(server);
    statement.Execute(DialectFor(dbmsName).listDatabases);
    // The column is found by the name "name"; if no column has it, the call answers 0 with an
    // empty list.
    int nameField = -1;
    for (int i = 0; i < statement.NumFields(); ++i)
      if (statement.FieldName(i) == "name") nameField = i;
    if (nameField < 0) return 0;
    while (statement.Next()) databases.push_back(statement.GetText(nameField).value_or(""));
    return 1;
  } catch (const odbc::DbError&) {
    databases.clear();
    return 0;
  }
}
