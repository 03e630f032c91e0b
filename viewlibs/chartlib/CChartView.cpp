#include "viewlibs/chartlib/CChartView.h"

#include "viewlibs/chartlib/core/AxisScale.h"
#include "viewlibs/chartlib/kit/ChartLook.h"
#include "viewlibs/chartlib/kit/ChartPicture.h"
#include "viewlibs/chartlib/kit/RunLines.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLineSeries>
#include <QPrintDialog>
#include <QPrinter>
#include <QValueAxis>

#include <algorithm>
#include <vector>

namespace {

// The chart control's code of a two-dimensional line chart, the only kind the view draws.
constexpr int kLineChart = 3;
// Most point labels shown under the chart; more would overlap.
constexpr int kMaxLabels = 10;
// Room for one label such as "28 Sept. 2024", in pixels.
constexpr int kLabelWidth = 110;

// Pens and markers of the first five series.
struct SeriesLook {
  ColorRef line;
  int width;
  int marker;
  ColorRef markerFill;
  ColorRef markerOutline;
};
constexpr SeriesLook kSeriesLooks[] = {
    {0x800000, 2, kMarkerBall, 0x800000, 0x800000},       {0x0000FF, 2, kMarkerBall, 0x0000FF, 0x0000FF},
    {0xC0C040, 2, kMarkerBall, 0xC0C040, 0xC0C040},       {0x00FFFF, 1, kMarkerDownTriangle, 0x00C0C0, 0x00C0C0},
    {0x00FFFF, 1, kMarkerUpTriangle, 0x00C0C0, 0x00C0C0},
};

}  // namespace

struct CChartView::Private {
  std::unique_ptr<QChart> pending;  // the chart until its window exists
  QChart* chart = nullptr;
  QChartView* window = nullptr;
  QCategoryAxis* axisX = nullptr;
  QValueAxis* axisY = nullptr;
  std::vector<std::vector<QLineSeries*>> lines;  // per series, one line per run of values
  std::vector<QImage> markers;                   // per styled series, once InitChart ran
  QStringList pointLabels;                       // of the points SetData gave, escaped
  int labelStep = 0;                             // every how many points a label is shown
  QString title;
  bool titleShown = true;
  bool resizing = false;
  int chartType = kLineChart;

  void StyleLine(QLineSeries& line, size_t series) const {
    if (series >= markers.size()) return;
    const SeriesLook& look = kSeriesLooks[series];
    line.setPen(QPen(ToQColor(look.line), look.width));
    SetMarker(line, markers[series]);
  }

  // Drops every series and every point label: nothing of an earlier picture stays. The axes stay
  // (a removed axis of Qt Charts can leave its labels in the scene).
  void Clear() {
    for (auto& runs : lines)
      for (QLineSeries* line : runs) {
        chart->removeSeries(line);
        delete line;
      }
    lines.clear();
    for (const QString& label : axisX->categoriesLabels()) axisX->remove(label);
    labelStep = 0;
  }

  // Labels as many points as fit side by side in the plotted width, at most kMaxLabels, counted
  // back from the last point that has a date, so that the newest date (a forecast's, when shown) is
  // always labelled; the chart keeps room for that label at its right edge.
  void PlaceLabels() {
    const int n = static_cast<int>(pointLabels.size());
    if (n == 0 || !window) return;
    const qreal plotted = chart->plotArea().width() > 0 ? chart->plotArea().width() : window->width();
    const int fit = std::clamp(static_cast<int>(plotted) / kLabelWidth, 2, kMaxLabels);
    const int step = std::max(1, (n + fit - 1) / fit);
    if (step == labelStep) return;
    labelStep = step;
    for (const QString& label : axisX->categoriesLabels()) axisX->remove(label);
    int last = n - 1;
    while (last > 0 && pointLabels[last].isEmpty()) --last;
    std::vector<int> shown;
    for (int r = last; r >= 0; r -= step) shown.push_back(r);
    for (auto r = shown.rbegin(); r != shown.rend(); ++r)
      if (!pointLabels[*r].isEmpty() && !axisX->categoriesLabels().contains(pointLabels[*r]))
        axisX->append(pointLabels[*r], *r);
    KeepLastLabelInside(*chart, *axisX);
  }
};

CChartView::CChartView(QWidget* parent) : QWidget(parent), d_(std::make_unique<Private>()) {
  d_->pending = std::make_unique<QChart>();
  d_->chart = d_->pending.get();
  d_->axisX = new QCategoryAxis;
  d_->axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  d_->axisY = new QValueAxis;
  d_->chart->addAxis(d_->axisX, Qt::AlignBottom);
  d_->chart->addAxis(d_->axisY, Qt::AlignLeft);
  // A new plot width may hold more or fewer date labels.
  connect(
      d_->chart, &QChart::plotAreaChanged, this, [this] { d_->PlaceLabels(); }, Qt::QueuedConnection);
}

CChartView::~CChartView() = default;

void CChartView::OnInitialUpdate() {
  if (d_->window) return;
  d_->window = new QChartView(d_->pending.release(), this);
  d_->window->setObjectName("FirstImpressionChart");
  d_->window->setRenderHint(QPainter::Antialiasing);
  // Each picture replaces the whole previous one: partial updates left labels and markers of
  // removed items on screen.
  d_->window->setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
  d_->window->setGeometry(contentsRect());
  d_->window->show();
}

void CChartView::InitChart() {
  QChart& chart = *d_->chart;
  ApplyChartLook(chart);
  ApplyAxisLook(*d_->axisX);
  ApplyAxisLook(*d_->axisY);
  d_->markers.clear();
  for (const SeriesLook& look : kSeriesLooks)
    d_->markers.push_back(MarkerImage(look.marker, ToQColor(look.markerFill), ToQColor(look.markerOutline)));
  for (size_t c = 0; c < d_->lines.size(); ++c)
    for (QLineSeries* line : d_->lines[c]) d_->StyleLine(*line, c);
}

void CChartView::AdjustSize() {}

QChartView* CChartView::GetChartWindow() const { return d_->window; }

void CChartView::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  OnSize(width(), height());
}

void CChartView::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ContentsRectChange) OnSize(width(), height());
}

void CChartView::OnSize(int cx, int cy) {
  if (!d_->window || d_->resizing || cx == 0 || cy == 0) return;
  d_->resizing = true;
  // The margins are the derived view's room for its own controls (the time scroll bar).
  d_->window->setGeometry(contentsRect());
  d_->resizing = false;
}

QChart* CChartView::Chart() const { return d_->chart; }

void CChartView::SetTitleText(const char* text) {
  // Qt Charts lays a title out at full length, taking memory by the square of it: a longer name
  // is cut, whole characters only, and ends in an ellipsis.
  constexpr qsizetype kMaxTitle = 200;
  QString title = QString::fromUtf8(text ? text : "");
  if (title.size() > kMaxTitle) {
    const qsizetype cut = title.at(kMaxTitle - 1).isHighSurrogate() ? kMaxTitle - 1 : kMaxTitle;
    title = title.left(cut) + QChar(0x2026);
  }
  // Qt Charts reads a title as rich text; a name is shown as it is written.
  d_->title = title.toHtmlEscaped();
  if (d_->titleShown) d_->chart->setTitle(d_->title);
}

void CChartView::SetChartType(int) { d_->chartType = kLineChart; }

int CChartView::ChartType() const { return d_->chartType; }

bool CChartView::SetData(int count, int n, const QString* columnLabels, const QString* rowLabels,
                         const double* const* values) {
  if (count <= 0 || n <= 0 || !d_->window) return false;
  std::vector<std::vector<double>> series(count, std::vector<double>(n));
  std::vector<double> all;
  all.reserve(static_cast<size_t>(count) * n);
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < count; ++c) {
      series[c][r] = values[r][c];
      all.push_back(values[r][c]);
    }
  d_->Clear();
  // Data without a scale of its own (every value missing) keeps the scale the chart had.
  if (const auto scale = ValueAxisScale(all)) {
    d_->axisY->setRange(scale->min, scale->max);
    if (scale->divisions > 0) d_->axisY->setTickCount(scale->divisions + 1);
  }
  d_->axisX->setRange(0, std::max(n - 1, 1));
  d_->pointLabels.clear();
  for (int r = 0; r < n; ++r) d_->pointLabels << rowLabels[r].toHtmlEscaped();
  d_->PlaceLabels();

  QChart& chart = *d_->chart;
  d_->lines.resize(count);
  for (int c = 0; c < count; ++c)
    d_->lines[c] = AddRunLines(chart, columnLabels[c].toHtmlEscaped(), series[c], *d_->axisX, *d_->axisY,
                               [this, c](QLineSeries& line) { d_->StyleLine(line, c); });
  return true;
}

void CChartView::OnFilePrint() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) PrintChart(printer);
}

bool CChartView::PrintChart(QPrinter& printer) { return d_->window && PrintChartPicture(*d_->window, printer); }

void CChartView::OnEditCopy() {
  if (d_->window) CopyChartPicture(*d_->window);
}

void CChartView::OnShowChartTitle() {
  d_->titleShown = !d_->titleShown;
  d_->chart->setTitle(d_->titleShown ? d_->title : QString());
}

void CChartView::OnUpdateShowChartTitle(QAction& item) const {
  item.setCheckable(true);
  item.setChecked(d_->titleShown);
}

void CChartView::OnShowChartLegend() { d_->chart->legend()->setVisible(!d_->chart->legend()->isVisible()); }

void CChartView::OnUpdateShowChartLegend(QAction& item) const {
  item.setCheckable(true);
  item.setChecked(d_->chart->legend()->isVisible());
}

bool CChartView::OnCommand(int id) {
  switch (id) {
    case ID_EDIT_COPY:
      OnEditCopy();
      return true;
    case ID_FILE_PRINT:
      OnFilePrint();
      return true;
    case kCommandShowTitle:
      OnShowChartTitle();
      return true;
    case kCommandShowLegend:
      OnShowChartLegend();
      return true;
    default:
      return false;
  }
}

bool CChartView::OnUpdateCommand(int id, QAction& item) const {
  switch (id) {
    case ID_EDIT_COPY:
    case ID_FILE_PRINT:
      item.setEnabled(d_->window != nullptr);
      return true;
    case kCommandShowTitle:
      OnUpdateShowChartTitle(item);
      return true;
    case kCommandShowLegend:
      OnUpdateShowChartLegend(item);
      return true;
    default:
      return false;
  }
}
