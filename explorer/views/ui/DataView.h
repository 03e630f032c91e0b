#pragma once

#include "DataSheet.h"
#include "QtSheetPrompts.h"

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

    // Runs a change of the sheet that may replace its rows.
    template <typename Change>
    void Reset(Change change)
    {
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
    void DeleteRecord();

private:
    void ShowActiveRow(int column = 0);
    void OpenMenu(const QPoint& at);
    // The selection's bounding range; false when nothing is selected.
    bool SelectedRange(int& top, int& left, int& bottom, int& right) const;

    QtSheetPrompts prompts_;
    DataSheet sheet_;
    QLabel* caption_;
    QTableView* grid_;
    DataGridModel* model_;
};
