/*
 * Looks up the workbench's fixed English texts by numeric id, fills a text's "%s" with one
 * argument, and chooses an advice text for a data server that reports no databases. The tables are
 * function-local statics built on first use, and the returned pointers point at string literals,
 * so they stay valid for the whole run.
 */
#include "workbench/core/WorkbenchStrings.h"

#include <strings.h>
#include <map>

const char* WorkbenchString(int id) {
  static const std::map<int, const char*> texts = {
      {kStringConnectingServer, "Connecting to data server \"%s\""},
      {kStringOpeningDatabase, "Opening database \"%s\""},
      {kStringSelectSymbols, "Select symbols"},
      {kStringSelectSymbolsPrompt, "Please select the symbols to model from the list below"},
      {kStringAvailableSymbols, "Available symbols"},
      {kStringSelectedSymbols, "Selected symbols"},
      {kStringImportingSymbol, "Importing symbol \"%s\""},
      {kStringServerNotAvailable, "Server \"%s\" not available."},
      {kStringServerWithoutDatabases, "Server \"%s\" has no databases."},
      {kStringDidYouKnow, "Did you know..."},
      {kStringTipsNotFound, "Tips not found"},
      {kStringTipsCorrupted, "Tips file corrupted"},
      {kStringSeriesValue, "value"},
      {kStringSeriesForecast, "forecast"},
      {kStringSeriesHighLimit, "high limit"},
      {kStringSeriesLowLimit, "low limit"},
      {kStringSeriesFitted, "fitted"},
      {kStringGridFont, "Arial"},
      {kStringTitleFont, "Times New Roman"},
      {kStringDateHeader, "date"},
      {kStringVarianceHeader, "variance"},
      {kStringSeriesNameTaken, "The series with such name already exists. Please choose another name."},
      {kStringDateTaken, "This series already contains the point with such date. Please choose another date."},
      {kStringWrongDate, "Wrong date "},
      {kStringWrongNumber, "Wrong number!"},
  };
  // An id outside the table gives "", not a null pointer, so callers may build strings from any
  // id.
  auto found = texts.find(id);
  return found == texts.end() ? "" : found->second;
}

std::string WorkbenchString(int id, const std::string& argument) {
  // Only the first "%s" is replaced, by plain text insertion rather than printf, so a '%' in the
  // argument stays as it is. A text without "%s", such as kStringDidYouKnow, comes back unchanged.
  // With kStringServerNotAvailable and "Main" the result is Server "Main" not available.
  std::string text = WorkbenchString(id);
  if (std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, argument);
  return text;
}

// One name is compared ignoring letter case before the table is searched, and the table lookup is
// exact: a name that differs from a key only in case falls through to the general text.
std::string AddDatabaseAdvice(const std::string& server) {
  // The data servers of the suite's drivers, by the names they report.
  static const std::map<std::string, const char*> advice = {
      {"MetaStock",
       "Add one first: a folder of MetaStock data with the tool metastock_add_folder (for example "
       "\"metastock_add_folder ~/quotes/\"), or with File > Open... or File > New in the quote-database "
       "explorer."},
      {"MS Access",
       "Add one first: open an Access database file (.mdb) with File > Open... in the quote-database "
       "explorer, or create one there with File > New."},
      {"Udb",
       "Its databases are those of the database server that its settings \"Server\" and \"Port\" name. "
       "Create one there with the server's own tools or with File > New in the quote-database explorer."},
      {"Oracle",
       "Its databases are the service aliases of the Oracle client's tnsnames.ora (in $TNS_ADMIN, or in "
       "network/admin below $ORACLE_HOME). Add the alias of your database there."},
      {"Yahoo",
       "Its databases are the exchanges of its catalog NvYahooCatalog.mdb (in the folder Data beside the "
       "programs, or where its setting \"CatalogPath\" points), which is missing or empty."},
  };
  // "SQL Server" names the first instance of the SQL Server driver in any letter case.
  if (strcasecmp(server.c_str(), "SQL Server") == 0)
    return "Its databases are those of the instance that its setting \"Servers\" names, reached through "
           "the ODBC driver its setting \"Driver\" names. Create one there with the server's own tools or "
           "with File > New in the quote-database explorer.";
  const auto found = advice.find(server);
  // Any name not in the table, including the empty one, gets the general advice.
  if (found != advice.end()) return found->second;
  return "Add one first with File > New or File > Open... in the quote-database explorer, or with the data "
         "server's own tools.";
}
