// The one server of the Access driver, "MS Access": each database is a file of the DAO store
// (.mdb), named by its full path. The files are remembered in the profile section "Databases";
// the list is written whenever it changes, so that a program that ends without CloseServer, or
// crashes, still finds its files on the next run.
#pragma once

#include <string>

#include "drivers/framework/dao/NvTimeSeriesDaoDB.h"
#include "drivers/framework/persist/NvVPersistServer.h"

// The longest database name, with its terminator.
constexpr int kMaxDatabasePath = 260;

class NvTimeSeriesDaoServer : public NvVPersistServer<NvTimeSeriesDaoDB> {
 public:
  NvTimeSeriesDaoServer() : NvVPersistServer("Databases") {}

  // Adds the file and sets its path as the database's name.
  int AddDatabase(const std::string& path) override { return AddNamedDatabase(path); }
  using NvVPersistServer::RemoveDatabase;
  // 1 when something exists at the path.
  int DatabaseExists(const std::string& path) override;

  // Finds the database of the path or adds it, then opens it (a missing file is created). A path
  // that is not absolute or does not fit a name buffer is refused; a file that cannot be opened
  // (a real Access file, another program's file) leaves the server, and the log tells why. 1 or 0.
  int OpenOrAddDatabase(const std::string& path);
  // Closes the database, deletes its file with SQLite's side files, and removes it. 0 when the
  // path is no database of the server, or when its file is not one of the store's own or cannot
  // be deleted: the database then stays listed, closed.
  int DeleteDatabaseFile(const std::string& path);
  // Removes the database (closing its file) from the server and from the list.
  void ForgetDatabase(const std::string& path);
};
