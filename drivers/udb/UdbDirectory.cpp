/*
 * Checks database names against the client's naming rule and reads, creates and drops databases on
 * the PostgreSQL server named by the settings. Each PostgresDirectory call opens its own
 * maintenance connection through OnServer, runs one statement from the PostgreSQL statement set,
 * and turns a database error into false.
 */
#include "drivers/udb/UdbDirectory.h"

#include "drivers/framework/odbc/NvConnectString.h"
#include "drivers/framework/odbc/NvDatabaseStatements.h"
#include "drivers/udb/UdbSettings.h"
#include "platform/odbc/OdbcStatement.h"

#include <cctype>

bool IsClientDatabaseName(const std::string& name) {
  // For example "ABCDEFGHI" fails on length and "1ABC" on its first character; the cast to
  // unsigned char keeps bytes above 127 valid arguments for the ctype calls.
  if (name.empty() || name.size() > 8 || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (unsigned char c : name)
    if (!std::isalnum(c) && c != '#' && c != '$') return false;
  return true;
}

std::string ListedDatabaseName(const std::string& field) {
  // With no blank the whole field is kept; a leading blank, as in " LEAD", gives an empty name
  // that the rule then rejects.
  const std::string name = field.substr(0, field.find(' '));
  return name.find("LDB") == std::string::npos && IsClientDatabaseName(name) ? name : "";
}

std::string MaintenanceConnectString() {
  return "DRIVER={" + udb::OdbcDriverName() + "}" + ConnectAttribute("SERVER", udb::ServerName()) +
         ConnectAttribute("PORT", udb::ServerPort()) + ConnectAttribute("UID", udb::MaintenanceLogin()) +
         ConnectAttribute("PWD", udb::MaintenancePassword()) + ";DATABASE=postgres";
}

namespace {

// Runs work on a fresh maintenance connection; false on a database error.
template <class Work>
bool OnServer(Work&& work) {
  try {
    odbc::Connection server;
    server.Open(MaintenanceConnectString(), 5);
    work(server);
    return true;
  } catch (const odbc::DbError&) {
    return false;
  }
}

}  // namespace

bool PostgresDirectory::Scan(std::vector<std::string>& entries) {
  const NvDatabaseStatements& statements = PostgresDatabaseStatements();
  entries.clear();
  // A database error part way through the list leaves the entries read so far in place, yet Scan
  // returns false.
  return OnServer([&](odbc::Connection& server) {
    odbc::Statement list(server);
    list.Execute(statements.listDatabases);
    while (list.Next()) {
      const std::string name = list.GetText(0).value_or("");
      if (!IsSystemDatabase(statements.systemDatabases, name)) entries.push_back(name);
    }
  });
}

bool PostgresDirectory::Create(const std::string& name) {
  return IsClientDatabaseName(name) && OnServer([&](odbc::Connection& server) {
           server.Execute(FormatStatement(PostgresDatabaseStatements().createDatabase, name));
         });
}

bool PostgresDirectory::Drop(const std::string& name) {
  return OnServer([&](odbc::Connection& server) {
    server.Execute(FormatStatement(PostgresDatabaseStatements().dropDatabase, name));
  });
}
