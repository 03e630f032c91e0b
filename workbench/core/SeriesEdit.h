#pragma once

// What one edit of the table did to a series' observations: the points it took away and the points
// it put in, each with its date, value and limits as the series held them. Undo puts the taken points
// back and redo the put ones, so both give the series back exactly, limits included, whatever the
// grid's texts keep of the numbers.

#include "engine/models/Resample.h"

#include <vector>

class KChannel;

// The series' observations, oldest first.
std::vector<SeriesPoint> ObservationsOf(const KChannel& series);

class SeriesEdit {
 public:
  // The edit that made the series as it is now out of before (its observations then).
  static SeriesEdit Between(const std::vector<SeriesPoint>& before, const KChannel& series);

  bool IsEmpty() const { return taken_.empty() && put_.empty(); }
  // Undo (redo false): the put points go and the taken ones come back; redo the other way round.
  // Points the edit did not touch stay as they are; the series' forecasts go.
  void Apply(KChannel& series, bool redo) const;

 private:
  std::vector<SeriesPoint> taken_;  // by date
  std::vector<SeriesPoint> put_;    // by date
};
