/*
 * Shows a statistical model's first input series, fitted values, forecast and limits as a line
 * chart over a window of visible_ points that ends at position_. Refresh looks the model up by id
 * under an engine scope, rebuilds the history table, counts history and forecast rows and jumps to
 * the last point. DrawWindow turns rows position_ - visible_ up to position_ into chart data,
 * formatting each date's label once. Zooming changes visible_ and refreshes; scrolling and keys
 * only move position_ and redraw, and position_ stays within visible_..total_.
 */
#include "workbench/views/KChartView.h"

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/core/KEngineState.h"
#include "engine/model/KStatModel.h"
#include "libs/kshell/VQtSaveDialog.h"
#include "platform/oledate/OleDate.h"
#include "viewlibs/chartlib/kit/ChartPicture.h"
#include "viewlibs/chartlib/kit/TimeScrollBar.h"
#include "workbench/core/WorkbenchStrings.h"
#include "workbench/views/ChartWindow.h"

#include <QAction>
#include <QChartView>
#include <QDateTime>
#include <QKeyEvent>
#include <QLocale>
#include <QScrollBar>

#include <algorithm>

namespace {

// The point's label in the user's language; empty for a missing date.
QString DateLabel(const QLocale& locale, double date) {
  // fields is empty for a date ToDateTime cannot convert, and the label is then empty.
  const auto fields = ole::ToDateTime(date);
  if (!fields) return {};
  return locale.toString(QDate(fields->year, fields->month, fields->day), "d MMM yyyy").left(40);
}

}  // namespace

KChartView::KChartView(KEngineState& state, std::uint64_t modelId, QWidget* parent)
    : CChartView(parent), state_(state), modelId_(modelId), scroll_(new QScrollBar(Qt::Horizontal, this)) {
  setObjectName("chartView");
  setFocusPolicy(Qt::StrongFocus);
  // The bar asks for the window size and end through these callbacks, and its moves go through
  // Scroll, which clamps and redraws.
  SetUpTimeScrollBar(*scroll_, {.window = [this] { return visible_; },
                                .position = [this] { return position_; },
                                .scroll = [this](int delta) { Scroll(delta); }});
}

void KChartView::OnInitialUpdate() {
  CChartView::OnInitialUpdate();
  // The keys scroll the view: the chart window takes no focus of its own.
  GetChartWindow()->setFocusPolicy(Qt::NoFocus);
  SetChartType(4);
  Refresh();
  InitChart();
}

void KChartView::OnUpdate() {
  // Before OnInitialUpdate has made the chart window, an update is ignored.
  if (GetChartWindow()) Refresh();
}

void KChartView::Refresh() {
  // The scope is held for the whole refresh, drawing included.
  KEngineScope scope(state_);
  auto* model = dynamic_cast<KStatModel*>(FindModel(modelId_));
  // Without such a model the counts, the scroll position and the drawn data all stay as they were.
  if (!model || !model->GetInput(0) || !model->GetOutput(0)) return;
  history_.Rebuild(model->GetInput(0), model->GetOutput(0));
  historyCount_ = history_.InputRows();
  // Only forecasts the table holds take a place: before Calculate, and after an edit has cleared
  // them, the chart ends at the last observation instead of at empty places without dates.
  forecastCount_ = std::clamp(history_.NumRows() - historyCount_, 0, std::max(model->GetForeLen(), 0));
  // With 100 observations, 12 forecasts in the table and a forecast length of 12 or more, total_
  // is 112; with the forecasts cleared it is 100.
  total_ = historyCount_ + forecastCount_;
  // The zoom survives a refresh but never exceeds the points there are.
  visible_ = std::min(visible_, total_);
  SetTitleText(model->GetInput(0)->GetName());
  // Every refresh jumps to the end: with 20 visible of 112, rows 92 to 112 are drawn.
  position_ = total_;
  PlaceScrollBar();
  DrawWindow(position_ - visible_, position_);
}

void KChartView::PlaceScrollBar() {
  const bool shown = visible_ < total_;
  scroll_->setVisible(shown);
  // The bar's value is the window's end, like position_, so Home puts it at visible_.
  scroll_->setRange(visible_, total_);
  // At least 1, for a window of 0 points.
  scroll_->setPageStep(std::max(visible_, 1));
  scroll_->setValue(position_);
  // The chart leaves the bar its room at the bottom.
  setContentsMargins(0, 0, 0, shown ? scroll_->sizeHint().height() : 0);
  PlaceScrollBarGeometry();
}

void KChartView::PlaceScrollBarGeometry() {
  // The bar fills the strip below the contents rectangle, which is the bottom margin set above, or
  // nothing when the bar is hidden.
  const int top = contentsRect().bottom() + 1;
  scroll_->setGeometry(0, top, width(), height() - top);
  scroll_->raise();
}

void KChartView::resizeEvent(QResizeEvent* event) {
  CChartView::resizeEvent(event);
  // A resize moves the contents rectangle, so the bar is placed again.
  PlaceScrollBarGeometry();
}

void KChartView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Left:
      Scroll(-1);
      break;
    case Qt::Key_Right:
      Scroll(1);
      break;
    case Qt::Key_PageUp:
      Scroll(-visible_);
      break;
    case Qt::Key_PageDown:
      Scroll(visible_);
      break;
    case Qt::Key_Home:
      // The window's end at visible_ shows rows 0 to visible_.
      ScrollTo(visible_);
      break;
    case Qt::Key_End:
      ScrollTo(total_);
      break;
    default:
      // Other keys go to the chart's own handling.
      CChartView::keyPressEvent(event);
  }
}

void KChartView::DrawWindow(int from, int to) {
  const ChartWindow window = MakeChartWindow(history_, historyCount_, from, to);
  const int n = static_cast<int>(window.dates.size());
  // The fitted values have a name of their own: two lines of different colours both called
  // "forecast" left the legend ambiguous.
  const QString names[kChartSeriesCount] = {
      WorkbenchString(kStringSeriesValue), WorkbenchString(kStringSeriesForecast), WorkbenchString(kStringSeriesFitted),
      WorkbenchString(kStringSeriesHighLimit), WorkbenchString(kStringSeriesLowLimit)};
  std::vector<QString> labels;
  std::vector<const double*> rows;
  labels.reserve(n);
  rows.reserve(n);
  for (int i = 0; i < n; ++i) {
    // A date's label does not change: each is formatted once for the life of the view.
    auto label = labels_.find(window.dates[i]);
    if (label == labels_.end()) label = labels_.emplace(window.dates[i], DateLabel(locale_, window.dates[i])).first;
    labels.push_back(label->second);
    // These pointers are valid while window lives, which covers the SetData call below.
    rows.push_back(window.values[i].data());
  }
  SetData(kChartSeriesCount, n, names, labels.data(), rows.data());
}

void KChartView::OnZoomIn() {
  if (!CanZoomIn()) return;
  // 20 halves to 10, then 5, then 2, where CanZoomIn stops it.
  visible_ = std::max(visible_ / 2, 2);
  Refresh();
}

void KChartView::OnZoomOut() {
  if (!CanZoomOut()) return;
  // With 112 points, 80 doubles to 112, not 160.
  visible_ = std::min(visible_ * 2, total_);
  Refresh();
}

void KChartView::Scroll(int delta) { ScrollTo(position_ + delta); }

void KChartView::ScrollTo(int position) {
  // Right at the last point clamps to position_ and returns here without a redraw.
  const int moved = std::clamp(position, visible_, total_);
  if (moved == position_) return;
  position_ = moved;
  scroll_->setValue(position_);
  DrawWindow(position_ - visible_, position_);
}

// False when no chart window exists yet.
bool KChartView::ExportBitmap(const QString& path) { return GetChartWindow() && SaveChartBmp(*GetChartWindow(), path); }

void KChartView::OnExportBitmap() {
  const QString path =
      AskSaveFileName(this, tr("Save As"), documentTitle_ + ".bmp", tr("Bitmap images (*.bmp)"), "bmp");
  // A cancelled dialog gives an empty path, and nothing is written.
  if (!path.isEmpty()) ExportBitmap(path);
}

bool KChartView::OnCommand(int id) {
  switch (id) {
    case ID_ZOOM_IN:
      OnZoomIn();
      return true;
    case ID_ZOOM_OUT:
      OnZoomOut();
      return true;
    case ID_FILE_EXPORT_BITMAP:
      OnExportBitmap();
      return true;
    default:
      return CChartView::OnCommand(id);
  }
}

bool KChartView::OnUpdateCommand(int id, QAction& item) const {
  switch (id) {
    case ID_ZOOM_IN:
      item.setEnabled(CanZoomIn());
      return true;
    case ID_ZOOM_OUT:
      item.setEnabled(CanZoomOut());
      return true;
    case ID_FILE_EXPORT_BITMAP:
      // Export is offered only once the chart window exists.
      item.setEnabled(GetChartWindow() != nullptr);
      return true;
    default:
      return CChartView::OnUpdateCommand(id, item);
  }
}
