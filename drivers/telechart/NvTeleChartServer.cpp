/*
 * Turns the component's securities into the tables of the server's single database, and opens or
 * closes those tables by name. Open creates and checks the component, adds the database and a
 * table with comments for each security id, and then keeps the component. Tables load their bars
 * later through Component(), which is null again after Close.
 */
#include "drivers/telechart/NvTeleChartServer.h"

#include <string>

namespace {

const char* ExchangeName(nvcom::LONG code) {
  switch (code) {
    case 1:
      return "NYSE";
    case 2:
      return "AMEX";
    case 3:
      return "OTC";
    default:
      // An unknown code gives an empty text, so the table's comment is set empty.
      return "";
  }
}

const char* CategoryName(nvcom::LONG code) {
  switch (code) {
    case 1:
      return "Stock";
    case 2:
      return "Index";
    case 3:
      return "Market Indicator";
    case 4:
      return "Industry Group Average";
    default:
      return "";
  }
}

// Adds a table for the security unless its name is empty or already listed (the listed table keeps
// its comments), and fills the new table's comments from the component.
void AddSecurity(NvTeleChartDB& db, TeleChartComponent& component, nvcom::LONG id) {
  const std::string name = component.TableName(id);
  if (name.empty() || !db.AddTable(name, false)) return;
  NvTeleChartTable& table = db.TableAt(db.NumTables() - 1);
  table.SetCommentInt("Warden Number", id);
  table.SetSymbol(component.Symbol(id).c_str());
  table.SetComment("Exchange", ExchangeName(component.ExchangeCode(id)));
  table.SetComment("Category", CategoryName(component.CategoryCode(id)));
  table.SetCommentInt("Optionable", component.IsOptionable(id) ? 1 : 0);
  table.SetCommentInt("IsActive", component.IsActive(id) ? 1 : 0);
}

}  // namespace

NvTeleChartTable* NvTeleChartDB::Find(const char* name) {
  // A null name is treated as not found.
  const int position = name ? IndexOf(name) : -1;
  return position < 0 ? nullptr : &TableAt(position);
}

int NvTeleChartDB::OpenTable(const std::string& name) {
  NvTeleChartTable* table = Find(name.c_str());
  return table ? table->Load() : -1;
}

int NvTeleChartDB::CloseTable(const std::string& name) {
  NvTeleChartTable* table = Find(name.c_str());
  if (!table) return -1;
  table->Unload();
  return 1;
}

int NvTeleChartServer::Open() {
  auto component = std::make_unique<TeleChartComponent>();
  if (!component->Create()) return 0;
  NvTeleChartDB* db = nullptr;
  try {
    // From here any automation call may throw. Every early return drops the component, so the
    // server stays closed.
    if (!component->IsConnected()) return 0;
    const std::vector<nvcom::LONG> ids = component->SecurityIds();
    if (ids.empty()) return 0;
    AddDatabase(kDatabaseName);
    db = Find(kDatabaseName);
    if (!db) return 0;
    for (const nvcom::LONG id : ids) AddSecurity(*db, *component, id);
  } catch (...) {  // an automation error, or memory: the securities added so far stay
    // The index is rebuilt on the failure path too, so the tables added before the failure are
    // indexed.
    if (db) db->RebuildIndex();
    return 0;
  }
  db->RebuildIndex();
  // The component is stored only on success; until then Component() stays null and no table can
  // load.
  component_ = std::move(component);
  return 1;
}

int NvTeleChartServer::Close() {
  component_.reset();
  return 1;
}
