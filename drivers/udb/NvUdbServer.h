// The one server of the Universal Database driver, "Udb": the databases of the client's directory.
// It is empty until Open scans the directory; Close forgets every database, so that the next Open
// scans again. Creating or dropping a database closes the server and opens it again.
#pragma once

#include "drivers/framework/dataserver/NvVDataServer.h"
#include "drivers/udb/NvUdbDB.h"
#include "drivers/udb/UdbDirectory.h"

#include <memory>

class NvUdbServer : public NvVDataServer<NvUdbDB> {
 public:
  using Child = NvUdbDB;

  explicit NvUdbServer(std::unique_ptr<UdbDirectory> directory) : directory_(std::move(directory)) {}
  ~NvUdbServer() override;

  // Adds a closed database that knows its name.
  int AddDatabase(const std::string& name) override;
  // Lists the directory's databases (see ListedDatabaseName) unless the server holds some already.
  // 0 when the directory cannot be read.
  virtual int Open();
  // Closes and forgets every database; 1.
  virtual int Close();
  // 1 when the client created the database; 0 when it is listed already or the client refused. The
  // server is reopened either way.
  virtual int CreateDatabase(const char* name);
  // 1 when the client dropped the database, whose data source and stored connection string then go
  // too; 0 when it is not listed or the client refused. The server is reopened either way.
  virtual int DeleteDatabase(const char* name);

  // The lookup of the export layer.
  NvUdbDB* Find(const char* name) { return name ? NvVDataServer::Find(name) : nullptr; }

 private:
  std::unique_ptr<UdbDirectory> directory_;
};
