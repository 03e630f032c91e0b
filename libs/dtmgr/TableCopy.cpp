#include "libs/dtmgr/TableCopy.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "drivers/framework/core/NvExportGuard.h"
#include "libs/dtmgr/ModuleSet.h"
#include "libs/dtmgr/NvDtMgr.h"

namespace {

// A date lands when the destination keeps it to the second: stores hold dates to their own
// precision, and none keeps less than a second apart for two records it means as two.
constexpr double kDateTolerance = 1.0 / 86400;

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

// Drivers take column names without regard to case, as their stores do.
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

// A driver's column list is split at commas: a name holding one cannot be listed.
bool Listable(const std::vector<std::string>& columns) {
  return std::none_of(columns.begin(), columns.end(),
                      [](const std::string& c) { return c.find(',') != std::string::npos || c == "Date"; });
}

// "Date" and the columns, and the dates followed by each column's values: a block of the layout
// that SetData and ReplaceData take. It is never empty: an empty table is written with count 0.
struct Block {
  std::string list = "Date";
  std::vector<double> values;
  int count = 0;
};

Block MakeBlock(const TableContent& content) {
  Block block;
  for (const std::string& c : content.columns) block.list += "," + c;
  block.values = content.dates;
  for (const std::vector<double>& values : content.values)
    block.values.insert(block.values.end(), values.begin(), values.end());
  block.count = static_cast<int>(block.values.size());
  block.values.push_back(kNvNoDate);
  return block;
}

bool Fail(std::string& why, const std::string& reason) {
  why = reason;
  return false;
}

const char kColumnOrder[] = "the destination cannot keep the source's columns in their order and spelling";

// Gives the destination exactly the wanted columns, in their order and spelling. Columns it lacks
// are made and those it has beyond them go; a column out of place or spelt otherwise goes and is
// made again where it belongs. remade tells whether a column was made here, holding no values.
bool ArrangeColumns(const char* s, const char* d, const char* t, const std::vector<std::string>& wanted, bool& remade,
                    std::string& why) {
  remade = false;
  std::vector<std::string> present = ColumnNames(s, d, t);
  for (const std::string& c : present)
    if (!Contains(wanted, c) && !DeleteColumn(s, d, t, c.c_str()))
      return Fail(why, "the destination cannot remove its column " + Quoted(c));
  for (const std::string& c : wanted) {
    if (Contains(present, c)) continue;
    remade = true;
    if (!CreateColumn(s, d, t, c.c_str())) return Fail(why, "the destination cannot hold the column " + Quoted(c));
  }
  present = ColumnNames(s, d, t);
  if (present == wanted) return true;
  remade = true;
  std::size_t kept = 0;
  while (kept < present.size() && kept < wanted.size() && present[kept] == wanted[kept]) ++kept;
  for (std::size_t j = kept; j < present.size(); ++j)
    if (!DeleteColumn(s, d, t, present[j].c_str())) return Fail(why, kColumnOrder);
  for (std::size_t j = kept; j < wanted.size(); ++j)
    if (!CreateColumn(s, d, t, wanted[j].c_str())) return Fail(why, kColumnOrder);
  return ColumnNames(s, d, t) == wanted || Fail(why, kColumnOrder);
}

// Writes the content over the covering range: in one SetData call (block), or as the dates and
// then each column's values.
bool WriteRecords(const char* s, const char* d, const char* t, const TableContent& content, bool block,
                  std::string& why) {
  const Range range = Covering(s, d, t, content);
  if (block) {
    Block b = MakeBlock(content);
    return SetData(s, d, t, b.list.c_str(), range.from, range.to, b.values.data(), b.count) == 1 ||
           Fail(why, "the destination refused the records");
  }
  std::vector<double> dates(content.dates);
  dates.push_back(kNvNoDate);  // never an empty buffer
  const int rows = static_cast<int>(content.dates.size());
  if (range.from != kNvNoDate && !SetDates(s, d, t, range.from, range.to, dates.data(), rows))
    return Fail(why, "the destination refused the dates");
  for (std::size_t j = 0; rows > 0 && j < content.columns.size(); ++j) {
    std::vector<double> values(content.values[j]);
    if (!SetColumn(s, d, t, content.columns[j].c_str(), content.dates.front(), content.dates.back(), values.data(),
                   rows))
      return Fail(why, "the destination cannot hold the values of column " + Quoted(content.columns[j]));
  }
  return true;
}

// The per-part calls need the columns first. A block write creates the columns it lacks itself,
// so it comes first: a driver that refuses it has changed nothing. The columns are then put in
// order, and written again only when one had to be remade.
bool Write(const char* s, const char* d, const char* t, const TableContent& content, bool block, std::string& why) {
  bool remade = false;
  if (!block)
    return ArrangeColumns(s, d, t, content.columns, remade, why) && WriteRecords(s, d, t, content, false, why);
  return WriteRecords(s, d, t, content, true, why) && ArrangeColumns(s, d, t, content.columns, remade, why) &&
         (!remade || WriteRecords(s, d, t, content, true, why));
}

// Whether the destination now holds every date of the content as a record of its own, at that date.
bool DatesLanded(const char* s, const char* d, const char* t, const std::vector<double>& dates) {
  const double first = FirstDateTime(s, d, t), last = LastDateTime(s, d, t);
  if (dates.empty()) return first == kNvNoDate;
  const int rows = NumRecords(s, d, t, first, last);
  if (rows != static_cast<int>(dates.size())) return false;
  std::vector<double> landed(dates.size());
  if (!GetDates(s, d, t, first, last, landed.data(), rows)) return false;
  for (std::size_t i = 0; i < dates.size(); ++i)
    if (!(std::fabs(landed[i] - dates[i]) < kDateTolerance)) return false;
  return true;
}

bool Landed(const char* s, const char* d, const char* t, const TableContent& content, std::string& why) {
  if (ColumnNames(s, d, t) != content.columns) return Fail(why, kColumnOrder);
  return DatesLanded(s, d, t, content.dates) ||
         Fail(why, "the destination cannot hold every date of the source as a record of its own");
}

// Saves what a driver without a block write holds in memory, and reads the saved table back: a
// store may keep dates coarser than it held them (a daily file merges the records of one day).
bool Saved(const char* s, const char* d, const char* t, const TableContent& content, bool block, std::string& why) {
  if (block) return true;  // written through already
  if (CloseTable(s, d, t) != 1) return Fail(why, "the destination could not save the copy");
  if (OpenTable(s, d, t) != 1) return Fail(why, "the destination cannot be read after its save");
  return Landed(s, d, t, content, why);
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

bool ReplaceContent(const char* s, const char* d, const char* t, const TableContent& content, std::string& why) {
  const int maxName = MaxColumnName(s, d, t);
  for (const std::string& c : content.columns)
    if (maxName > 0 && static_cast<int>(c.size()) >= maxName)
      return Fail(why, "the column name " + Quoted(c) + " is too long for the destination");
  const DriverFunctions* functions = FunctionsOf(s);
  if (!functions) return Fail(why, "the destination's server is unknown");
  if (functions->ReplaceData && Listable(content.columns)) {
    Block b = MakeBlock(content);
    return ReplaceData(s, d, t, b.list.c_str(), b.values.data(), b.count) == 1 ||
           Fail(why, "the destination refused the copy");
  }

  TableContent old;
  if (!ReadContent(s, d, t, old)) return Fail(why, "the destination cannot be read");
  // Drivers without a block write hold the parts in memory and save them at CloseTable.
  const bool block = functions->SetData && Listable(content.columns) && Listable(old.columns);
  if (Write(s, d, t, content, block, why) && Landed(s, d, t, content, why) && Saved(s, d, t, content, block, why))
    return true;
  // The old content goes back in place of what was written so far.
  std::string ignored;
  if (OpenTable(s, d, t) == 1 && Write(s, d, t, old, block, ignored) && !block) CloseTable(s, d, t);
  return false;
}
