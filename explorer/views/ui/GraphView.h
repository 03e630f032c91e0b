#pragma once

#include "explorer/views/core/GraphData.h"

#include <QWidget>

class QChart;
class QChartView;
class QPrinter;
class QScrollBar;

// The "Chart" page: a line chart of the table's price columns over a window of its points, with a
// horizontal scroll bar, zooming, export of the picture as a BMP file, and print, copy and the
// title and legend toggles on the chart's context menu. The main window sends print and copy here
// while the page is the active one.
class CGraphView : public QWidget {
  Q_OBJECT
 public:
  explicit CGraphView(QWidget* parent = nullptr);

  void Refresh(const ViewTable& table);
  const GraphData& Data() const { return data_; }
  QChart* Chart() const { return chart_; }
  QScrollBar* ScrollBar() const { return scroll_; }

  void ZoomIn();
  void ZoomOut();
  // Moves the window by delta points.
  void Scroll(int delta);
  // Writes the chart as it is shown into a BMP file; false when it cannot be written.
  bool SaveAsPicture(const QString& path);

  // Prints the chart on one page; false when the printer cannot be started.
  bool PrintChart(QPrinter& printer);
  // Asks for a printer and prints.
  void OnFilePrint();
  // The chart's picture on the clipboard.
  void OnEditCopy();
  // Toggle the title and the legend (a fill shows the legend again).
  void OnShowChartTitle();
  void OnShowChartLegend();
  bool LegendShown() const;

  // Pens and markers of the series: prices in their own colours, or the default palette.
  void SetStockLayout();
  void SetLineLayout();

 signals:
  void TitleToggled(bool shown);

 private:
  void Fill();
  void ShowPoints();
  void UpdateScrollBar();
  void ShowTitle();
  void AddChartCommands();

  GraphData data_;
  ViewTable table_;
  QChart* chart_;
  QChartView* view_;
  QScrollBar* scroll_;
  bool titleShown_ = true;
};
