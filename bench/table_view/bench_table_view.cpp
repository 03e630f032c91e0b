// Compares the table view with plain peers on the same work, in the same run:
//  - refresh: KTableView::OnUpdate over a 5000-observation series with 100 forecasts, against
//    formatting the same date and value texts into a plain model shown by a QTableView;
//  - sync: KTableView::SyncFromGrid after a paste of 5000 new rows into the grid, against
//    KChannel::SetObservations of the same dates and values.
// Prints the best of several rounds of each and the ratios (aims: refresh within 2, sync within 3).

#include "engine/core/KChannel.h"
#include "engine/model/KStatModel.h"
#include "engine/util/EngineValues.h"
#include "libs/kutil/KUtil.h"
#include "workbench/ui/KTableView.h"
#include "workbench/ui/TableDates.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QTableView>

#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kObservations = 5000;
constexpr int kForecasts = 100;
constexpr int kRounds = 3;
constexpr double kFirstDay = 40000;

class TextModel : public QAbstractTableModel {
 public:
  int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(texts_.size()); }
  int columnCount(const QModelIndex& = {}) const override { return 2; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return texts_[static_cast<std::size_t>(index.row())][index.column()];
  }
  void Fill(std::vector<std::array<QString, 2>> texts) {
    beginResetModel();
    texts_ = std::move(texts);
    endResetModel();
  }

 private:
  std::vector<std::array<QString, 2>> texts_;
};

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Best(const std::function<double()>& round) {
  double best = 1e30;
  for (int i = 0; i < kRounds; ++i) best = std::min(best, round());
  return best;
}

// A statistical model whose input mirrors its output, as an input model holds a user's series.
struct Series {
  KStatModel* model = new KStatModel();
  KChannel* data = new KChannel();
  Series(double valueOffset) {
    model->SetTimeUnit(kUnitDay);
    model->SetTimeStep(1);
    model->SetForeLen(kForecasts);
    data->SetName("Bench");
    model->InsertOutput(data, 0);
    auto* mirror = new KChannel();
    mirror->SetReference(data);
    model->InsertInput(mirror, 0);
    Reset(valueOffset);
  }
  ~Series() { delete model; }
  void Reset(double valueOffset) {
    data->ClearValues();
    std::vector<double> dates, values;
    for (int i = 0; i < kObservations; ++i) {
      dates.push_back(kFirstDay + i);
      values.push_back(valueOffset + i * 0.25);
    }
    data->SetObservations(dates.data(), values.data(), nullptr, nullptr, kObservations);
    for (int i = 0; i < kForecasts; ++i) data->AddForecast(kFirstDay + kObservations + i, 1.5 * i, 1, 2);
  }
};

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  InitKGridDLL();
  Series series(100);
  KTableView view(nullptr, series.model->GetId());
  view.resize(600, 500);
  view.show();
  view.OnInitialUpdate();

  const double refresh = Best([&] { return Seconds([&] { view.OnUpdate(); }); });
  QTableView peerView;
  TextModel peerModel;
  peerView.setModel(&peerModel);
  peerView.resize(600, 500);
  peerView.show();
  const QLocale locale;
  const double peerRefresh = Best([&] {
    return Seconds([&] {
      std::vector<std::array<QString, 2>> texts;
      const KChannel& data = *series.data;
      for (int i = 0; i < data.NumObservations(); ++i)
        texts.push_back({ExportDateText(data.GetDate(i), locale), locale.toString(data.GetValue(i), 'f', 2)});
      for (int i = 0; i < data.NumForecasts(); ++i)
        texts.push_back(
            {ExportDateText(data.GetForecastDate(i), locale), locale.toString(data.GetForecastValue(i), 'f', 2)});
      peerModel.Fill(std::move(texts));
    });
  });

  // The pasted block: the same dates with new values.
  QString pasted;
  std::vector<double> dates, values;
  for (int i = 0; i < kObservations; ++i) {
    dates.push_back(kFirstDay + i);
    values.push_back(7 + i * 0.5);
    pasted += QString::number(dates.back(), 'g', 13) + "\t" + QString::number(values.back(), 'g', 13) + "\n";
  }
  QGuiApplication::clipboard()->setText(pasted);
  const double sync = Best([&] {
    series.Reset(100);
    view.OnUpdate();
    view.SetActiveCell(KTableView::kHeaderRow + 1, KTableView::kDateCol);
    view.Paste();
    return Seconds([&] { view.SyncFromGrid(); });
  });
  if (series.data->GetValue(kObservations - 1) != values.back()) {
    std::fprintf(stderr, "sync did not take the pasted values\n");
    return 1;
  }
  Series peer(100);
  const double peerSync = Best([&] {
    peer.Reset(100);
    return Seconds([&] { peer.data->SetObservations(dates.data(), values.data(), nullptr, nullptr, kObservations); });
  });

  std::printf("refresh: KTableView %.4f s, QTableView texts %.4f s, ratio %.2f (aim 2)\n", refresh, peerRefresh,
              refresh / peerRefresh);
  std::printf("sync:    SyncFromGrid %.4f s, SetObservations %.4f s, ratio %.2f (aim 3)\n", sync, peerSync,
              sync / peerSync);
  return 0;
}
