// Three-way merge of in-memory tables, for a writer whose file another program changed after it
// was read: the changes that turned base (the file as read) into mine are made on theirs (the
// file as it is now). Rows are matched by date, columns by name.
#pragma once

#include "common/memtable/NvTimeSeriesMemTable.h"

// True when every change of mine is now in theirs, with theirs' columns in mine's order. False
// (theirs then half changed) when both sides changed the same thing differently: a cell, a row
// one side deleted and the other changed, a row both added with other values, or the columns.
bool MergeTableChanges(const NvTimeSeriesMemTable& base, const NvTimeSeriesMemTable& mine,
                       NvTimeSeriesMemTable& theirs);
