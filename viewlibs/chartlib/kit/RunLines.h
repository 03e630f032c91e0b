#pragma once

#include <QString>

#include <functional>
#include <vector>

class QAbstractAxis;
class QChart;
class QLineSeries;

// Adds a series to the chart as one line per run of the values that are there (ContinuousRuns): a
// missing value leaves a gap and nothing is joined across it. Each line is named name, attached to
// both axes and then given to style (when set); every line after the first takes the first one's
// colour and stays out of the legend. A series without values keeps one empty line for its legend
// entry. Returns the lines, which the chart owns.
std::vector<QLineSeries*> AddRunLines(QChart& chart, const QString& name, const std::vector<double>& values,
                                      QAbstractAxis& axisX, QAbstractAxis& axisY,
                                      const std::function<void(QLineSeries&)>& style);
