#pragma once

#include <QWidget>

class CDatabasesView;
class CTabView;
class CTablesView;
class CPelorinApp;
class QLabel;
class QSplitter;
class QToolButton;

// The right side of the main window: a caption bar over the "Data Sources" pane and, beside it,
// the tables list above the tab view. The pane can be closed; the caption bar then offers the
// databases tree as a drop-down and a pin that brings the pane back.
class CContainerView : public QWidget {
  Q_OBJECT
 public:
  CContainerView(CPelorinApp& app, QWidget* parent = nullptr);

  void SetCaption(const QString& text, const QIcon& icon);
  QString Caption() const;
  CDatabasesView* Databases() const { return databases_; }
  CTablesView* Tables() const { return tables_; }
  CTabView* Tabs() const { return tabs_; }
  bool DatabasesPaneShown() const;
  void HideDatabasesPane();
  void ShowDatabasesPane();
  // The tree as a drop-down below the caption, while the pane is hidden.
  void DropDownTree();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* icon_;
  QLabel* caption_;
  QToolButton* dropDown_;
  QToolButton* pin_;
  QSplitter* outer_;
  QSplitter* inner_;
  CDatabasesView* databases_;
  CTablesView* tables_;
  CTabView* tabs_;
};
