/*
 * Keeps the server's list of databases in step with the directory. Open scans the directory only
 * when nothing is listed, and Close closes and forgets every database. Create and Drop therefore
 * close, change the directory, and reopen, so the next list reflects the change.
 */
#include "drivers/udb/NvUdbServer.h"

#include "drivers/udb/UdbDataSource.h"
#include "drivers/udb/UdbSettings.h"

// The qualified call runs this class's Close and not a virtual override.
NvUdbServer::~NvUdbServer() { NvUdbServer::Close(); }

int NvUdbServer::AddDatabase(const std::string& name) {
  if (!NvVDataServer::AddDatabase(name)) return 0;
  NvVDataServer::Find(name)->SetName(name.c_str());
  return 1;
}

int NvUdbServer::Open() {
  if (NumDatabases() > 0) return 1;
  std::vector<std::string> entries;
  if (!directory_->Scan(entries)) return 0;
  for (const std::string& entry : entries) {
    const std::string name = ListedDatabaseName(entry);
    if (!name.empty()) AddDatabase(name);
  }
  return 1;
}

int NvUdbServer::Close() {
  // Goes from the last index down, since each removal shifts the indices after it.
  for (int i = NumDatabases() - 1; i >= 0; --i) {
    // The name is copied because RemoveDatabase destroys the object it came from.
    const std::string name = *DatabaseName(i);
    Find(name.c_str())->Close();
    RemoveDatabase(name);
  }
  return 1;
}

int NvUdbServer::CreateDatabase(const char* name) {
  if (!name || Find(name)) return 0;
  Close();
  const bool created = directory_->Create(name);
  Open();
  return created ? 1 : 0;
}

int NvUdbServer::DeleteDatabase(const char* name) {
  if (!name || !Find(name)) return 0;
  const std::string dropped = name;  // name may point into the object removed next
  Close();
  const bool done = directory_->Drop(dropped);
  if (done) {
    udb::RemoveDataSource(udb::OdbcDriverName(), dropped);
    udb::ForgetConnectString(dropped);
  }
  Open();
  return done ? 1 : 0;
}
