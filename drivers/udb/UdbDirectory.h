// The client's database directory: the catalogued databases, and creating and dropping them. The
// Universal Database client keeps it in its system database directory; here a PostgreSQL server's
// database list stands in, read and changed over a maintenance connection.
#pragma once

#include <string>
#include <vector>

class UdbDirectory {
 public:
  virtual ~UdbDirectory() = default;
  // The database-name fields of the directory's entries; false when the directory cannot be read.
  virtual bool Scan(std::vector<std::string>& entries) = 0;
  // False when the client refuses.
  virtual bool Create(const std::string& name) = 0;
  virtual bool Drop(const std::string& name) = 0;
};

// True for a name the client takes: 1 to 8 letters, digits, '#' or '$', not starting with a digit.
bool IsClientDatabaseName(const std::string& name);
// The database an entry's name field lists: the field cut at its first blank; empty when that name
// contains "LDB" (the client's own databases) or breaks the client's rule.
std::string ListedDatabaseName(const std::string& field);

// The directory of the PostgreSQL server named by the settings ("Server", "Port", "Login",
// "Password"); each call opens its own connection to the server's database "postgres".
class PostgresDirectory : public UdbDirectory {
 public:
  bool Scan(std::vector<std::string>& entries) override;
  bool Create(const std::string& name) override;
  bool Drop(const std::string& name) override;
};

// The maintenance connection string of the settings.
std::string MaintenanceConnectString();
