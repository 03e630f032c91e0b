#include "workbench/core/WorkbenchStrings.h"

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
      {kStringServerWithoutDatabases,
       "Server \"%s\" has no databases.\n\nAdd one first: a folder of MetaStock data with the tool "
       "metastock_add_folder (for example \"metastock_add_folder ~/quotes/\"), or a new database with "
       "File > New in the quote-database explorer."},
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
  auto found = texts.find(id);
  return found == texts.end() ? "" : found->second;
}

std::string WorkbenchString(int id, const std::string& argument) {
  std::string text = WorkbenchString(id);
  if (std::size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, argument);
  return text;
}
