// The chart's point labels in the user's language: run under de_DE.UTF-8.
#include "tests/support/OffscreenQt.h"
#include "workbench/views/KChartView.h"
#include "workbench/views/test/ViewsTestModel.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Runs on the offscreen Qt test base.
class ChartLocaleTest : public nvtest::OffscreenTest {};

TEST_F(ChartLocaleTest, MonthNamesInTheUsersLanguage) {
  // The test needs the process locale to be German. Otherwise it stops here with a hint about the
  // environment.
  ASSERT_EQ(QLocale().language(), QLocale::German) << "run with LC_ALL=de_DE.UTF-8";
  ViewsTestModel model;
  ASSERT_NE(model.stat, nullptr);
  KChartView view(model.state, model.stat->GetId());
  view.resize(900, 480);
  view.show();
  view.OnInitialUpdate();
  view.OnZoomOut();
  view.OnZoomOut();
  view.OnZoomOut();  // 112 points over some five months
  auto* axis = qobject_cast<QCategoryAxis*>(view.GetChartWindow()->chart()->axes(Qt::Horizontal).first());
  ASSERT_NE(axis, nullptr);
  const QStringList labels = axis->categoriesLabels();
  ASSERT_FALSE(labels.isEmpty());
  const QLocale german(QLocale::German, QLocale::Germany);
  int germanMonths = 0;
  // Counts matches between the axis labels and each of the twelve short German month names.
  for (int month = 1; month <= 12; ++month)
    for (const QString& label : labels) germanMonths += label.contains(german.monthName(month, QLocale::ShortFormat));
  EXPECT_GT(germanMonths, 0) << labels.join(", ").toStdString();
  // March is checked by name because its German name has a non-ASCII letter, which the label text
  // must carry intact.
  EXPECT_TRUE(labels.join(' ').contains("März")) << labels.join(", ").toStdString();
  nvtest::SaveArtifact(view, "workbench_chart_de.png");
}

}  // namespace
