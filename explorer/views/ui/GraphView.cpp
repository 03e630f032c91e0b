#include "GraphView.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFileDialog>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QValueAxis>

#include <cmath>

namespace {

// Most labels shown under the chart; the others would overlap.
constexpr int kMaxLabels = 10;

// The chart's colours.
const QColor kTitleColour(0x80, 0x00, 0x00);
const QColor kTextColour(0x0A, 0x64, 0x64);  // axis labels and legend
const QColor kGridColour(0xC0, 0xC0, 0xC0);
const QColor kBackgroundTop(0xFF, 0xFF, 0xC0);
const QColor kBackgroundBottom(0x80, 0xC0, 0xFF);
// Markers are 4 points wide, in pixels of a 96 dpi screen.
constexpr int kMarkerSize = 5;

enum class MarkerShape { Ball, UpTriangle, DownTriangle };

// A marker image of the shape, filled and outlined, drawn large so that it scales down sharply.
QImage Marker(MarkerShape shape, const QColor& fill, const QColor& outline)
{
    const int size = kMarkerSize * 4;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(outline, size / 8.0));
    const QRectF box = QRectF(image.rect()).adjusted(size / 8.0, size / 8.0, -size / 8.0, -size / 8.0);
    if (shape == MarkerShape::Ball) {
        QRadialGradient shine(box.center() - QPointF(box.width() / 5, box.height() / 5), box.width() / 1.6);
        shine.setColorAt(0, fill.lighter(170));
        shine.setColorAt(1, fill);
        p.setBrush(shine);
        p.drawEllipse(box);
    } else {
        const bool up = shape == MarkerShape::UpTriangle;
        const QPolygonF triangle({QPointF(box.center().x(), up ? box.top() : box.bottom()),
                                  up ? box.bottomRight() : box.topRight(), up ? box.bottomLeft() : box.topLeft()});
        p.setBrush(fill);
        p.drawPolygon(triangle);
    }
    return image;
}

void SetMarker(QLineSeries* line, const QImage& marker)
{
    line->setPointsVisible(true);
    line->setMarkerSize(kMarkerSize);
    line->setLightMarker(marker);
}

}  // namespace

CGraphView::CGraphView(QWidget* parent)
    : QWidget(parent),
      chart_(new QChart),
      view_(new QChartView(chart_, this)),
      scroll_(new QScrollBar(Qt::Horizontal, this))
{
    setObjectName("graphView");
    view_->setObjectName("chart");
    view_->setRenderHint(QPainter::Antialiasing);
    scroll_->setObjectName("scroll");
    QFont title("Times New Roman", 11);
    title.setBold(true);
    chart_->setTitleFont(title);
    chart_->setTitleBrush(kTitleColour);
    QLinearGradient background(0, 0, 0, 1);
    background.setCoordinateMode(QGradient::ObjectBoundingMode);
    background.setColorAt(0, kBackgroundTop);
    background.setColorAt(1, kBackgroundBottom);
    chart_->setBackgroundBrush(background);
    chart_->legend()->setFont(QFont("Arial", 8));
    chart_->legend()->setLabelColor(kTextColour);
    chart_->legend()->setAlignment(Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_, 1);
    layout->addWidget(scroll_);
    scroll_->hide();
    // Clicks on the arrows move by one point, clicks on the track by a window; dragging the box
    // changes nothing.
    scroll_->setTracking(false);
    connect(scroll_, &QScrollBar::actionTriggered, this, [this](int action) {
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                Scroll(1);
                break;
            case QAbstractSlider::SliderSingleStepSub:
                Scroll(-1);
                break;
            case QAbstractSlider::SliderPageStepAdd:
                Scroll(static_cast<int>(data_.Window()));
                break;
            case QAbstractSlider::SliderPageStepSub:
                Scroll(-static_cast<int>(data_.Window()));
                break;
            default:
                break;
        }
        // The bar shows the window's end, whatever the slider made of the action.
        scroll_->setSliderPosition(static_cast<int>(data_.Position()));
    });
}

void CGraphView::Refresh(const ViewTable& table)
{
    table_ = table;
    Fill();
}

void CGraphView::Fill()
{
    data_.Fill(table_);
    chart_->setTitle(QString::fromStdString(data_.Title()));
    UpdateScrollBar();
    ShowPoints();
    if (data_.StockLayout())
        SetStockLayout();
    else
        SetLineLayout();
    chart_->legend()->setVisible(true);
}

void CGraphView::UpdateScrollBar()
{
    scroll_->setVisible(data_.ScrollBarShown());
    scroll_->setRange(static_cast<int>(data_.Window()), static_cast<int>(data_.Total()));
    scroll_->setPageStep(static_cast<int>(data_.Window()));
    scroll_->setValue(static_cast<int>(data_.Position()));
}

// One series per column, drawn as one line per run of values that are there: a missing value
// leaves a gap and nothing is joined across it. Every part after the first stays out of the legend.
void CGraphView::ShowPoints()
{
    chart_->removeAllSeries();
    for (QAbstractAxis* axis : chart_->axes()) {
        chart_->removeAxis(axis);  // the chart gives up its ownership
        delete axis;
    }
    const ChartPoints points = data_.Shown();
    const int count = static_cast<int>(points.labels.size());
    if (count == 0)
        return;

    auto* axisX = new QCategoryAxis;
    axisX->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisX->setRange(0, std::max(count - 1, 1));
    const int every = std::max(1, (count + kMaxLabels - 1) / kMaxLabels);
    for (int i = 0; i < count; i += every)
        if (!axisX->categoriesLabels().contains(QString::fromStdString(points.labels[i])))
            axisX->append(QString::fromStdString(points.labels[i]), i);
    auto* axisY = new QValueAxis;
    for (QAbstractAxis* axis : {static_cast<QAbstractAxis*>(axisX), static_cast<QAbstractAxis*>(axisY)}) {
        axis->setLabelsFont(QFont("Arial", 9));
        axis->setLabelsColor(kTextColour);
        axis->setLinePenColor(kTextColour);
        axis->setGridLineColor(kGridColour);
    }
    chart_->addAxis(axisX, Qt::AlignBottom);
    chart_->addAxis(axisY, Qt::AlignLeft);

    double low = INFINITY, high = -INFINITY;
    for (size_t c = 0; c < points.series.size(); ++c) {
        const std::vector<double>& values = points.series[c];
        const auto runs = ContinuousRuns(values);
        QColor colour;
        for (size_t r = 0; r < std::max<size_t>(runs.size(), 1); ++r) {
            auto* line = new QLineSeries;
            line->setName(QString::fromStdString(points.names[c]));
            line->setProperty("column", static_cast<int>(c));
            if (r < runs.size())
                for (int i = runs[r].first; i < runs[r].second; ++i) {
                    line->append(i, values[i]);
                    low = std::min(low, values[i]);
                    high = std::max(high, values[i]);
                }
            chart_->addSeries(line);
            line->attachAxis(axisX);
            line->attachAxis(axisY);
            if (r == 0)
                colour = line->color();
            else {
                line->setColor(colour);
                for (QLegendMarker* marker : chart_->legend()->markers(line))
                    marker->setVisible(false);
            }
        }
    }
    if (std::isfinite(low))
        axisY->setRange(low - (high - low) * 0.05 - (high == low), high + (high - low) * 0.05 + (high == low));
}

void CGraphView::SetLineLayout()
{
    // Width-one lines in the chart's own colours, each point a ball of its line's colour.
    for (QAbstractSeries* s : chart_->series()) {
        auto* line = static_cast<QLineSeries*>(s);
        QPen pen = line->pen();
        pen.setWidth(1);
        line->setPen(pen);
        SetMarker(line, Marker(MarkerShape::Ball, line->color(), line->color().darker(130)));
    }
}

void CGraphView::SetStockLayout()
{
    if (data_.ColumnNames().size() <= 3)
        return;
    // Open green and Close red with balls; High and Low yellow with dark yellow triangles, High's
    // pointing down onto the price and Low's up.
    const QColor open(0x0A, 0x80, 0x0A), close(0xC0, 0x00, 0x00), range(0xFF, 0xFF, 0x00),
        rangeMarker(0xC0, 0xC0, 0x00);
    struct Look {
        QColor line;
        QImage marker;
    };
    const Look looks[] = {
        {open, Marker(MarkerShape::Ball, open, open)},
        {range, Marker(MarkerShape::DownTriangle, rangeMarker, rangeMarker)},
        {range, Marker(MarkerShape::UpTriangle, rangeMarker, rangeMarker)},
        {close, Marker(MarkerShape::Ball, close, close)},
    };
    SetLineLayout();  // for the columns after the four prices
    for (QAbstractSeries* s : chart_->series()) {
        const int column = s->property("column").toInt();
        if (column >= 4)
            continue;
        auto* line = static_cast<QLineSeries*>(s);
        line->setPen(QPen(looks[column].line, 1));
        SetMarker(line, looks[column].marker);
    }
}

void CGraphView::ZoomIn()
{
    if (!data_.CanZoomIn())
        return;
    data_.ZoomIn();
    Fill();
}

void CGraphView::ZoomOut()
{
    if (!data_.CanZoomOut())
        return;
    data_.ZoomOut();
    Fill();
}

void CGraphView::Scroll(int delta)
{
    if (!data_.Scroll(delta))
        return;
    scroll_->setValue(static_cast<int>(data_.Position()));
    ShowPoints();
    if (data_.StockLayout())
        SetStockLayout();
    else
        SetLineLayout();
}

bool CGraphView::SaveAsPicture(const QString& path)
{
    return view_->grab().toImage().convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

void CGraphView::SaveAsPictureDlg()
{
    const QString path = QFileDialog::getSaveFileName(
        this, tr("Save As"), QString::fromStdString(data_.Title()) + ".bmp", tr("Bitmap images (*.bmp)"));
    if (!path.isEmpty())
        SaveAsPicture(path);
}
