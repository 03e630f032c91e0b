#include "libs/dtmgr/TableCopy.h"

#include <strings.h>

#include <algorithm>
#include <string>

#include "drivers/framework/core/NvExportGuard.h"
#include "libs/dtmgr/ModuleSet.h"
#include "libs/dtmgr/NvDtMgr.h"

namespace {

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& n) { return strcasecmp(n.c_str(), name.c_str()) == 0; });
}

// The dates a write must cover so that it replaces every record of the destination: from the
// earliest to the latest date of either side; +infinity for both when neither has a record.
struct Range {
  double from = kNvNoDate, to = kNvNoDate;
};

Range Covering(const char* s, const char* d, const char* t, const TableContent& content) {
  Range range{FirstDateTime(s, d, t), LastDateTime(s, d, t)};
  if (!content.dates.empty()) {
    range.from = std::min(range.from, content.dates.front());
    range.to = range.to == kNvNoDate ? content.dates.back() : std::max(range.to, content.dates.back());
  }
  return range;
}

bool HasBlockWrite(const char* server) {
  const ServerRoute* route = Modules().Find(server);
  return route && route->module->functions.SetData;
}

// A driver's column list is split at commas: a name holding one cannot be listed.
bool Listable(const std::vector<std::string>& columns) {
  return std::none_of(columns.begin(), columns.end(),
                      [](const std::string& c) { return c.find(',') != std::string::npos || c == "Date"; });
}

// Deletes the destination's columns that the content lacks.
bool DropOtherColumns(const char* s, const char* d, const char* t, const std::vector<std::string>& keep) {
  for (const std::string& c : ColumnNames(s, d, t))
    if (!Contains(keep, c) && !DeleteColumn(s, d, t, c.c_str())) return false;
  return true;
}

// One SetData call of "Date" and every column over the covering range: the driver replaces the
// records and creates the missing columns in one go.
bool WriteBlock(const char* s, const char* d, const char* t, const TableContent& content, Range range) {
  std::string list = "Date";
  for (const std::string& c : content.columns) list += "," + c;
  std::vector<double> block(content.dates);
  for (const std::vector<double>& values : content.values) block.insert(block.end(), values.begin(), values.end());
  block.push_back(kNvNoDate);  // never an empty buffer: an empty table is written with count 0
  const int count = static_cast<int>(block.size()) - 1;
  return SetData(s, d, t, list.c_str(), range.from, range.to, block.data(), count) == 1 &&
         DropOtherColumns(s, d, t, content.columns);
}

// Writes the content with the per-part calls: columns first, then the dates over the covering
// range, each column's values and the removal of the other columns.
bool WriteParts(const char* s, const char* d, const char* t, const TableContent& content, Range range) {
  const std::vector<std::string> present = ColumnNames(s, d, t);
  for (const std::string& c : content.columns)
    if (!Contains(present, c) && !CreateColumn(s, d, t, c.c_str())) return false;
  std::vector<double> dates(content.dates);
  dates.push_back(kNvNoDate);  // never an empty buffer
  const int rows = static_cast<int>(content.dates.size());
  if (range.from != kNvNoDate && !SetDates(s, d, t, range.from, range.to, dates.data(), rows)) return false;
  for (size_t j = 0; rows > 0 && j < content.columns.size(); ++j) {
    std::vector<double> values(content.values[j]);
    if (!SetColumn(s, d, t, content.columns[j].c_str(), content.dates.front(), content.dates.back(), values.data(),
                   rows))
      return false;
  }
  return DropOtherColumns(s, d, t, content.columns);
}

}  // namespace

std::vector<std::string> ColumnNames(const char* s, const char* d, const char* t) {
  std::vector<std::string> names;
  const int count = NumColumns(s, d, t);
  const int size = std::max(MaxColumnName(s, d, t), 2);
  std::string buffer(size, '\0');
  for (int i = 0; i < count; ++i)
    if (GetColumnName(s, d, t, i, buffer.data(), size) > 0) names.emplace_back(buffer.c_str());
  return names;
}

bool ReadContent(const char* s, const char* d, const char* t, TableContent& content) {
  content = {};
  content.columns = ColumnNames(s, d, t);
  // A column the driver cannot name cannot be carried: the read fails rather than leave it out.
  if (static_cast<int>(content.columns.size()) != NumColumns(s, d, t)) return false;
  const double first = FirstDateTime(s, d, t), last = LastDateTime(s, d, t);
  if (first == kNvNoDate) {
    content.values.resize(content.columns.size());
    return true;
  }
  const int rows = NumRecords(s, d, t, first, last);
  if (rows <= 0) return false;
  content.dates.resize(rows);
  if (!GetDates(s, d, t, first, last, content.dates.data(), rows)) return false;
  for (const std::string& c : content.columns) {
    content.values.emplace_back(rows, kNvNoDate);
    if (!GetColumn(s, d, t, c.c_str(), first, last, content.values.back().data(), rows)) return false;
  }
  return true;
}

bool ReplaceContent(const char* s, const char* d, const char* t, const TableContent& content) {
  const Range range = Covering(s, d, t, content);
  if (HasBlockWrite(s) && Listable(content.columns)) return WriteBlock(s, d, t, content, range);

  TableContent old;
  if (!ReadContent(s, d, t, old)) return false;
  if (WriteParts(s, d, t, content, range) && CloseTable(s, d, t) == 1) return true;
  // The driver still holds the parts written so far: the old content goes back in their place.
  if (OpenTable(s, d, t) == 1 && WriteParts(s, d, t, old, Covering(s, d, t, old))) CloseTable(s, d, t);
  return false;
}
