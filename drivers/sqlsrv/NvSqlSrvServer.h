// One SQL Server instance: its connection, its databases, and creating, attaching, detaching and
// dropping databases in the dialect of the server it reaches.
#pragma once

#include "drivers/framework/core/NvTimeSeriesServer.h"
#include "drivers/sqlsrv/NvSqlSrvDB.h"

#include <functional>

class NvSqlSrvServer : public NvTimeSeriesServer<NvSqlSrvDB> {
 public:
  // Connects with the stored connection string, else the login of the settings, else the login the
  // user gives at the prompt, and lists the server's databases (without its system databases).
  int Open() override;
  // A plain name creates the database on the server's own files; a path to an existing file attaches
  // it under the file's title; a path to a new file creates the database in that file.
  int CreateDatabase(const char* path) override;
  // Adds a closed database object whose connection string names the database; 0 when the name exists.
  int AddDatabase(const char* name, int flag) override;
  virtual int CreateDatabaseFile(const char* name, const char* file);

  int AttachDatabase(const char* name, const char* file);
  // Forgets the database and detaches it from the server; the object is gone even when the server
  // refuses. 0 for an unknown name or when the server refused.
  int DetachDatabase(const char* name);

 private:
  // Runs work on a temporary connection of the server; false on a database error.
  bool WithServer(const std::function<void(odbc::Connection&)>& work);
  // The connection string of the login, on the server.
  std::string LoginConnectString(const std::string& login, const std::string& password) const;
  // Asks the user for the login through the host's prompts (ODBC on Linux has no dialogs of its
  // own); the completed connection string, or empty when cancelled.
  std::string DriverConnectPrompt() const;
};
