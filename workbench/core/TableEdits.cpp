/*
 * Rules the table view applies to edits of a series: finding the top model, refusing a name
 * another input holds, telling when typed value text is kept, moving a point to another date,
 * appending calendar steps and sizing the row header. MoveObservation and AppendObservations clear
 * the series' forecasts before they insert, and both refuse a date the series already has.
 */
#include "workbench/core/TableEdits.h"

#include "engine/core/KBaseModel.h"
#include "engine/core/KChannel.h"
#include "libs/kutil/KUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>

KBaseModel* TopModel(KBaseModel* model) {
  // A damaged tree may loop; a tree is never deeper than its model count.
  for (int depth = 0; model && model->GetParent() && depth < 1000; ++depth) model = model->GetParent();
  return model;
}

bool SeriesNameTaken(const KBaseModel& top, const std::string& name) {
  for (int i = 0; i < top.NumInputs(); ++i) {
    const KChannel* input = top.GetInput(i);
    const char* own = input ? input->GetName() : nullptr;
    if (own && name == own) return true;
  }
  return false;
}

RenameOutcome RenameSeries(KChannel& series, const KBaseModel& top, const std::string& text) {
  const char* name = series.GetName();
  // An empty text, or the current name, is Unchanged before any search; a null name compares as
  // empty.
  if (text.empty() || text == (name ? name : "")) return RenameOutcome::Unchanged;
  if (SeriesNameTaken(top, text)) return RenameOutcome::Taken;
  // A SetName that fails also reports Unchanged.
  return series.SetName(text.c_str()) ? RenameOutcome::Renamed : RenameOutcome::Unchanged;
}

bool ValueTextNeedsNormalizing(const std::string& text) {
  if (text.empty()) return true;
  for (unsigned char c : text)
    if (!(c >= '0' && c <= '9') && c != '.') return true;
  return false;
}

DateMove MoveObservation(KChannel& series, int index, double date) {
  DateMove move;
  if (index < 0 || index >= series.NumObservations() || series.GetDate(index) == date) return move;
  if (series.HasDate(date)) {
    move.status = DateMove::Taken;
    return move;
  }
  const double value = series.GetValue(index);
  series.ClearForecasts();  // a later date would land among them
  series.DeletePoint(index);
  series.InsertPoint(date, value, 0, 0);
  move.status = DateMove::Moved;
  // The index is found again after the insert, since deleting and inserting shift the points:
  // moving the first of three days to nine days after the first gives 2.
  move.newIndex = series.FindDate(date);
  return move;
}

int AppendObservations(KChannel& series, int count, int unit, int step) {
  series.ClearForecasts();
  double date = series.LastDate();
  int added = 0;
  for (; added < count; ++added) {
    const double next = NextDate(date, unit, step);
    // A step that is not finite, that does not move (unit 0) or that lands on an existing date
    // ends the loop.
    if (!std::isfinite(next) || next == date || series.HasDate(next)) break;
    if (!series.InsertPoint(next, 0, 0, 0)) break;
    date = next;
  }
  return added;
}

// The digits of rows plus 2: 5100 gives ceil(3.71) = 4, so 6; 0 and 1 both read as 1, whose log10
// is 0, so 2.
int RowHeaderChars(int rows) { return static_cast<int>(std::ceil(std::log10(std::max(rows, 1)))) + 2; }
