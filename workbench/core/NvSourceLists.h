#pragma once

#include "workbench/core/NvDriverModule.h"
#include "workbench/core/NvTableReader.h"

#include <map>
#include <string>

// Walks over the servers, databases and tables of a borrowed module, one task at a time. Names
// come from a cache by index; the pointers returned stay valid until the cache is emptied (after
// a successful open or close, when indices may change) or the list is destroyed. A failed fetch
// answers null and caches nothing.

class NvServerList {
 public:
  explicit NvServerList(const NvDriverModule& module) : module_(module) {}

  int Count() const { return module_.NumServers(); }
  const char* Name(int index);
  bool Open(const char* name);
  bool Close(const char* name);
  bool Close(int index);
  // The data manager's server dialog; the chosen name, in one string shared by every server
  // list and valid until the next choice. Null when cancelled or the module is no data manager.
  const char* SelectDialog(void* owner);

 private:
  const NvDriverModule& module_;
  std::map<int, std::string> names_;
};

class NvDatabaseList {
 public:
  NvDatabaseList(const NvDriverModule& module, std::string server) : module_(module), server_(std::move(server)) {}

  int MaxName() const { return module_.MaxDatabaseName(server_.c_str()); }
  int Count() const { return module_.NumDatabases(server_.c_str()); }
  const char* Name(int index);
  bool Open(const char* database);
  // As NvServerList::SelectDialog, for a database of the server; its own shared string.
  const char* SelectDialog(void* owner);

 private:
  const NvDriverModule& module_;
  std::string server_;
  std::map<int, std::string> names_;
};

class NvTableList {
 public:
  NvTableList(const NvDriverModule& module, std::string server, std::string database)
      : module_(module), server_(std::move(server)), database_(std::move(database)) {}

  int Count() const { return module_.NumTables(server_.c_str(), database_.c_str()); }
  int MaxName() const { return module_.MaxTableName(server_.c_str(), database_.c_str()); }
  const char* Name(int index);
  // A reader of the table (which need not be open); of table "" when the index has no name.
  NvTableReader Reader(int index);
  NvTableReader Reader(const char* table) const;
  bool Open(const char* table);
  bool Close(const char* table);

 private:
  const NvDriverModule& module_;
  std::string server_;
  std::string database_;
  std::map<int, std::string> names_;
};
