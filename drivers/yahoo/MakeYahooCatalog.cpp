// Builds the Yahoo driver's catalog from its text list:
//   make_yahoo_catalog <list.txt> <NvYahooCatalog.mdb>
// The file is written beside the target and renamed over it, so a failed run leaves no half catalog.
#include "drivers/yahoo/NvYahooDB.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Passed to Create as the new catalog's locale.
constexpr const char* kLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

// Splits on every bar, so "a||b" gives three parts with an empty middle one and a trailing bar
// gives an empty last part.
std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t bar; (bar = line.find('|', start)) != std::string::npos; start = bar + 1)
    parts.push_back(line.substr(start, bar - start));
  parts.push_back(line.substr(start));
  return parts;
}

dao::FieldInfo TextField(const char* name, bool required) {
  dao::FieldInfo field;
  field.name = name;
  field.size = 255;
  field.required = required;
  field.collatingOrder = dao::kCollateGeneral;
  return field;
}

void CreateExchanges(dao::Database& db) {
  dao::TableDef def(db);
  def.Create("Exchanges");
  def.CreateField(TextField("Name", true));
  for (const char* name : {"Short", "Country", "Suffix"}) def.CreateField(TextField(name, false));
  // The Exchanges table's primary index is on Name.
  def.CreateIndex({"PrimaryKey", {{"Name"}}, true, true, false, false, true});
  def.Append();
}

void AddRow(dao::Database& db, const std::string& table, const std::vector<std::string>& fields,
            const std::vector<std::string>& values) {
  dao::Recordset rows(db);
  rows.Open(table);
  rows.AddNew();
  for (std::size_t i = 0; i < fields.size(); ++i)
    rows.SetValue(fields[i], values[i].empty() ? dao::Value::Null() : dao::Value::Text(values[i]));
  rows.Update();
}

void Build(std::istream& list, dao::Database& db) {
  CreateExchanges(db);
  std::string exchange, line;
  // The line number counts every line read, comments and blank lines included, so errors point at
  // the file's own lines.
  for (int number = 1; std::getline(list, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> parts = Split(line);
    const bool withTable = parts[0] == "exchange";
    // An exchange line needs exactly five parts; both kinds add an Exchanges row and become the
    // current exchange, but only the first creates a company table.
    if ((withTable || parts[0] == "exchange-without-table") && parts.size() == 5) {
      exchange = parts[1];
      AddRow(db, "Exchanges", {"Name", "Short", "Country", "Suffix"}, {parts[1], parts[2], parts[3], parts[4]});
      NvYahooDB table;
      table.SetCatalog(&db);
      table.SetName(exchange);
      if (withTable && !table.CreateTable()) throw dao::DaoError(dao::kErrInvalidName, "cannot create " + exchange);
    } else if (parts[0] == "company" && parts.size() == 3 && !exchange.empty()) {
      AddRow(db, exchange, {"Company", "Symbol"}, {parts[1], parts[2]});
    } else {
      throw dao::DaoError(dao::kErrInvalidArgument, "line " + std::to_string(number) + " is not understood");
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 marks wrong usage, 1 an unreadable list or a failed build.
  if (argc != 3) {
    std::cerr << "usage: make_yahoo_catalog <list.txt> <catalog.mdb>\n";
    return 2;
  }
  std::ifstream list(argv[1]);
  if (!list) {
    std::cerr << "cannot read " << argv[1] << "\n";
    return 1;
  }
  const std::filesystem::path target = argv[2];
  const std::filesystem::path temporary = target.string() + ".new";
  std::error_code ignored;
  std::filesystem::create_directories(target.parent_path(), ignored);
  // A stale file from an earlier failed run is removed first so Create starts fresh; errors here
  // are ignored.
  std::filesystem::remove(temporary, ignored);
  try {
    dao::Database db;
    db.Create(temporary.string(), kLocale);
    Build(list, db);
    db.Close();
    // The target is replaced only after the catalog is closed, so it never holds a partial build.
    std::filesystem::rename(temporary, target);
  } catch (const std::exception& error) {
    std::filesystem::remove(temporary, ignored);
    std::cerr << argv[1] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
