/*
 * Turns a series with gaps into several line series, one per run from ContinuousRuns, each added
 * to the chart and attached to the given axes, with later runs made to look like one series with
 * the first.
 */
#include "viewlibs/chartlib/kit/RunLines.h"

#include "viewlibs/chartlib/core/ChartRuns.h"

#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>

#include <algorithm>

std::vector<QLineSeries*> AddRunLines(QChart& chart, const QString& name, const std::vector<double>& values,
                                      QAbstractAxis& axisX, QAbstractAxis& axisY,
                                      const std::function<void(QLineSeries&)>& style) {
  const auto runs = ContinuousRuns(values);
  std::vector<QLineSeries*> lines;
  // At least one line, so a series with no finite values still has its legend entry.
  const size_t needed = std::max<size_t>(runs.size(), 1);
  for (size_t r = 0; r < needed; ++r) {
    auto* line = new QLineSeries;
    line->setName(name);
    QList<QPointF> points;
    if (r < runs.size()) {
      points.reserve(runs[r].second - runs[r].first);
      // A point's x is its index in values, so the points after a gap keep their places.
      for (int i = runs[r].first; i < runs[r].second; ++i) points.append(QPointF(i, values[i]));
    }
    line->replace(points);
    chart.addSeries(line);
    line->attachAxis(&axisX);
    line->attachAxis(&axisY);
    if (style) style(*line);
    // Runs after the style call, so that the first line's colour as styled is copied, and after
    // addSeries, once the legend holds markers for the line.
    if (r > 0) {
      line->setColor(lines.front()->color());
      for (QLegendMarker* marker : chart.legend()->markers(line)) marker->setVisible(false);
    }
    lines.push_back(line);
  }
  return lines;
}
