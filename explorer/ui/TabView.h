#pragma once

#include "explorer/views/core/ViewTable.h"

#include <QTabWidget>

#include <functional>

class CDataView;
class CGraphView;

// One page of the tab view; it shows the application's current table again on Refresh.
class CTabPage : public QWidget {
  Q_OBJECT
 public:
  using QWidget::QWidget;
  // force: read the table again even when it is the one shown.
  virtual void Refresh(bool /*force*/) { ++refreshes_; }
  int Refreshes() const { return refreshes_; }

 private:
  int refreshes_ = 0;
};

// The pages Chart, Data, Info and Notes below the tables list. A page the user picks becomes the
// active page: it takes the focus, so that the window's commands act on it.
class CTabView : public QTabWidget {
  Q_OBJECT
 public:
  enum Page { Chart, Data, Info, Notes, PageCount };
  explicit CTabView(QWidget* parent = nullptr);
  // Page i, null outside 0 .. PageCount - 1.
  CTabPage* Page(int i) const;
  // Refreshes the pages in the order chart, data, info, notes.
  void RefreshPages(bool force);
  // The shown table changed through the data page: the chart and info pages read it again.
  void TableChanged();
  // The pages show the table that source names (nothing until it is set).
  void SetTableSource(std::function<ViewTable()> source) { source_ = std::move(source); }
  CGraphView* GraphPage() const { return graph_; }
  CDataView* DataPage() const { return data_; }
  // The widget that takes the focus for the pane: its first visible child that takes it, or the
  // pane itself when it takes the focus or no child does.
  static QWidget* FocusTarget(QWidget* pane);

 private:
  std::function<ViewTable()> source_;
  CGraphView* graph_;
  CDataView* data_;
  CTabPage* chartPage_;
  CTabPage* infoPage_;
};
