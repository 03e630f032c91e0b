// A Yahoo catalog as another program would leave it, written through the DAO layer: an
// "Exchanges" table (name, short name, country, suffix) and one table of companies per exchange,
// rows in the order given (not sorted), a company's symbol possibly missing, an exchange possibly
// without its table.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace nvtest {

struct CatalogCompany {
  std::string name;
  std::optional<std::string> symbol;
};

struct CatalogExchange {
  std::string name, shortName, country, suffix;
  std::vector<CatalogCompany> companies;
  bool hasTable = true;
};

// Writes a new catalog file at path (replacing one that is there).
void WriteYahooCatalog(const std::string& path, const std::vector<CatalogExchange>& exchanges);

// Points the Yahoo driver's settings (section "Settings" of its profile) at the values; null
// values are removed. For tests that load Yahoo.so.
void WriteYahooSetting(const char* entry, const char* value);

}  // namespace nvtest
