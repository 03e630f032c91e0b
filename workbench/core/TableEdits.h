#pragma once

// The table view's rules for edits of a series, without a toolkit: names, values, dates, new
// observations.

#include <string>

class KBaseModel;
class KChannel;

// The model at the top of model's tree (model itself when it has no parent); null for null.
KBaseModel* TopModel(KBaseModel* model);

// Whether an input series of top has exactly this name (byte-wise).
bool SeriesNameTaken(const KBaseModel& top, const std::string& name);

enum class RenameOutcome { Unchanged, Renamed, Taken };
// Names series after text when text is not empty, differs from its name and no input of top holds
// it already.
RenameOutcome RenameSeries(KChannel& series, const KBaseModel& top, const std::string& text);

// A value cell keeps the user's text only when it is plain digits and points; anything else
// (empty, a sign, a comma, blanks) is shown again in the value format.
bool ValueTextNeedsNormalizing(const std::string& text);

struct DateMove {
  enum Status { Unchanged, Taken, Moved } status = Unchanged;
  int newIndex = -1;
};
// Moves observation index to date, with its value and limits 0, after clearing the series'
// forecasts; Taken when another point has it.
DateMove MoveObservation(KChannel& series, int index, double date);

// Appends up to count observations after the last one, each dated NextDate(previous, unit, step)
// with value and limits 0, after clearing the series' forecasts; stops at a date the series has
// (or that does not move). Returns the number of points added.
int AppendObservations(KChannel& series, int count, int unit, int step);

// Characters of the row-header column for rows numbered 1..rows (at least 2).
int RowHeaderChars(int rows);
