// Compares the spreadsheet view with Qt's own table view on the same work, in the same run:
//  - fill: 100000 rows x 5 columns of doubles set cell by cell (VSpreadView::SetNumber against
//    setData on a plain QAbstractTableModel shown by a QTableView), each into a fresh, shown view;
//  - page: 100 jumps of one screen down the filled table, each painted at once.
// Prints the best of several rounds of each and the ratios (aim: within 1.5 for each).

#include "viewlibs/kgrid/VSpreadView.h"

#include <QAbstractScrollArea>
#include <QAbstractTableModel>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kRows = 100000;
constexpr int kCols = 5;
constexpr int kJumps = 100;
constexpr int kRounds = 3;
const QSize kWindow(800, 600);

double Value(int row, int col) { return 100.0 + (row % 977) * 0.25 + col; }

// The baseline: doubles in one vector, shown as they are.
class PlainModel : public QAbstractTableModel {
 public:
  PlainModel() : values_(static_cast<std::size_t>(kRows) * kCols) {}
  int rowCount(const QModelIndex& = {}) const override { return kRows; }
  int columnCount(const QModelIndex& = {}) const override { return kCols; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return values_[static_cast<std::size_t>(index.row()) * kCols + index.column()];
  }
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::EditRole) return false;
    values_[static_cast<std::size_t>(index.row()) * kCols + index.column()] = value.toDouble();
    emit dataChanged(index, index, {Qt::DisplayRole});
    return true;
  }

 private:
  std::vector<double> values_;
};

// Both views show cells of the same size.
constexpr int kRowHeight = 22;
constexpr int kColWidth = 90;

struct TableViewCase {
  PlainModel model;
  QTableView view;
  TableViewCase() {
    view.setModel(&model);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setMinimumSectionSize(1);
    view.verticalHeader()->setDefaultSectionSize(kRowHeight);
    view.horizontalHeader()->setDefaultSectionSize(kColWidth);
    view.resize(kWindow);
    view.show();
  }
  void Fill() {
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) model.setData(model.index(r, c), Value(r, c), Qt::EditRole);
  }
  QAbstractScrollArea* Area() { return &view; }
};

struct SpreadViewCase {
  VSpreadView view;
  SpreadViewCase() {
    view.resize(kWindow);
    view.show();
    view.OnInitialUpdate();
    view.ShowColHeader(true);
    view.ShowRowHeader(true);
    view.SetMaxRow(kRows);
    view.SetMaxCol(kCols);
    view.SetRowHeight(0, kRows, kRowHeight);
    // Widths are set in characters: find the character width from a one-character column.
    view.SetColWidth(1, 1);
    const int charWidth = std::max(1, view.GetCellRect(1, 1).width());
    view.SetColWidth(1, kCols, kColWidth / charWidth);
  }
  void Fill() {
    for (int r = 1; r <= kRows; ++r)
      for (int c = 1; c <= kCols; ++c) view.SetNumber(r, c, Value(r - 1, c - 1));
  }
  QAbstractScrollArea* Area() { return qobject_cast<QAbstractScrollArea*>(view.GetTableWindow()); }
};

// Jumps one screen at a time and paints each screen at once.
void Page(QAbstractScrollArea* area) {
  QScrollBar* bar = area->verticalScrollBar();
  const int screen = std::max(1, bar->pageStep());
  for (int jump = 1; jump <= kJumps; ++jump) {
    bar->setValue(jump * screen);
    area->viewport()->repaint();
  }
  bar->setValue(0);
}

double Seconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Case>
void Measure(double& fill, double& page) {
  fill = page = 1e30;
  for (int round = 0; round < kRounds; ++round) {
    auto c = std::make_unique<Case>();
    QApplication::processEvents();
    fill = std::min(fill, Seconds([&] { c->Fill(); }));
    QApplication::processEvents();
    page = std::min(page, Seconds([&] { Page(c->Area()); }));
  }
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  InitKGridDLL();
  double tableFill, tablePage, gridFill, gridPage;
  Measure<TableViewCase>(tableFill, tablePage);
  Measure<SpreadViewCase>(gridFill, gridPage);
  {
    // The rows a screen holds in each, so that both page the same distance.
    TableViewCase t;
    SpreadViewCase g;
    QApplication::processEvents();
    std::printf("rows per screen: QTableView %d, VSpreadView %d\n", t.Area()->verticalScrollBar()->pageStep(),
                g.Area()->verticalScrollBar()->pageStep());
  }
  std::printf("%d x %d numbers, best of %d rounds\n", kRows, kCols, kRounds);
  std::printf("fill  QTableView %8.1f ms   VSpreadView %8.1f ms   ratio %5.2f (aim: below 1.5)\n", tableFill * 1e3,
              gridFill * 1e3, gridFill / tableFill);
  std::printf("page  QTableView %8.1f ms   VSpreadView %8.1f ms   ratio %5.2f (aim: below 1.5)\n", tablePage * 1e3,
              gridPage * 1e3, gridPage / tablePage);
  return 0;
}
