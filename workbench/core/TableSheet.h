#pragma once

// The table view's grid without a toolkit: which point an observation row names, what an edited
// cell stores, the sync of the series with the grid after a paste, undo or redo, and the export
// text. The view gives the grid's cell texts and the user's locale through TableCells, and writes
// the grid from the outcomes.

#include "workbench/core/TableSync.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class KChannel;
class KStatModel;

// The grid's cells as the sheet reads them, and the user's locale the view reads typed text in.
class TableCells {
 public:
  virtual ~TableCells() = default;
  // A cell's text (UTF-8); the open editor's when it is on that cell.
  virtual std::string Text(int row, int col) const = 0;
  // The texts (UTF-8) of column col, rows first..last inside the grid, top down, until visit
  // returns false.
  virtual void VisitTexts(int col, int first, int last,
                          const std::function<bool(int row, std::string_view text)>& visit) const = 0;
  // A text without the blanks around it as the toolkit takes them (Unicode blanks included).
  virtual std::string TrimUnicode(std::string_view text) const = 0;
  // A date or a number as the user types them in the locale; none when the text is not one.
  virtual std::optional<double> ReadTypedDate(std::string_view text) const = 0;
  virtual std::optional<double> ReadTypedNumber(std::string_view text) const = 0;
  // A number in the locale's own form (group separators allowed), as a date cell's editor opens.
  virtual std::optional<double> ReadLocaleNumber(std::string_view text) const = 0;
  // Whether the locale's decimal point is ".".
  virtual bool PointIsDecimal() const = 0;
  // Whether the cell holds what the user typed or pasted, rather than a number the program wrote.
  virtual bool IsTyped(int row, int col) const = 0;
};

// A value text the user typed, and the index of its point.
struct TypedText {
  int point;
  std::string text;
};

// What an edited cell did to the series.
struct CellEdit {
  enum Status {
    Stored,     // the series (or its name) took the edit: its forecasts are cleared
    Unchanged,  // a date edit that kept the point's date
    Refused,    // the grid takes the cell back (warning: the text's id, -1 for none)
    Stale,      // the row names no point any more: the grid shows the series again
  };
  Status status = Stored;
  int warning = -1;
  bool renamed = false;        // the title renamed the series
  bool valueStored = false;    // an observation's value took the edit
  std::optional<double> date;  // a date edit: the date the cell shows from now on
  int newRow = -1;             // a date edit that moved the point: the row of its new place
};

// The series' side of a sync with the grid.
struct SheetSync {
  bool ok = true;  // false: nothing changed, problem is the warning's text
  std::string problem;
  bool renamed = false;  // the title renamed the series
  bool changed = false;  // the observations or the forecast length changed: the forecasts are cleared
  bool ordered = true;   // the rows stood in date order
};

class TableSheet {
 public:
  static constexpr int kTitleRow = 1;
  static constexpr int kHeaderRow = 2;
  static constexpr int kDateCol = 1;
  static constexpr int kValueCol = 2;

  explicit TableSheet(const TableCells& cells) : cells_(cells) {}

  // The input's point at the date the observation row shows (the first of observations rows), as
  // the grid wrote it or as typed; -1 when the series has none there or the row lies outside.
  int ShownPoint(const KChannel& input, int row, int observations) const;

  // Stores the text typed into cell (row, col) into model's input series 0 (input) and clears the
  // forecasts of its output (output). The title names the series; an observation row's value cell
  // takes only finite numbers ("" is 0) and its date cell moves its point. editedDate is the
  // point's date when the date cell's editor opened, observations the rows of the block.
  CellEdit EndEdit(KStatModel& model, KChannel& input, KChannel& output, int row, int col, const std::string& text,
                   std::optional<double> editedDate, int observations) const;

  // Makes model's input follow the grid: its name the title's, its observations the rows above
  // firstForecast, and the model's forecast length the rows from there to lastRow; on a change the
  // output's forecasts are cleared. Repeated dates and texts that do not read change no point (ok
  // false).
  SheetSync Sync(KStatModel& model, KChannel& input, KChannel& output, int firstForecast, int lastRow) const;

  // The typed value texts of rows first..last that read as exactly the value of the point their row
  // shows, by that point's index, so that a refresh writes the text the user typed where its point
  // goes. With rowsInOrder the row r shows the point r - kHeaderRow - 1 and no date is read;
  // otherwise the point is the row's ShownPoint among the block of observations rows.
  std::vector<TypedText> TypedTexts(const KChannel& input, int first, int last, int observations,
                                    bool rowsInOrder) const;

  // The (date, value) pairs of the observation rows down to last, for SyncObservations. A row that
  // still shows a point as the grid wrote it stands for that point exactly. False with problem set
  // (the warning's text) when a date or a value does not read.
  bool ReadObservationRows(const KChannel& input, int last, std::vector<GridObservation>& rows,
                           std::string& problem) const;

 private:
  std::string_view Trimmed(std::string_view text, std::string& spare) const;
  std::optional<double> EditedValue(std::string_view text) const;
  std::optional<double> EditedDate(std::string_view text, double pointDate) const;

  const TableCells& cells_;
};

// The export text of input and its forecasts in output (see SeriesExport.h), dates through dateText.
std::string TableExportText(const KChannel& input, const KChannel* output, int width, int precision,
                            const std::string& separator, const std::function<std::string(double)>& dateText);
