/*
 * Connects a server object to its instance and manages the instance's databases. Open tries three
 * connection strings in turn and keeps the one that worked. AddDatabase gives each database object
 * the server's string plus its own DATABASE attribute. Creating, attaching and detaching each run
 * one dialect statement on a temporary connection through WithServer, which turns database errors
 * into false, and then add or remove the database object.
 */
#include "drivers/sqlsrv/NvSqlSrvServer.h"

#include "drivers/framework/odbc/NvConnectString.h"
#include "drivers/framework/util/FileUtil.h"
#include "drivers/sqlsrv/CSQLInfoEnumerator.h"
#include "drivers/sqlsrv/SqlSrvDialect.h"
#include "drivers/sqlsrv/SqlSrvSettings.h"
#include "libs/dialog/NvDialog.h"
#include "platform/odbc/OdbcCatalog.h"

std::string NvSqlSrvServer::LoginConnectString(const std::string& login, const std::string& password) const {
  return "DRIVER={" + sqlsrv::OdbcDriverName() + "}" + ConnectAttribute("SERVER", Name()) +
         ConnectAttribute("UID", login) + ConnectAttribute("PWD", password);
}

std::string NvSqlSrvServer::DriverConnectPrompt() const {
  // Both buffers start zeroed; copying at most size-1 bytes of the default login keeps the last
  // byte as the terminator, so a longer login is cut short.
  char login[NV_LOGIN_TEXT_SIZE] = "", password[NV_LOGIN_TEXT_SIZE] = "";
  sqlsrv::DefaultLogin().copy(login, sizeof login - 1);
  const std::string prompt = "Please provide the valid login ID and password to connect to server \"" + Name() + "\"";
  // A cancelled prompt gives an empty string, which Open treats as failure.
  if (!GetPasswordDlg(nullptr, "SQL Server Login", prompt.c_str(), "Login ID", "Password", login, password)) return "";
  return LoginConnectString(login, password);
}

int NvSqlSrvServer::Open() {
  CSQLInfoEnumerator enumerator;
  std::string connect = sqlsrv::StoredConnectString();
  // A stored string carries no password: the password setting completes it.
  if (!connect.empty() && !sqlsrv::DefaultPassword().empty())
    connect += ConnectAttribute("PWD", sqlsrv::DefaultPassword());
  // The fallbacks run in order: stored string, then the settings login, then the prompt. A stored
  // string that works is not written again; a string found by a fallback replaces it.
  if (connect.empty() || !enumerator.GetDatabases(connect.c_str())) {
    connect = LoginConnectString(sqlsrv::DefaultLogin(), sqlsrv::DefaultPassword());
    if (!enumerator.GetDatabases(connect.c_str())) {
      connect = DriverConnectPrompt();
      if (connect.empty() || !enumerator.GetDatabases(connect.c_str())) {
        // When all three fail, the stored string is cleared so the next Open does not start from
        // it.
        sqlsrv::StoreConnectString("");
        return 0;
      }
    }
    sqlsrv::StoreConnectString(connect);
  }
  SetConnectString(connect);
  // Databases the reached server's dialect counts as system databases are left out; the rest
  // become closed database objects.
  for (const auto& name : enumerator.databases)
    if (!IsSystemDatabase(DialectFor(enumerator.dbmsName), name)) AddDatabase(name.c_str(), 1);
  return 1;
}

int NvSqlSrvServer::AddDatabase(const char* name, int) {
  // Add refuses a name that already exists, and the call then answers 0.
  if (!name || !Add(name, 1)) return 0;
  NvSqlSrvDB* database = Find(name);
  database->SetName(name);
  // Each database connects with the server's string plus its own DATABASE attribute.
  database->SetConnectString(ConnectString() + ConnectAttribute("DATABASE", name));
  // If the connection is already open, it is closed and reopened so that it uses the string just
  // set.
  if (database->GetConnection().IsOpen()) {
    database->Close();
    return database->Open();
  }
  return 1;
}

// The connection lasts only for this call; exceptions of any type other than DbError pass through.
bool NvSqlSrvServer::WithServer(const std::function<void(odbc::Connection&)>& work) {
  try {
    odbc::Connection server;
    server.Open(ConnectString());
    work(server);
    return true;
  } catch (const odbc::DbError&) {
    return false;
  }
}

int NvSqlSrvServer::CreateDatabase(const char* path) {
  if (!path) return 0;
  // PathToTitle and PathToFolder rewrite the buffers in place; the resizes below cut each string
  // at the terminator they leave.
  std::string title = path, folder = path;
  PathToTitle(title.data());
  PathToFolder(folder.data());
  title.resize(std::char_traits<char>::length(title.c_str()));
  folder.resize(std::char_traits<char>::length(folder.c_str()));
  // A database the connection string could not name would be created but never opened.
  if (title.empty() || Find(title.c_str()) || !IsPlainConnectValue(title)) return 0;
  // No folder means a plain name, which the server creates on its own files.
  if (folder.empty()) {
    if (!WithServer([&](odbc::Connection& c) {
          odbc::CheckNewName(c, title);
          c.Execute(FormatStatement(DialectFor(c.DbmsName()).createDatabase, title));
        }))
      return 0;
    return AddDatabase(title.c_str(), 1);
  }
  // A path to an existing file attaches that file; any other path creates a new database file.
  if (FileExists(path)) return AttachDatabase(title.c_str(), path);
  return CreateDatabaseFile(title.c_str(), path);
}

int NvSqlSrvServer::CreateDatabaseFile(const char* name, const char* file) {
  if (!name || !file) return 0;
  if (!WithServer([&](odbc::Connection& c) {
        odbc::CheckNewName(c, name);
        const SqlSrvDialect& dialect = DialectFor(c.DbmsName());
        // Servers that keep no database files of their own choice create the database by name.
        c.Execute(dialect.createDatabaseFile ? FormatStatement(dialect.createDatabaseFile, name, file)
                                             : FormatStatement(dialect.createDatabase, name));
      }))
    return 0;
  return AddDatabase(name, 1);
}

int NvSqlSrvServer::AttachDatabase(const char* name, const char* file) {
  if (!name || !file) return 0;
  if (!WithServer([&](odbc::Connection& c) {
        odbc::CheckNewName(c, name);
        const SqlSrvDialect& dialect = DialectFor(c.DbmsName());
        // A dialect with no attach statement is reported as a DbError, so WithServer answers false
        // just as for a refused statement.
        if (!dialect.attachDatabase) throw odbc::DbError("the server cannot attach database files", "HYC00");
        c.Execute(FormatStatement(dialect.attachDatabase, name, file));
      }))
    return 0;
  return AddDatabase(name, 1);
}

int NvSqlSrvServer::DetachDatabase(const char* name) {
  NvSqlSrvDB* database = Find(name);
  if (!database) return 0;
  const std::string detached = name;  // name may point into the object removed next
  // Closed before Remove, while the object still exists.
  database->Close();
  Remove(detached.c_str());
  // If the dialect has no detach statement, nothing is run and the call answers 1; the object is
  // removed either way.
  return WithServer([&](odbc::Connection& c) {
    const SqlSrvDialect& dialect = DialectFor(c.DbmsName());
    if (dialect.detachDatabase) odbc::Statement(c).Execute(dialect.detachDatabase, {detached});
  })
             ? 1
             : 0;
}
