// The one server of the TeleChart driver, "TeleChart", with one database, "All symbols", whose
// tables are the securities the TeleChart component knows.
#pragma once

#include "drivers/framework/dataserver/NvVDataServer.h"
#include "drivers/framework/dataserver/NvVDatabaseIdx.h"
#include "drivers/telechart/NvTeleChartTable.h"
#include "drivers/telechart/TeleChartComponent.h"

#include <memory>
#include <string>

class NvTeleChartDB : public NvVDatabaseIdx<NvTeleChartTable> {
 public:
  // Loads the named table: 1, 0 when it cannot be loaded, -1 for an unknown name.
  int OpenTable(const std::string& name);
  // Drops the named table's bars: 1, or -1 for an unknown name.
  int CloseTable(const std::string& name);
  // The table of that name (the later one when two share it), or null.
  NvTeleChartTable* Find(const char* name);
};

class NvTeleChartServer : public NvVDataServer<NvTeleChartDB> {
 public:
  static constexpr const char* kDatabaseName = "All symbols";

  int AddDatabase(const std::string& name) override { return AddNamedDatabase(name); }

  // Connects to the component and adds the database and a table for each security not yet
  // present. 0 when the component is missing, not connected or knows no security.
  int Open();
  // Releases the component; the tables and their loaded bars stay.
  int Close();

  // The component while the server is open, else null.
  TeleChartComponent* Component() { return component_.get(); }

 private:
  std::unique_ptr<TeleChartComponent> component_;
};

// The driver's one server (made when the driver loads).
NvTeleChartServer* GetDriverServer();
