// A database of the Universal Database driver: its connection through the database's own data
// source, its series tables and its comments store "TIMESERIESCOMMENTS".
#pragma once

#include "drivers/framework/odbc/NvOdbcTimeSeriesDB.h"
#include "drivers/udb/NvUdbTable.h"

#include <string>

class NvUdbDB : public NvOdbcTimeSeriesDB<NvUdbTable> {
 public:
  inline static const char* const kCommentsTable = "TIMESERIESCOMMENTS";

  // Connects with the stored connection string and the login typed in this process; on failure asks
  // for a login ("Udb Login"), registers the data source with it and tries again, until it connects
  // or the user cancels (0, the database stays closed). Then lists the series tables, creating the
  // comments table when the database has none. 1 when connected.
  int Open() override;
  // Creates an empty series table with its date index; 0 when closed, when the name exists or is
  // not a name the server keeps whole, or on a database error.
  int CreateTable(const char* name) override;

 protected:
  // A closed database is connected for the comment transfers only, without a prompt.
  int WithConnection(const std::function<int()>& work) override;

 private:
  // Connects with the stored string and the remembered login; false on a database error.
  bool ConnectQuietly();
  // Lists the series tables and opens the comments store (creating its table when missing).
  void LoadTables();
};
