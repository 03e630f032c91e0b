// Compares, in the same run and offscreen, a second rebuild of the model tree of a calculated model with
// 500 input series (every item found, none added) with filling a fresh QTreeWidget with the same texts
// and icons directly. Prints the best of several rounds of each and the ratio (aim: within 2).

#include "engine/core/KEngineCore.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ShellTestSeries.h"
#include "workbench/ui/icons/WorkbenchIcons.h"
#include "workbench/ui/tree/KShellView.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int kSeries = 500;
constexpr int kLength = 30;
constexpr int kRounds = 7;

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One item of the shown tree, for the direct fill: its text, icon and parent's place in the list.
struct FlatItem {
  QString text;
  QIcon icon;
  int parent;
};

void Flatten(QTreeWidgetItem* item, int parent, std::vector<FlatItem>& items) {
  items.push_back({item->text(0), item->icon(0), parent});
  const int self = static_cast<int>(items.size()) - 1;
  for (int i = 0; i < item->childCount(); ++i) Flatten(item->child(i), self, items);
}

void FillDirectly(const std::vector<FlatItem>& items) {
  QTreeWidget tree;
  tree.resize(400, 800);
  tree.show();
  std::vector<QTreeWidgetItem*> made(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    auto* item = new QTreeWidgetItem(QStringList(items[i].text));
    item->setIcon(0, items[i].icon);
    if (items[i].parent < 0)
      tree.addTopLevelItem(item);
    else
      made[items[i].parent]->addChild(item);
    made[i] = item;
  }
  tree.expandAll();
  QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::printf("building and calculating a model of %d series...\n", kSeries);
  auto* model = new KShellModel();
  if (!AddGeneratedSeries(*model, kSeries, kLength)) return 1;
  model->Calculate();
  if (!model->IsFitted()) return 1;

  KShellView view;
  view.resize(400, 800);
  view.SetModelId(model->GetId());
  view.show();
  view.OnInitialUpdate(true);
  view.expandAll();
  QApplication::processEvents();
  const std::size_t itemCount = view.Items().ItemCount();
  std::vector<FlatItem> items;
  Flatten(view.topLevelItem(0), -1, items);

  double rebuild = 1e30, direct = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    rebuild = std::min(rebuild, Seconds([&] {
                         view.Rebuild();
                         QApplication::processEvents();
                       }));
    direct = std::min(direct, Seconds([&] { FillDirectly(items); }));
  }
  if (view.Items().ItemCount() != itemCount) return 1;
  std::printf("items: %zu\n", itemCount);
  std::printf("second rebuild: %.3f ms, direct fill: %.3f ms, ratio %.2f (aim: within 2)\n", rebuild * 1e3,
              direct * 1e3, rebuild / direct);
  ClearObjects();
  return 0;
}
