#pragma once

#include "engine/model/KHistoryTable.h"
#include "viewlibs/chartlib/CChartView.h"
#include "workbench/shell/KestrixCommands.h"

#include <QLocale>

#include <cstdint>
#include <unordered_map>

class KEngineState;
class QScrollBar;

// The chart tab of a statistical model: its first input series with the fitted values, the forecast
// and its confidence limits, over a window of points that zooming halves or doubles and the scroll
// bar moves; the window ends at the scroll position. The model is looked up by id at every refresh.
class KChartView : public CChartView {
  Q_OBJECT
 public:
  KChartView(KEngineState& state, std::uint64_t modelId, QWidget* parent = nullptr);

  // The chart window, the line chart, a refresh, then the look.
  void OnInitialUpdate() override;
  // Refreshes once the chart window exists; without a statistical model with input and output 0
  // the chart stays as it was.
  void OnUpdate();

  bool CanZoomIn() const { return visible_ > 2; }
  bool CanZoomOut() const { return visible_ < total_; }
  void OnZoomIn();
  void OnZoomOut();
  // Moves the window's end by delta points (a line is 1, a page the visible count), kept within
  // visible..total.
  void Scroll(int delta);
  // Moves the window's end to position, kept within visible..total.
  void ScrollTo(int position);

  // Writes the chart as drawn into a BMP file; false when it cannot be written.
  bool ExportBitmap(const QString& path);
  // Asks for the file, then writes it.
  void OnExportBitmap();

  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, QAction& item) const override;

  // The name the save dialog proposes, without extension: the document's title.
  void SetDocumentTitle(const QString& title) { documentTitle_ = title; }

  int HistoryCount() const { return historyCount_; }
  int ForecastCount() const { return forecastCount_; }
  int Total() const { return total_; }
  int Visible() const { return visible_; }
  int Position() const { return position_; }
  QScrollBar* ScrollBar() const { return scroll_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  // Left and Right move by a point, Page Up and Page Down by the visible count, Home and End to
  // the first and the last points.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Refresh();
  void DrawWindow(int from, int to);
  void PlaceScrollBar();
  void PlaceScrollBarGeometry();

  KEngineState& state_;
  const std::uint64_t modelId_;
  int historyCount_ = 0;
  int forecastCount_ = 0;
  int total_ = 0;
  int visible_ = 20;
  int position_ = 0;
  KHistoryTable history_;
  QScrollBar* scroll_;
  QString documentTitle_;
  const QLocale locale_;                        // the user's, when the view was made
  std::unordered_map<double, QString> labels_;  // by date
};
