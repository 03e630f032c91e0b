#include "viewlibs/chartlib/CChartView.h"

#include "tests/support/OffscreenQt.h"

#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPrinter>
#include <QValueAxis>
#include <QtTest>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <filesystem>

namespace {

constexpr double kMissing = INFINITY;

// The view as a derived view uses it: created, shown, its window made and its look given.
class TestChart : public CChartView {
 public:
  TestChart() {
    resize(640, 400);
    show();
    OnInitialUpdate();
    InitChart();
  }
  using CChartView::Chart;
  QValueAxis* ValueAxis() const { return qobject_cast<QValueAxis*>(Chart()->axes(Qt::Vertical).first()); }
  QCategoryAxis* LabelAxis() const { return qobject_cast<QCategoryAxis*>(Chart()->axes(Qt::Horizontal).first()); }
  // One series of the values, its points labelled 1, 2, ...
  bool SetSeries(const std::vector<double>& values, const QString& name = "s") {
    std::vector<QString> labels;
    std::vector<const double*> rows;
    for (size_t i = 0; i < values.size(); ++i) {
      labels.push_back(QString::number(i + 1));
      rows.push_back(&values[i]);
    }
    return SetData(1, static_cast<int>(values.size()), &name, labels.data(), rows.data());
  }
};

class ChartLibTest : public nvtest::OffscreenTest {};

TEST_F(ChartLibTest, ValueAxisScaleAndRefusedData) {
  TestChart chart;
  ASSERT_TRUE(chart.SetSeries({3, 7, 120}));
  EXPECT_EQ(chart.ValueAxis()->min(), 0);
  EXPECT_EQ(chart.ValueAxis()->max(), 200);
  EXPECT_EQ(chart.ValueAxis()->tickCount(), 3);  // 2 major divisions
  ASSERT_TRUE(chart.SetSeries({3, 7, 12}));
  EXPECT_EQ(chart.ValueAxis()->min(), 3);
  EXPECT_EQ(chart.ValueAxis()->max(), 12);
  EXPECT_EQ(chart.ValueAxis()->tickCount(), 10);

  // Every value missing: the axis stays, the series are there without points.
  ASSERT_TRUE(chart.SetSeries({kMissing, kMissing, kMissing}, "empty"));
  EXPECT_EQ(chart.ValueAxis()->min(), 3);
  EXPECT_EQ(chart.ValueAxis()->max(), 12);
  ASSERT_EQ(chart.Chart()->series().size(), 1);
  EXPECT_EQ(chart.Chart()->series()[0]->name(), "empty");
  EXPECT_EQ(static_cast<QLineSeries*>(chart.Chart()->series()[0])->count(), 0);

  // Nothing to show: false and the chart untouched.
  const QString name = "x";
  const double value = 1;
  const double* row = &value;
  EXPECT_FALSE(chart.SetData(0, 1, &name, &name, &row));
  EXPECT_FALSE(chart.SetData(1, 0, &name, &name, &row));
  EXPECT_EQ(chart.Chart()->series()[0]->name(), "empty");
  CChartView unshown;  // no chart window yet
  EXPECT_FALSE(unshown.SetData(1, 1, &name, &name, &row));
  EXPECT_EQ(unshown.GetChartWindow(), nullptr);

  // Values near the largest double pass without touching the axis with a span it cannot hold.
  ASSERT_TRUE(chart.SetSeries({-DBL_MAX, 0, DBL_MAX}));
  EXPECT_EQ(chart.ValueAxis()->max(), 12);
  ASSERT_TRUE(chart.SetSeries({1e300, 2e300}));
  EXPECT_EQ(chart.ValueAxis()->min(), 1e300);
  EXPECT_EQ(chart.ValueAxis()->max(), 2e300);
}

TEST_F(ChartLibTest, EachPictureIsDrawnWhollyAnew) {
  // Drawn after other data, a picture is the one a new chart draws of the same data.
  // As a zoom out and back in does: 20 points, 112 points, the 20 again.
  std::vector<double> zoomedOut;
  for (int i = 0; i < 112; ++i) zoomedOut.push_back(i % 7 == 3 ? kMissing : 30 + (i * 37 % 23));
  const std::vector<double> zoomedIn(zoomedOut.end() - 20, zoomedOut.end());
  TestChart reused, fresh;
  ASSERT_TRUE(reused.SetSeries(zoomedIn));
  QApplication::processEvents();
  ASSERT_TRUE(reused.SetSeries(zoomedOut));
  QApplication::processEvents();
  ASSERT_TRUE(reused.SetSeries(zoomedIn));
  ASSERT_TRUE(fresh.SetSeries(zoomedIn));
  QApplication::processEvents();
  EXPECT_EQ(reused.Chart()->axes().size(), 2);
  EXPECT_EQ(reused.Chart()->series().size(), fresh.Chart()->series().size());
  EXPECT_EQ(reused.LabelAxis()->categoriesLabels(), fresh.LabelAxis()->categoriesLabels());
  EXPECT_EQ(reused.ValueAxis()->min(), fresh.ValueAxis()->min());
  EXPECT_EQ(reused.ValueAxis()->max(), fresh.ValueAxis()->max());
  for (qsizetype i = 0; i < fresh.Chart()->series().size(); ++i)
    EXPECT_EQ(static_cast<QLineSeries*>(reused.Chart()->series()[i])->points(),
              static_cast<QLineSeries*>(fresh.Chart()->series()[i])->points());
  // Each picture replaces the whole view: partial updates of the chart window left pieces of
  // earlier pictures on screen.
  EXPECT_EQ(reused.GetChartWindow()->viewportUpdateMode(), QGraphicsView::FullViewportUpdate);
}

TEST_F(ChartLibTest, DateLabelsFollowThePlottedWidthAndEndAtTheLastPoint) {
  TestChart chart;
  ASSERT_TRUE(chart.SetSeries(std::vector<double>(100, 1.0)));
  QApplication::processEvents();
  auto labels = [&] { return chart.LabelAxis()->categoriesLabels(); };
  const int atStart = labels().size();
  EXPECT_GE(atStart, 2);
  EXPECT_EQ(labels().last(), "100");  // the newest point is always labelled

  chart.resize(1600, 400);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_GT(labels().size(), atStart);
  EXPECT_LE(labels().size(), 10);
  EXPECT_EQ(labels().last(), "100");

  chart.resize(260, 400);
  QApplication::processEvents();
  QApplication::processEvents();
  EXPECT_EQ(labels().size(), 2);
  EXPECT_EQ(labels().last(), "100");
}

TEST_F(ChartLibTest, MissingValueIsAGapInTheDrawnLine) {
  TestChart chart;
  chart.SetTitleText("gap");
  ASSERT_TRUE(chart.SetSeries({0, 10, 0, 5, kMissing, kMissing, 5, 10, 0, 10}, "<b>x</b>"));
  QApplication::processEvents();
  // Two runs of one series, one legend entry; names and titles show as written.
  ASSERT_EQ(chart.Chart()->series().size(), 2);
  EXPECT_EQ(chart.Chart()->legend()->markers().size(), 2);
  int shown = 0;
  for (QLegendMarker* marker : chart.Chart()->legend()->markers()) shown += marker->isVisible();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(chart.Chart()->series()[0]->name(), QString("<b>x</b>").toHtmlEscaped());

  QLineSeries* first = static_cast<QLineSeries*>(chart.Chart()->series()[0]);
  const QImage image = chart.GetChartWindow()->grab().toImage();
  nvtest::SaveArtifact(chart, "chartlib_gap.png");
  // The navy line: ink at (1.5, 5) and (7.5, 5), none at (4.5, 5), where joined runs would pass.
  auto inkNear = [&](double x) {
    const QPoint at = chart.GetChartWindow()->mapFromScene(chart.Chart()->mapToPosition(QPointF(x, 5), first));
    for (int dy = -3; dy <= 3; ++dy) {
      const QColor c = image.pixelColor(at.x(), at.y() + dy);
      if (c.blue() > 0x50 && c.red() < 0x50 && c.green() < 0x50) return true;
    }
    return false;
  };
  EXPECT_TRUE(inkNear(1.5));
  EXPECT_FALSE(inkNear(4.5));
  EXPECT_TRUE(inkNear(7.5));
}

TEST_F(ChartLibTest, LookTypeAndToggles) {
  TestChart chart;
  const QString names[] = {"a", "b", "c", "d", "e"};
  const QString labels[] = {"1", "2"};
  const double row0[] = {1, 2, 3, 4, 5}, row1[] = {2, 3, 4, 5, 6};
  const double* rows[] = {row0, row1};
  ASSERT_TRUE(chart.SetData(5, 2, names, labels, rows));
  const QColor pens[] = {QColor(0, 0, 0x80), QColor(0xFF, 0, 0), QColor(0x40, 0xC0, 0xC0), QColor(0xFF, 0xFF, 0),
                         QColor(0xFF, 0xFF, 0)};
  for (int i = 0; i < 5; ++i) {
    auto* line = static_cast<QLineSeries*>(chart.Chart()->series()[i]);
    EXPECT_EQ(line->pen().color(), pens[i]) << i;
    EXPECT_TRUE(line->pointsVisible());
  }
  EXPECT_EQ(chart.Chart()->titleBrush().color(), QColor(0x80, 0, 0));
  EXPECT_EQ(chart.Chart()->titleFont().family(), "Times New Roman");
  EXPECT_EQ(chart.Chart()->legend()->font().family(), "Arial");
  EXPECT_EQ(chart.GetChartWindow()->objectName(), "FirstImpressionChart");

  chart.SetChartType(4);
  const QImage four = chart.GetChartWindow()->grab().toImage();
  chart.SetChartType(0);
  EXPECT_EQ(chart.ChartType(), 3);
  EXPECT_EQ(chart.GetChartWindow()->grab().toImage(), four);

  chart.SetTitleText("Title");
  for (int id : {CChartView::kCommandShowTitle, CChartView::kCommandShowLegend}) {
    QAction item("toggle");
    ASSERT_TRUE(chart.OnUpdateCommand(id, item));
    EXPECT_TRUE(item.isChecked());
    ASSERT_TRUE(chart.OnCommand(id));
    chart.OnUpdateCommand(id, item);
    EXPECT_FALSE(item.isChecked());
    EXPECT_EQ(
        id == CChartView::kCommandShowTitle ? chart.Chart()->title().isEmpty() : !chart.Chart()->legend()->isVisible(),
        true);
    chart.OnCommand(id);
    chart.OnUpdateCommand(id, item);
    EXPECT_TRUE(item.isChecked());
  }
  EXPECT_EQ(chart.Chart()->title(), "Title");
  EXPECT_TRUE(chart.Chart()->legend()->isVisible());
  QAction other("other");
  EXPECT_FALSE(chart.OnCommand(1));
  EXPECT_FALSE(chart.OnUpdateCommand(1, other));

  // Copy puts the picture on the clipboard.
  QApplication::clipboard()->clear();
  ASSERT_TRUE(chart.OnCommand(ID_EDIT_COPY));
  EXPECT_EQ(QApplication::clipboard()->image().size(), chart.GetChartWindow()->size());
}

// A very long series name made the title's layout take gigabytes; it is shown cut with an ellipsis.
TEST_F(ChartLibTest, VeryLongTitleIsCutWithAnEllipsis) {
  TestChart chart;
  ASSERT_TRUE(chart.SetSeries({1, 2, 3}));
  const std::string plain(200000, 'x');
  // A character outside the basic plane across the cut is not split in half.
  const std::string wide = std::string(199, 'y') + "\xF0\x9F\x93\x88" + plain;
  for (const std::string& name : {plain, wide}) {
    chart.SetTitleText(name.c_str());
    const QString title = chart.Chart()->title();
    EXPECT_LE(title.size(), 201);
    EXPECT_TRUE(title.endsWith(QChar(0x2026)));
    EXPECT_TRUE(QString::fromUtf8(name.c_str()).startsWith(title.chopped(1)));
    EXPECT_FALSE(title.chopped(1).back().isHighSurrogate());
    EXPECT_FALSE(chart.GetChartWindow()->grab().isNull());
  }
  chart.SetTitleText(std::string(200, 'z').c_str());
  EXPECT_EQ(chart.Chart()->title(), QString(200, 'z'));
}

TEST_F(ChartLibTest, PrintedPageIsNotBlank) {
  TestChart chart;
  chart.SetTitleText("Printed");
  ASSERT_TRUE(chart.SetSeries({3, 7, 12, 5, 9}));
  const std::filesystem::path folder = nvtest::ArtifactFolder("chartlib");
  const std::filesystem::path pdf = folder / "chartlib_print.pdf";
  std::filesystem::remove(pdf);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  ASSERT_TRUE(chart.PrintChart(printer));
  EXPECT_GT(nvtest::PdfInkShare(pdf), 0.05);
}

}  // namespace
