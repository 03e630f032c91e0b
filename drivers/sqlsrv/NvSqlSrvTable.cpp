/*
 * Keeps each open table in the driver's open-table queue under its database and table name, so the
 * queue can close the least recently used one once kOpenTableLimit is passed. BulkLoad fills a
 * table from one block of doubles.
 */
#include "drivers/sqlsrv/NvSqlSrvTable.h"

#include "drivers/framework/core/NvNameQueue.h"
#include "drivers/framework/util/StringUtil.h"

NvSqlSrvTable::~NvSqlSrvTable() { NvSqlSrvTable::Close(); }

int NvSqlSrvTable::Open() {
  if (IsOpen()) {  // every use opens: the queue closes the table used least recently
    TrackOpenTable(trackedDatabase_.c_str(), Name().c_str(), kOpenTableLimit);
    return 1;
  }
  const int result = NvTimeSeriesColSet::Open();
  if (!result) return result;
  try {
    // The name is stored so that Close forgets the same queue entry the open made.
    trackedDatabase_ = connection_->DatabaseName();
  } catch (const odbc::DbError&) {
    trackedDatabase_.clear();
  }
  TrackOpenTable(trackedDatabase_.c_str(), Name().c_str(), kOpenTableLimit);
  return result;
}

void NvSqlSrvTable::Close() {
  if (IsOpen()) ForgetOpenTable(trackedDatabase_.c_str(), Name().c_str());
  NvTimeSeriesColSet::Close();
}

int NvSqlSrvTable::BulkLoad(const char* columns, const double* block, int count) {
  std::vector<std::string> names;
  if (!block || SplitList(columns, ",", names) == 0 || names[0] != "Date" || !Open()) return 0;
  // count is the number of doubles. For example, "Date,Open,Close" with count 7 gives 2 rows, and
  // the seventh value is ignored.
  const std::size_t rows = std::size_t(std::max(count, 0)) / names.size();
  if (rows == 0) return 0;
  const auto created = CreateMissingColumns({names.begin() + 1, names.end()});
  if (!IsOpen()) return 0;
  std::vector<std::string> valueNames;
  std::vector<const double*> values;
  ListedValueColumns(names, block, rows, valueNames, values);
  // The block's start becomes the first column pointer, so its first rows values are the dates.
  values.insert(values.begin(), block);
  try {
    InsertRows(valueNames, values, rows);
    return 1;
  } catch (const odbc::DbError&) {
    // Deletes only the columns this call created, so a failed load leaves the table's columns as
    // they were.
    Invalidate();
    for (const auto& name : created) DeleteColumnByName(name.c_str());
    return 0;
  }
}
