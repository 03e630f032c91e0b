#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QTableView>

class CPelorinApp;
class TablesPane;
class QDialog;
class QMenu;

// Virtual model over the tables pane: rows are read only when the view shows them.
class TablesModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit TablesModel(TablesPane& pane, QObject* parent = nullptr);
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  void Reset();

 private:
  TablesPane& pane_;
};

// The tables list of the current database, with its context menu and find prompt.
class CTablesView : public QTableView {
  Q_OBJECT
 public:
  CTablesView(CPelorinApp& app, QWidget* parent = nullptr);

  void SetContextMenu(QMenu* menu) { menu_ = menu; }
  // The core replaced the rows / changed the selection.
  void RowsReset();
  void ApplySelection();
  void ScrollToRow(int row);
  // Edit > Find and Find Next.
  void OnFind();
  void OnFindNext();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void SendSelection();
  void SendCacheHint();
  void SizeColumns();

  CPelorinApp& app_;
  TablesPane& pane_;
  TablesModel* model_;
  QMenu* menu_ = nullptr;
  QPointer<QDialog> findDialog_;
  bool applying_ = false;
};
