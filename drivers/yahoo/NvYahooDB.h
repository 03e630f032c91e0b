// One exchange of the Yahoo catalog: its table of companies ("Company", "Symbol"), read in the
// order of its index "CompanyIndex". The catalog database is the server's; the table is this
// object's own while the exchange is open.
#pragma once

#include <memory>
#include <optional>
#include <string>

class NvDaoTable;
namespace dao {
class Database;
}

class NvYahooDB {
 public:
  NvYahooDB();
  virtual ~NvYahooDB();
  NvYahooDB(const NvYahooDB&) = delete;
  NvYahooDB& operator=(const NvYahooDB&) = delete;

  void SetCatalog(dao::Database* catalog) { catalog_ = catalog; }
  void SetName(const std::string& name) { name_ = name; }

  // Opens the exchange's table; 1 when open (also already), 0 when it cannot be opened.
  int Open();
  // Closes the table; 1.
  int Close();
  // Creates the exchange's table with the catalog layout; 1, or 0 when it cannot be made.
  int CreateTable();

  // Companies of the open table; 0 when closed.
  int NumTables();
  // Company index in index order; nothing when closed or out of range.
  std::optional<std::string> GetTableName(int index);
  // The company's "Symbol" (the name compared exactly); nothing when closed, unknown or empty.
  std::optional<std::string> GetSymbol(const char* company);
  bool HasCompany(const char* company) { return GetSymbol(company).has_value(); }

 private:
  dao::Database* catalog_ = nullptr;
  std::unique_ptr<NvDaoTable> table_;
  std::string name_;
};
