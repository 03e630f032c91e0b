/*
 * Merges in three passes: theirs' columns are first made equal to mine's, then the base rows that
 * mine deleted are removed from theirs, then each row of mine is added or its changed cells are
 * written into theirs. Rows are found by FindDate on each table. Because the first pass makes
 * theirs' columns equal to mine's, mine's column index c addresses theirs directly afterwards. The
 * first conflict stops the merge with theirs partly changed.
 */
#include "drivers/framework/filetable/NvTableMerge.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// With plain == two missing (NaN) cells would count as different, so an untouched missing cell
// would look like a change.
bool Same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

std::vector<std::string> Columns(const NvTimeSeriesMemTable& table) {
  std::vector<std::string> names;
  for (int c = 0; c < table.NumColumns(); ++c) {
    const char* name = table.GetColumnName(c);
    names.emplace_back(name ? name : "");
  }
  return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Makes theirs' columns those of mine, when only one side changed them.
bool MergeColumns(const NvTimeSeriesMemTable& base, const NvTimeSeriesMemTable& mine, NvTimeSeriesMemTable& theirs) {
  const auto baseColumns = Columns(base), mineColumns = Columns(mine), theirColumns = Columns(theirs);
  // When mine kept base's columns, nothing is done here, and the final check then fails if theirs
  // alone changed its columns.
  if (mineColumns != baseColumns) {
    if (theirColumns != baseColumns && theirColumns != mineColumns) return false;
    for (const auto& name : baseColumns)
      if (!Contains(mineColumns, name)) theirs.DeleteColumn(theirs.FindColumn(name.c_str()));
    // Each column of mine that theirs lacks is inserted at mine's position, capped at the current
    // count. For example, mine {"Open", "Close"} against theirs {"Close"} inserts "Open" at 0.
    for (std::size_t i = 0; i < mineColumns.size(); ++i)
      if (theirs.FindColumn(mineColumns[i].c_str()) < 0)
        theirs.CreateColumn(std::min(int(i), theirs.NumColumns()), mineColumns[i].c_str());
  }
  // This also catches a side that only reordered the columns, because the lists must match in
  // order.
  return Columns(theirs) == mineColumns;
}

}  // namespace

bool MergeTableChanges(const NvTimeSeriesMemTable& base, const NvTimeSeriesMemTable& mine,
                       NvTimeSeriesMemTable& theirs) {
  if (!MergeColumns(base, mine, theirs)) return false;
  const int columns = mine.NumColumns();
  std::vector<int> baseColumn(std::size_t(columns), -1);  // my column c in base, -1 when new
  for (int c = 0; c < columns; ++c) baseColumn[std::size_t(c)] = base.FindColumn(mine.GetColumnName(c));

  // A base row that mine lacks is deleted from theirs only when every base column theirs still has
  // holds the base value. A row theirs already lacks is skipped. FindDate is called for each row,
  // so deletions never leave a stale index.
  for (int row = 0; row < base.NumRows(); ++row) {  // the rows I deleted, unless theirs changed them
    const double date = base.DateAt(row);
    const int to = theirs.FindDate(date);
    if (mine.HasDate(date) || to < 0) continue;
    for (int c = 0; c < base.NumColumns(); ++c) {
      const int their = theirs.FindColumn(base.GetColumnName(c));
      if (their >= 0 && !Same(theirs.ValueAt(to, their), base.ValueAt(row, c))) return false;
    }
    theirs.DeleteRecord(to);
  }
  std::vector<double> record(static_cast<std::size_t>(columns));
  for (int row = 0; row < mine.NumRows(); ++row) {
    const double date = mine.DateAt(row);
    const int from = base.FindDate(date);
    const int to = theirs.FindDate(date);
    mine.GetRecord(row, record.data(), columns);
    // Both sides added this date, and the merge goes on only when every cell agrees.
    if (from < 0) {  // a row I added: theirs may have added the same one
      if (to >= 0) {
        for (int c = 0; c < columns; ++c)
          if (!Same(theirs.ValueAt(to, c), record[std::size_t(c)])) return false;
        continue;
      }
      if (!theirs.CreateRecord(date)) return false;
      theirs.SetRecord(theirs.FindDate(date), record.data(), columns);
      continue;
    }
    for (int c = 0; c < columns; ++c) {
      const double value = record[std::size_t(c)];
      const int b = baseColumn[std::size_t(c)];
      // A new column has no base value, so mine's value is taken. Such a row must still exist in
      // theirs.
      if (b < 0) {  // a column I added: its values are mine
        if (to < 0) return false;
        theirs.SetValue(to, c, value);
        continue;
      }
      const double before = base.ValueAt(from, b);
      // Cells mine left unchanged keep theirs' value, so theirs' own changes survive.
      if (Same(value, before)) continue;
      if (to < 0) return false;  // a row I changed is gone from theirs
      const double their = theirs.ValueAt(to, c);
      // The cell is written when theirs still holds the base value or already holds mine's.
      if (!Same(their, before) && !Same(their, value)) return false;
      theirs.SetValue(to, c, value);
    }
  }
  return true;
}
