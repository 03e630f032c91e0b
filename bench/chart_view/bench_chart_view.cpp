// Compares a KChartView refresh with visible = total = 5000 points (history table rebuilt, the
// window's five series split at missing values and handed to CChartView::SetData) with replacing the
// points of five QLineSeries of a shown chart with the same finite points, in the same run.
// Prints the best of several rounds of each and the ratio (aim: within 1.5).

#include "engine/core/KEngineCore.h"
#include "engine/core/KEngineState.h"
#include "engine/model/KStatModel.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ShellTestSeries.h"
#include "workbench/views/ChartWindow.h"
#include "workbench/views/KChartView.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

namespace {

constexpr int kTotal = 5000;
constexpr int kForecasts = 12;
constexpr int kRefreshes = 20;
constexpr int kRounds = 5;
const QSize kWindow(1000, 600);

KStatModel* FindStat(KBaseModel* model) {
  auto* stat = dynamic_cast<KStatModel*>(model);
  if (stat && stat->GetInput(0) && stat->GetOutput(0) && stat->GetOutput(0)->NumForecasts() == kForecasts) return stat;
  for (int i = 0; i < model->NumModels(); ++i)
    if (KStatModel* found = FindStat(model->GetModel(i))) return found;
  return nullptr;
}

// Best wall time of kRounds runs of work, in milliseconds.
double BestOf(const std::function<void()>& work) {
  double best = 1e300;
  for (int round = 0; round < kRounds; ++round) {
    const auto start = std::chrono::steady_clock::now();
    work();
    QCoreApplication::sendPostedEvents();  // the charts lay themselves out
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "bench_chart_view";
  std::filesystem::create_directories(folder);

  KEngineState state;
  KStatModel* stat = nullptr;
  {
    KEngineScope scope(state);
    GetFolderStore()->Open((folder / "bench.kmf").string().c_str());
    auto* shell = new KShellModel();
    AddGeneratedSeries(*shell, 1, kTotal - kForecasts);
    shell->AcceptSettings("ForecastLength=12");
    shell->Calculate();
    stat = FindStat(shell);
  }
  if (!stat) {
    std::fprintf(stderr, "no calculated model\n");
    return 1;
  }

  KChartView view(state, stat->GetId());
  view.resize(kWindow);
  view.show();
  view.OnInitialUpdate();
  while (view.CanZoomOut()) view.OnZoomOut();
  if (view.Visible() != kTotal || view.Total() != kTotal) {
    std::fprintf(stderr, "visible %d of %d\n", view.Visible(), view.Total());
    return 1;
  }
  const double refresh = BestOf([&] {
    for (int i = 0; i < kRefreshes; ++i) view.OnUpdate();
  });

  // The baseline: the same five series, their finite points as plain lists, replaced in place.
  KHistoryTable table;
  {
    KEngineScope scope(state);
    table.Rebuild(stat->GetInput(0), stat->GetOutput(0));
  }
  const ChartWindow window = MakeChartWindow(table, table.InputRows(), 0, kTotal);
  QList<QPointF> points[kChartSeriesCount];
  for (int i = 0; i < kTotal; ++i)
    for (int c = 0; c < kChartSeriesCount; ++c)
      if (std::isfinite(window.values[i][c])) points[c].append(QPointF(i, window.values[i][c]));
  QChart* chart = new QChart;
  QChartView plain(chart);
  auto* axisX = new QValueAxis;
  auto* axisY = new QValueAxis;
  chart->addAxis(axisX, Qt::AlignBottom);
  chart->addAxis(axisY, Qt::AlignLeft);
  QLineSeries* lines[kChartSeriesCount];
  for (auto& line : lines) {
    line = new QLineSeries;
    chart->addSeries(line);
    line->attachAxis(axisX);
    line->attachAxis(axisY);
  }
  plain.resize(kWindow);
  plain.show();
  const double replace = BestOf([&] {
    for (int i = 0; i < kRefreshes; ++i)
      for (int c = 0; c < kChartSeriesCount; ++c) lines[c]->replace(points[c]);
  });

  std::printf("chart refresh of %d points x %d: KChartView %.2f ms, QLineSeries::replace %.2f ms, ratio %.2f\n", kTotal,
              kRefreshes, refresh, replace, refresh / replace);
  std::filesystem::remove_all(folder);
  return 0;
}
