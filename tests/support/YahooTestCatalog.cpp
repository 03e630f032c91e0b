/*
 * Builds a catalog file through the DAO layer. It creates the file and the Exchanges table with
 * its rows. Then, for each exchange with hasTable set, it adds a table named after that exchange
 * holding its companies in the given order. A separate helper writes the Yahoo driver's settings
 * to the registry.
 */
#include "tests/support/YahooTestCatalog.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/registry/Profile.h"

#include <filesystem>

namespace nvtest {
namespace {

dao::FieldInfo Text(const char* name, int size, bool required) {
  dao::FieldInfo field;
  field.name = name;
  field.size = size;
  field.required = required;
  field.collatingOrder = dao::kCollateGeneral;
  return field;
}

void CreateTable(dao::Database& db, const std::string& name, const std::vector<dao::FieldInfo>& fields,
                 const std::string& index) {
  dao::TableDef def(db);
  def.Create(name);
  for (const auto& field : fields) def.CreateField(field);
  // The index is built on the first field, so fields must not be empty.
  def.CreateIndex({index, {{fields[0].name}}, true, true, false, false, true});
  def.Append();
}

void Insert(dao::Database& db, const std::string& table, const std::vector<std::optional<std::string>>& values) {
  dao::Recordset rows(db);
  rows.Open(table);
  rows.AddNew();
  for (std::size_t i = 0; i < values.size(); ++i)
    if (values[i] && !values[i]->empty()) rows.SetValue(int(i), dao::Value::Text(*values[i]));
  rows.Update();
}

}  // namespace

void WriteYahooCatalog(const std::string& path, const std::vector<CatalogExchange>& exchanges) {
  std::filesystem::remove(path);
  dao::Database db;
  db.Create(path, ";LANGID=0x0409;CP=1252;COUNTRY=0");
  CreateTable(
      db, "Exchanges",
      {Text("Exchange", 100, true), Text("Short", 50, false), Text("Country", 50, false), Text("Suffix", 10, false)},
      "ByName");
  for (const CatalogExchange& exchange : exchanges) {
    Insert(db, "Exchanges", {exchange.name, exchange.shortName, exchange.country, exchange.suffix});
    // An exchange without a table still gets its row in Exchanges.
    if (!exchange.hasTable) continue;
    CreateTable(db, exchange.name, {Text("Company", 255, true), Text("Symbol", 8, false)}, "CompanyIndex");
    for (const CatalogCompany& company : exchange.companies) Insert(db, exchange.name, {company.name, company.symbol});
  }
  db.Close();
}

void WriteYahooSetting(const char* entry, const char* value) {
  // The key and profile name are set on every call, so the write lands in Yahoo's profile whatever
  // profile was current before.
  SetRegistryKey("Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\Yahoo");
  SetProfileName("Yahoo");
  WriteProfileString("Settings", entry, value);
}

}  // namespace nvtest
