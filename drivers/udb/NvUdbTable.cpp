#include "drivers/udb/NvUdbTable.h"

#include "drivers/framework/core/NvNameQueue.h"
#include "drivers/udb/UdbStatements.h"

NvUdbTable::~NvUdbTable() { NvUdbTable::Close(); }

int NvUdbTable::Open() {
  // Each use re-queues the table, so the queue tracks recent use. The database name is read only
  // on the first open.
  if (IsOpen()) {  // every use opens: the queue closes the table used least recently
    TrackOpenTable(trackedDatabase_.c_str(), Name().c_str(), kOpenTableLimit);
    return 1;
  }
  if (!NvTimeSeriesColSet::Open()) return 0;
  try {
    trackedDatabase_ = connection_->DatabaseName();
  } catch (const odbc::DbError&) {
    // On a database error the table is queued under an empty database name.
    trackedDatabase_.clear();
  }
  TrackOpenTable(trackedDatabase_.c_str(), Name().c_str(), kOpenTableLimit);
  return 1;
}

void NvUdbTable::Close() {
  // Only an open table leaves the queue, under the same database name it was queued with.
  if (IsOpen()) ForgetOpenTable(trackedDatabase_.c_str(), Name().c_str());
  NvTimeSeriesColSet::Close();
}

int NvUdbTable::CreateDateIndex() {
  const char* index = GetDateIndexName();  // the date column, '_' and the table name's CRC-32
  if (!index) return 0;
  try {
    connection_->Execute(DateIndexStatement(connection_->DbmsName(), index, Name(), DateColumn()));
    return 1;
  } catch (const odbc::DbError&) {
    return 0;
  }
}
