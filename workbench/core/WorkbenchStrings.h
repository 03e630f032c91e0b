#pragma once

#include <string>

// Texts of the workbench's string table, by id.
enum WorkbenchStringId {
  kStringConnectingServer = 2016,  // "Connecting to data server \"%s\""
  kStringOpeningDatabase = 2017,   // "Opening database \"%s\""
  kStringSelectSymbols = 2018,
  kStringSelectSymbolsPrompt = 2019,
  kStringAvailableSymbols = 2020,
  kStringSelectedSymbols = 2021,
  kStringImportingSymbol = 2022,     // "Importing symbol \"%s\""
  kStringServerNotAvailable = 2024,  // "Server \"%s\" not available."
  kStringServerWithoutDatabases = 2027,
  kStringDidYouKnow = 107,
  kStringTipsNotFound = 108,
  kStringTipsCorrupted = 109,
  kStringSeriesValue = 401,
  kStringSeriesForecast = 402,
  kStringSeriesHighLimit = 404,
  kStringSeriesLowLimit = 405,
  kStringSeriesFitted = 406,
  // Table and history views.
  kStringGridFont = 160,
  kStringTitleFont = 162,
  kStringDateHeader = 400,
  kStringVarianceHeader = 403,
  kStringSeriesNameTaken = 2050,
  kStringDateTaken = 2051,
  kStringWrongDate = 2053,
  kStringWrongNumber = 2054,
};

// The text of id; "" for an unknown id.
const char* WorkbenchString(int id);
// The text of id with its "%s" replaced by argument as it stands: names from drivers are text,
// never a format.
std::string WorkbenchString(int id, const std::string& argument);
// What gives a data server its first database, for the message of an import from a server that
// has none: the way of the suite's driver for that server, else a general one.
std::string AddDatabaseAdvice(const std::string& server);
