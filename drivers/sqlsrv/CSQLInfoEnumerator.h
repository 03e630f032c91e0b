// Lists the SQL Server instances (from the driver's settings: Linux has no network browse of
// instances) and the databases of a server.
#pragma once

#include <string>
#include <vector>

class CSQLInfoEnumerator {
 public:
  virtual ~CSQLInfoEnumerator() = default;

  // Fills the instance list; 1 when it holds at least one instance.
  int EnumerateServers();
  // Connects with the connection string (5 s login timeout, no prompt) and fills the database list in
  // the dialect of the server; 1, or 0 on a database error.
  int GetDatabases(const char* connection);

  std::vector<std::string> servers;
  std::vector<std::string> databases;
  std::string dbmsName;  // of the server GetDatabases last reached
};
