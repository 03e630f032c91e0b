#pragma once

#include "explorer/views/core/DataSheet.h"
#include "explorer/views/ui/QtSheetPrompts.h"

#include <QAbstractTableModel>
#include <QWidget>

class QLabel;
class QTableView;

// The data grid's rows as a Qt model: cells are formatted only when the view asks for them, so a
// large table opens and scrolls at the speed of its visible rows.
class DataGridModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit DataGridModel(DataSheet& sheet, QObject* parent = nullptr) : QAbstractTableModel(parent), sheet_(sheet) {}

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 signals:
  // A cell edit reached the table.
  void edited();

 public:
  // Runs a change of the sheet that may replace its rows.
  template <typename Change>
  void Reset(Change change) {
    beginResetModel();
    change();
    endResetModel();
  }

 private:
  DataSheet& sheet_;
};

// The "Data" page: the table's name above a grid of its records, with the record, column and
// clipboard commands of the sheet (also on its context menu).
class CDataView : public QWidget {
  Q_OBJECT
 public:
  explicit CDataView(QWidget* parent = nullptr);

  void Refresh(const ViewTable& table, bool force);

  DataSheet& Sheet() { return sheet_; }
  QTableView* Grid() const { return grid_; }
  DataGridModel* Model() const { return model_; }

  bool CanCopy() const { return sheet_.RowCount() > 1; }
  bool CanPaste() const { return !sheet_.Locked(); }
  void Copy();
  void Cut();
  void Paste();
  void SelectAll();
  void InsertColumn();
  void DeleteColumn();
  void InsertRecord();
  // Deletes the active record; one the user did not pick in the grid is deleted only after a
  // question.
  void DeleteRecord();

 signals:
  // The shown table's records or columns changed here: the other views of it are stale.
  void tableChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Makes the sheet's active row the current row, in the given column, as the program's choice.
  void ShowActiveRow(int column);
  // A change of the sheet that may replace its rows: the active cell keeps its column and the
  // columns fit their new contents.
  template <typename Edit>
  void Change(Edit edit) {
    model_->Reset(edit);
    emit tableChanged();
  }
  void OpenMenu(const QPoint& at);
  // The selection's bounding range; false when nothing is selected.
  bool SelectedRange(int& top, int& left, int& bottom, int& right) const;

  QtSheetPrompts prompts_;
  DataSheet sheet_;
  QLabel* caption_;
  QTableView* grid_;
  DataGridModel* model_;
  int resetColumn_ = 0;      // the active cell's column before a reset of the rows
  bool placing_ = false;     // the program, not the user, moves the active cell
  bool userPicked_ = false;  // the user chose the active cell since the table was shown
};
