#include "explorer/views/ui/GraphView.h"

#include "viewlibs/chartlib/core/AxisScale.h"
#include "viewlibs/chartlib/kit/ChartLook.h"
#include "viewlibs/chartlib/kit/ChartPicture.h"
#include "viewlibs/chartlib/kit/RunLines.h"
#include "viewlibs/chartlib/kit/TimeScrollBar.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace {

// Most labels shown under the chart; the others would overlap.
constexpr int kMaxLabels = 10;

}  // namespace

CGraphView::CGraphView(QWidget* parent)
    : QWidget(parent),
      chart_(new QChart),
      view_(new QChartView(chart_, this)),
      scroll_(new QScrollBar(Qt::Horizontal, this)) {
  setObjectName("graphView");
  view_->setObjectName("chart");
  view_->setRenderHint(QPainter::Antialiasing);
  ApplyChartLook(*chart_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(view_, 1);
  AddChartCommands();
  layout->addWidget(scroll_);
  SetUpTimeScrollBar(*scroll_, {.window = [this] { return static_cast<int>(data_.Window()); },
                                .position = [this] { return static_cast<int>(data_.Position()); },
                                .scroll = [this](int delta) { Scroll(delta); }});
}

void CGraphView::Refresh(const ViewTable& table) {
  table_ = table;
  Fill();
}

void CGraphView::Fill() {
  data_.Fill(table_);
  ShowTitle();
  UpdateScrollBar();
  ShowPoints();
  if (data_.StockLayout())
    SetStockLayout();
  else
    SetLineLayout();
  chart_->legend()->setVisible(true);
}

void CGraphView::UpdateScrollBar() {
  scroll_->setVisible(data_.ScrollBarShown());
  scroll_->setRange(static_cast<int>(data_.Window()), static_cast<int>(data_.Total()));
  scroll_->setPageStep(static_cast<int>(data_.Window()));
  scroll_->setValue(static_cast<int>(data_.Position()));
}

// One series per column, drawn as one line per run of values that are there: a missing value
// leaves a gap and nothing is joined across it. Every part after the first stays out of the legend.
void CGraphView::ShowPoints() {
  chart_->removeAllSeries();
  for (QAbstractAxis* axis : chart_->axes()) {
    chart_->removeAxis(axis);  // the chart gives up its ownership
    delete axis;
  }
  const ChartPoints points = data_.Shown();
  const int count = static_cast<int>(points.labels.size());
  if (count == 0) return;

  auto* axisX = new QCategoryAxis;
  axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
  axisX->setRange(0, std::max(count - 1, 1));
  const int every = std::max(1, (count + kMaxLabels - 1) / kMaxLabels);
  for (int i = 0; i < count; i += every)
    if (!axisX->categoriesLabels().contains(QString::fromStdString(points.labels[i])))
      axisX->append(QString::fromStdString(points.labels[i]), i);
  auto* axisY = new QValueAxis;
  ApplyAxisLook(*axisX);
  ApplyAxisLook(*axisY);
  chart_->addAxis(axisX, Qt::AlignBottom);
  chart_->addAxis(axisY, Qt::AlignLeft);
  KeepLastLabelInside(*chart_, *axisX);

  double low = INFINITY, high = -INFINITY;
  for (size_t c = 0; c < points.series.size(); ++c) {
    const std::vector<double>& values = points.series[c];
    AddRunLines(*chart_, QString::fromStdString(points.names[c]), values, *axisX, *axisY,
                [c](QLineSeries& line) { line.setProperty("column", static_cast<int>(c)); });
    ExtendToFiniteValues(values, low, high);
  }
  if (std::isfinite(low))
    axisY->setRange(low - (high - low) * 0.05 - (high == low), high + (high - low) * 0.05 + (high == low));
}

void CGraphView::SetLineLayout() {
  // Width-one lines in the chart's own colours, each point a ball of its line's colour.
  for (QAbstractSeries* s : chart_->series()) {
    auto* line = static_cast<QLineSeries*>(s);
    QPen pen = line->pen();
    pen.setWidth(1);
    line->setPen(pen);
    SetMarker(*line, MarkerImage(kMarkerBall, line->color(), line->color().darker(130)));
  }
}

void CGraphView::SetStockLayout() {
  if (data_.ColumnNames().size() <= 3) return;
  // Open green and Close red with balls; High and Low yellow with dark yellow triangles, High's
  // pointing down onto the price and Low's up.
  const QColor open = ToQColor(0x0A800A), close = ToQColor(0x0000C0), range = ToQColor(0x00FFFF),
               rangeMarker = ToQColor(0x00C0C0);
  struct Look {
    QColor line;
    QImage marker;
  };
  const Look looks[] = {
      {open, MarkerImage(kMarkerBall, open, open)},
      {range, MarkerImage(kMarkerDownTriangle, rangeMarker, rangeMarker)},
      {range, MarkerImage(kMarkerUpTriangle, rangeMarker, rangeMarker)},
      {close, MarkerImage(kMarkerBall, close, close)},
  };
  SetLineLayout();  // for the columns after the four prices
  for (QAbstractSeries* s : chart_->series()) {
    const int column = s->property("column").toInt();
    if (column >= 4) continue;
    auto* line = static_cast<QLineSeries*>(s);
    line->setPen(QPen(looks[column].line, 1));
    SetMarker(*line, looks[column].marker);
  }
}

void CGraphView::ZoomIn() {
  if (!data_.CanZoomIn()) return;
  data_.ZoomIn();
  Fill();
}

void CGraphView::ZoomOut() {
  if (!data_.CanZoomOut()) return;
  data_.ZoomOut();
  Fill();
}

void CGraphView::Scroll(int delta) {
  if (!data_.Scroll(delta)) return;
  scroll_->setValue(static_cast<int>(data_.Position()));
  ShowPoints();
  if (data_.StockLayout())
    SetStockLayout();
  else
    SetLineLayout();
}

bool CGraphView::SaveAsPicture(const QString& path) { return SaveChartBmp(*view_, path); }

void CGraphView::ShowTitle() {
  // Qt Charts reads a title as rich text; a table name is shown as it is written.
  chart_->setTitle(titleShown_ ? QString::fromStdString(data_.Title()).toHtmlEscaped() : QString());
}

bool CGraphView::PrintChart(QPrinter& printer) { return PrintChartPicture(*view_, printer); }

void CGraphView::OnFilePrint() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) PrintChart(printer);
}

void CGraphView::OnEditCopy() { CopyChartPicture(*view_); }

void CGraphView::OnShowChartTitle() {
  titleShown_ = !titleShown_;
  ShowTitle();
  emit TitleToggled(titleShown_);
}

void CGraphView::OnShowChartLegend() { chart_->legend()->setVisible(!chart_->legend()->isVisible()); }

bool CGraphView::LegendShown() const { return chart_->legend()->isVisible(); }

void CGraphView::AddChartCommands() {
  // The chart's own commands, on its context menu; the toggles carry check marks.
  auto add = [this](const QString& text, const QString& name, auto slot) {
    auto* action = new QAction(text, this);
    action->setObjectName(name);
    connect(action, &QAction::triggered, this, slot);
    view_->addAction(action);
    return action;
  };
  add(tr("&Print..."), "print", &CGraphView::OnFilePrint);
  add(tr("&Copy"), "copy", &CGraphView::OnEditCopy);
  QAction* title = add(tr("Chart &Title"), "showTitle", &CGraphView::OnShowChartTitle);
  QAction* legend = add(tr("Chart &Legend"), "showLegend", &CGraphView::OnShowChartLegend);
  for (QAction* toggle : {title, legend}) toggle->setCheckable(true);
  view_->setContextMenuPolicy(Qt::ActionsContextMenu);
  // Check marks follow what is shown.
  title->setChecked(true);
  connect(this, &CGraphView::TitleToggled, title, &QAction::setChecked);
  legend->setChecked(LegendShown());
  connect(chart_->legend(), &QGraphicsObject::visibleChanged, this,
          [this, legend] { legend->setChecked(LegendShown()); });
}
