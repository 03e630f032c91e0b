#pragma once

// Reconciles a series with the observation rows of its table grid after a paste, undo or redo:
// the rows are the truth, the series follows them.

#include <vector>

class KChannel;

struct GridObservation {
  double date;
  double value;
};

struct TableSyncResult {
  enum Status { Unchanged, Changed, RepeatedDate };
  Status status = Unchanged;
  double repeatedDate = 0;  // RepeatedDate: the first date that two rows share
};

// Makes the input's observations the rows' (date, value) pairs. Points no row names are deleted;
// new or moved points and changed values take limits 0; untouched points keep theirs. When two rows
// share a date nothing changes (RepeatedDate). On a change the input's forecasts are cleared.
TableSyncResult SyncObservations(KChannel& input, const std::vector<GridObservation>& rows);

// The rows' pairs as the series holds them after a sync: ordered by date.
std::vector<GridObservation> SeriesObservations(const KChannel& input);
