#pragma once

// KTableView: the editable grid of a statistical model's input series 0 — a title row with the
// series name, a header row, the observations oldest first and below them the forecasts of the
// model's output series 0. Edits go straight into the series; pastes, undo and redo are
// reconciled with it afterwards (SyncFromGrid). Which point a row names, what an edit stores, the
// sync and the export text are TableSheet's, without a toolkit; the view reads and writes the grid.
// It looks its model up by id in its engine state at every refresh and command, and holds no model
// between them.

#include "viewlibs/kgrid/VSpreadView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "workbench/core/SeriesEdit.h"
#include "workbench/core/TableSheet.h"
#include "workbench/shell/KestrixCommands.h"

class KChannel;
class KEngineScope;
class KEngineState;
class KStatModel;
class TableViewScreen;

class KTableView : public VSpreadView {
  Q_OBJECT

 public:
  // state: the engine state of the model file (null: the current one); modelId: a statistical model.
  KTableView(KEngineState* state, std::uint64_t modelId, QWidget* parent = nullptr);
  ~KTableView() override;

  // The document's title (default export file name) and its dirty flag, which has the next idle
  // refresh rebuild the grid.
  void SetDocumentTitle(const QString& title) { documentTitle_ = title; }
  void SetModifiedHandler(std::function<void()> handler) { setModified_ = std::move(handler); }
  // Warnings and file dialogs go through screen (not owned); the default shows Qt dialogs.
  void SetScreen(TableViewScreen* screen);

  void OnInitialUpdate() override;
  // Rebuilds the grid from the series, with updates locked and undo off; applies a pending row shift.
  void OnUpdate();

  bool OnCommand(int id) override;
  CommandState OnUpdateCommand(int id) const override;
  void OnEditPaste();
  // The selected cells (the active cell when none) on the clipboard as the grid shows them: cells
  // separated by tabs, each row ending in a line feed. SelectionText gives the same text.
  void OnEditCopy();
  QString SelectionText() const;
  // Asks for a printer and prints the whole table.
  void OnFilePrint();
  // The context menu of the grid's editing and row commands at a point of the screen; it stays
  // open until the user picks an entry or dismisses it.
  void ShowContextMenu(const QPoint& globalPos);
  void OnEditUndo();
  void OnEditRedo();
  void OnNewObservation();
  void OnDeleteObservation();
  void OnScrollHead();
  void OnExportCsv();
  void OnExportText();
  // The exports into path; false (after a warning) when the file cannot be written.
  bool ExportCsv(const QString& path);
  bool ExportText(const QString& path);

  int ObservationCount() const { return observations_; }
  int ForecastCount() const { return forecasts_; }
  static constexpr int kTitleRow = TableSheet::kTitleRow;
  static constexpr int kHeaderRow = TableSheet::kHeaderRow;
  static constexpr int kDateCol = TableSheet::kDateCol;
  static constexpr int kValueCol = TableSheet::kValueCol;

  virtual void InsertObservations(int row, int count);
  virtual void DeleteObservations(int row, int count);
  virtual void LayoutTable();
  virtual void FormatHeader();
  virtual void FormatHistoryRows(int first, int last);
  // flags: 1 a dotted top line on the first row, 2 a thick bottom line on the last row.
  virtual void FormatForecastRows(int first, int last, int flags);
  virtual void FillTable();
  virtual void FillTitle();
  virtual void FillHistory(int first, int last);
  virtual void FillForecast(int first, int last);
  virtual void NumberRows(int first, int last);
  virtual bool IsTitleFixed() const;
  virtual void FixTitle(bool fix);
  // Makes the input series follow the grid. A paste that gives two rows one date, or a date that
  // does not read, is refused with a warning (false); the caller takes the grid back.
  virtual bool SyncFromGrid();
  virtual void NormalizeValueCell(int row, int col);
  // The export text (see SeriesExport.h).
  virtual std::string WriteText(int width, int precision, const std::string& separator);

 protected:
  bool OnStartEditCell(int row, int col) override;
  bool OnEndEditCell(int row, int col) override;
  bool OnSelectionChange() override;

  // Makes the engine state current for the caller's scope (null when the view has none).
  std::unique_ptr<KEngineScope> EnterEngine() const;
  // Looks model, input and output up again; false when one is missing.
  bool Lookup();
  void StyleRows(int first, int last, unsigned interior, unsigned textColour, bool isProtected);
  void Warn(const QString& text);
  bool Export(const QString& path, int width, int precision, const std::string& separator);

  KEngineState* state_;
  std::uint64_t modelId_;
  int pendingShift_ = 0;
  bool rowsReordered_ = false;  // a date edit moved a point to another row
  int observations_ = 0;
  int forecasts_ = 0;
  int columns_ = kValueCol;
  bool titleProtected_ = false;
  bool rowsProtected_ = false;
  QString seriesName_;
  KStatModel* model_ = nullptr;
  KChannel* output_ = nullptr;
  KChannel* input_ = nullptr;

 private:
  bool ExportWithDialog(const QString& extension, const QString& filter, int width, const std::string& separator);
  // Writes value into the cell; into a cell whose editor is being committed, once the grid has
  // stored the typed text.
  void SetNumberAfterEdit(int row, int col, double value);
  void MarkModified();
  // Rebuilds the grid once the current event is handled.
  void RefreshLater();
  // The input's point at the date the observation row shows, as the grid wrote it or as typed; -1
  // when the series has none there or the row lies outside the block.
  int ShownPoint(int row) const;
  void InstallContextMenu();
  // The first row of the forecast block, found by its top line; past the last row when none.
  int FindForecastBlock() const;
  // The input's dates and values into the observation rows, without numbering them; with
  // keepTypedValues a text the user typed that reads as exactly its point's value stays with that
  // point, in the row the point now has.
  void WriteObservationCells(int first, int last, bool keepTypedValues);
  // Empties the value cells of missing values (from row first).
  void ClearMissingValues(int first, const double* values, int count);
  // Runs change as one undo step that also takes back, and does again, exactly what it did to the
  // input series (values, dates and limits as they were, not as the grid's texts show them).
  void AsOneStep(const std::function<void()>& change);
  // Records what the series changed since before into the open undo step.
  void RecordSeriesEdit(const std::vector<SeriesPoint>& before);
  void ApplySeriesEdit(const SeriesEdit& edit, bool redo);
  // After the grid's undo or redo: the series follows what the grid could not say exactly.
  void FollowUndoStep();
  // The grid's undo history ends (its steps no longer name the rows' points).
  void EndHistory();

  std::optional<double> editedDate_;  // the point's date when the date cell's editor opened
  bool historyEnded_ = false;         // EndHistory ran during the current step
  bool seriesRestored_ = false;       // an undo or redo step gave the series back its points
  QString documentTitle_;
  std::function<void()> setModified_;
  TableViewScreen* screen_;
};
