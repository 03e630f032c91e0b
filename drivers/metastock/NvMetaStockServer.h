// The one server of the MetaStock driver, "MetaStock": each database is a folder holding a
// MetaStock index, named by its path ending in '/'. The open folders are remembered in the
// profile section "Databases", written as soon as a folder is opened, created, closed or deleted.
#pragma once

#include <string>

#include "drivers/framework/persist/NvVPersistServer.h"
#include "drivers/metastock/NvMetaStockDB.h"

class NvMetaStockDatabase : public NvMetaStockDB {
 public:
  // What the persistent server's Close runs on each folder: save it, keep it open.
  int Close() { return Save(); }
};

class NvMetaStockServer : public NvVPersistServer<NvMetaStockDatabase> {
 public:
  NvMetaStockServer() : NvVPersistServer("Databases") {}

  // Adds the folder and sets its path to the name.
  int AddDatabase(const std::string& folder) override;
  using NvVPersistServer::RemoveDatabase;
  // True when the folder holds "emaster" or "master" (any case).
  int DatabaseExists(const std::string& folder) override;

  // Adds the folder (when new) and reads its index; a folder that cannot be read is removed again.
  int OpenFolder(const std::string& folder);
  // Saves the folder, removes it, rewrites the list and saves the other folders. 0 when unknown,
  // or when a table could not be saved (logged, its unsaved changes dropped); the folder is
  // closed all the same.
  int CloseFolder(const std::string& folder);
  // Writes the list of open folders and saves each of them; 0 when a table could not be saved
  // (logged, its unsaved changes dropped).
  int Close() override;
  // Opens the folder when it holds an index, and every folder below it that does. 1 when any opened.
  int OpenFolderTree(const std::string& folder);
  // Makes the folder a database: one that holds an index is taken as it is; otherwise a new, empty
  // one (creating the folder when missing; files already in it are left alone). 0 on failure,
  // with the database removed again.
  int CreateFolder(const std::string& folder);
  // Removes a known database and deletes its MetaStock files; the folder itself goes only when
  // nothing else is left in it. 1 when the database and its files are gone.
  int DeleteFolder(const std::string& folder);

 private:
  // CreateFolder without the list's write.
  int MakeFolder(const std::string& folder);
};
