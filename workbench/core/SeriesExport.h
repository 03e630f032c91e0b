#pragma once

// Export of a table or history grid as delimited or fixed-width text. Numbers are written in the
// "C" locale; dates through the caller's formatter (the user's locale). A missing value or date
// is an empty field (width 0) or blanks (fixed width), never "inf".

#include <functional>
#include <string>
#include <vector>

struct ExportRow {
  double date;
  std::vector<double> numbers;  // one per column after the date
};

class KChannel;
class KHistoryTable;

struct ExportLayout {
  std::vector<std::string> header;  // the date column's caption first
  int width = 0;                    // 0: no padding (CSV)
  int precision = 10;               // significant digits
  std::string separator;
};

// The table view's rows: the input's observations, then the output's forecasts (output may be null),
// each with its value and a mark that tells the forecasts (1) from the observations (0).
std::vector<ExportRow> TableExportRows(const KChannel& input, const KChannel* output);
// The history view's rows: date, value, forecast and half-width of every history-table row.
std::vector<ExportRow> HistoryExportRows(const KHistoryTable& history);

// value as "%*.*g" in the "C" locale; width blanks when missing (empty for width 0).
std::string ExportNumber(double value, int width, int precision);

// The whole text: header line, then one line per row, each ended by "\n". Every caption but the
// last is padded with blanks to precision characters when width equals precision.
std::string ExportText(const ExportLayout& layout, const std::vector<ExportRow>& rows,
                       const std::function<std::string(double)>& dateText);

// Writes text into path through a temporary file beside it, so that a failure leaves no partial
// file and an existing file untouched. False with error set (system message) on failure.
bool WriteExportFile(const std::string& path, const std::string& text, std::string& error);

// The CSV field separator: Linux locales have no list separator, so ";" where numbers are
// written with a decimal comma, else ",".
std::string CsvSeparator(const std::string& decimalPoint);
