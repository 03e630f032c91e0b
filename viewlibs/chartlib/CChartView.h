// ChartLib: the line chart view that the workbench's chart view derives from (libChartLib.so).
#pragma once

#include "common/FrameworkCommands.h"

#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QChart;
class QChartView;
class QPrinter;

#define CHARTLIB_API __attribute__((visibility("default")))

// A line chart filling the view: n points along the category axis, count series of values, a
// missing value (+infinity) a gap in its line. The derived view fills it through SetData and gives
// it its look with InitChart.
class CHARTLIB_API CChartView : public QWidget {
  Q_OBJECT
 public:
  // The commands of the view, beside the framework's copy and print.
  enum Command {
    kCommandShowTitle = 48000,
    kCommandShowLegend = 48001,
  };

  explicit CChartView(QWidget* parent = nullptr);
  ~CChartView() override;

  // Creates the chart window over the whole view; it does not call InitChart.
  virtual void OnInitialUpdate();
  // The chart's fonts, colours, legend and series pens and markers.
  void InitChart();
  // Does nothing here: part of the library's interface, for a derived view to override.
  virtual void AdjustSize();
  // The chart window; null before OnInitialUpdate.
  QChartView* GetChartWindow() const;

  void SetTitleText(const char* text);
  // Every kind gives a line chart.
  void SetChartType(int kind);
  int ChartType() const;
  // Shows count series of n points: values[r][c] is series c's value at point r. False, and the
  // chart untouched, when count or n is 0 or there is no chart window.
  bool SetData(int count, int n, const QString* columnLabels, const QString* rowLabels, const double* const* values);

  // Asks for a printer and prints the chart.
  void OnFilePrint();
  // Prints the chart on the printer as it is drawn; false when nothing could be printed.
  bool PrintChart(QPrinter& printer);
  // The chart's picture on the clipboard.
  void OnEditCopy();
  void OnShowChartTitle();
  void OnUpdateShowChartTitle(QAction& item) const;
  void OnShowChartLegend();
  void OnUpdateShowChartLegend(QAction& item) const;

  // Runs one of the view's commands; false for another id.
  virtual bool OnCommand(int id);
  // Enables and checks the menu item of one of the view's commands; false for another id.
  virtual bool OnUpdateCommand(int id, QAction& item) const;

 protected:
  // The chart window fills the view's contents rectangle: a derived view keeps a margin for its
  // own controls with setContentsMargins.
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  QChart* Chart() const;

 private:
  void OnSize(int cx, int cy);

  struct Private;
  std::unique_ptr<Private> d_;
};
