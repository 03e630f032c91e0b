#pragma once

#include "viewlibs/chartlib/core/ColorRef.h"

#include <QColor>
#include <QImage>

class QAbstractAxis;
class QCategoryAxis;
class QChart;
class QLineSeries;

// The look that both chart views share: the title, background, axes and legend of a chart and the
// marker shapes of its series.

inline QColor ToQColor(ColorRef c) {
  const Rgb rgb = FromColorRef(c);
  return QColor(rgb.red, rgb.green, rgb.blue);
}

namespace chartlook {
constexpr ColorRef kTitle = 0x000080;
constexpr ColorRef kText = 0x64640A;  // axis labels and lines, legend
constexpr ColorRef kGrid = 0xC0C0C0;
constexpr ColorRef kBackgroundTop = 0xC0FFFF;
constexpr ColorRef kBackgroundBottom = 0xFFC080;
}  // namespace chartlook

// The chart control's marker codes that the views use; Qt Charts has no such shapes, so they are
// drawn as images.
enum MarkerStyle { kMarkerUpTriangle = 12, kMarkerDownTriangle = 13, kMarkerBall = 14 };

// Title in "Times New Roman" 11, a filled background, the legend below in "Arial" 8, shown.
void ApplyChartLook(QChart& chart);
// Axis labels in "Arial" 9, not bold; axis line and grid colours.
void ApplyAxisLook(QAbstractAxis& axis);
// Widens the chart's right margin so that the axis' last label, centred on its value, stays whole
// when that value lies at the plot's right edge.
void KeepLastLabelInside(QChart& chart, QCategoryAxis& axis);

// A marker of the style (a ball for an unknown one), filled and outlined, drawn large so that it
// scales down sharply.
QImage MarkerImage(int style, const QColor& fill, const QColor& outline);
// Shows every point of the line with the marker, 4 points wide.
void SetMarker(QLineSeries& line, const QImage& marker);
