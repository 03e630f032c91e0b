/*
 * Gives Qt Charts objects the shared look, turning the chartlook colour values into QColors, and
 * draws marker images that SetMarker attaches to line series. KeepLastLabelInside measures the
 * axis' current last label, so it has to run after the labels are set and again whenever they
 * change.
 */
#include "viewlibs/chartlib/kit/ChartLook.h"

#include <QAbstractAxis>
#include <QCategoryAxis>
#include <QChart>
#include <QFontMetrics>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>

#include <algorithm>

namespace {

// Markers are 4 points wide, in pixels of a 96 dpi screen.
constexpr int kMarkerSize = 5;

}  // namespace

void ApplyChartLook(QChart& chart) {
  chart.setTitleFont(QFont("Times New Roman", 11));
  chart.setTitleBrush(ToQColor(chartlook::kTitle));
  QLinearGradient background(0, 0, 0, 1);
  // In bounding-box coordinates the gradient from 0 to 1 runs from the top of the chart's
  // background to its bottom, whatever its size.
  background.setCoordinateMode(QGradient::ObjectBoundingMode);
  background.setColorAt(0, ToQColor(chartlook::kBackgroundTop));
  background.setColorAt(1, ToQColor(chartlook::kBackgroundBottom));
  chart.setBackgroundBrush(background);
  chart.setBackgroundVisible(true);
  chart.legend()->setFont(QFont("Arial", 8));
  chart.legend()->setLabelColor(ToQColor(chartlook::kText));
  chart.legend()->setAlignment(Qt::AlignBottom);
  chart.legend()->setVisible(true);
  // Axis numbers in the user's language.
  chart.setLocalizeNumbers(true);
}

void ApplyAxisLook(QAbstractAxis& axis) {
  QFont font("Arial", 9);
  font.setBold(false);
  axis.setLabelsFont(font);
  axis.setLabelsColor(ToQColor(chartlook::kText));
  axis.setLinePenColor(ToQColor(chartlook::kText));
  axis.setGridLineColor(ToQColor(chartlook::kGrid));
}

// The margin a new QChart keeps on each side.
constexpr int kStandardChartMargin = 20;

void KeepLastLabelInside(QChart& chart, QCategoryAxis& axis) {
  const QStringList labels = axis.categoriesLabels();
  // Half the label's width, rounded up: an advance of 31 pixels gives 16.
  const int half = labels.isEmpty() ? 0 : (QFontMetrics(axis.labelsFont()).horizontalAdvance(labels.last()) + 1) / 2;
  QMargins margins = chart.margins();
  // A few pixels more than half the label: the chart's background is inset from its edge.
  const int right = std::max(kStandardChartMargin, half + 12);
  // Skips a setMargins call that would change nothing.
  if (margins.right() == right) return;
  margins.setRight(right);
  chart.setMargins(margins);
}

QImage MarkerImage(int style, const QColor& fill, const QColor& outline) {
  // Four times the marker size, 20 pixels, so that scaling down to the marker keeps the edges
  // sharp.
  const int size = kMarkerSize * 4;
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(outline, size / 8.0));
  // The shape is inset by the pen's width, an eighth of the image, so that the outline is not
  // clipped at the image's edge.
  const QRectF box = QRectF(image.rect()).adjusted(size / 8.0, size / 8.0, -size / 8.0, -size / 8.0);
  if (style == kMarkerUpTriangle || style == kMarkerDownTriangle) {
    const bool up = style == kMarkerUpTriangle;
    const QPolygonF triangle({QPointF(box.center().x(), up ? box.top() : box.bottom()),
                              up ? box.bottomRight() : box.topRight(), up ? box.bottomLeft() : box.topLeft()});
    p.setBrush(fill);
    p.drawPolygon(triangle);
  } else {
    // The highlight is centred a fifth of the box up and to the left of its centre and fades from
    // a lighter fill to the plain fill.
    QRadialGradient shine(box.center() - QPointF(box.width() / 5, box.height() / 5), box.width() / 1.6);
    shine.setColorAt(0, fill.lighter(170));
    shine.setColorAt(1, fill);
    p.setBrush(shine);
    p.drawEllipse(box);
  }
  return image;
}

void SetMarker(QLineSeries& line, const QImage& marker) {
  line.setPointsVisible(true);
  line.setMarkerSize(kMarkerSize);
  line.setLightMarker(marker);
}
