// Starts the explorer on the drivers beside it as a first start does, shows a table's chart and
// saves a picture of the main window: the README's screenshot, renewed by tools/screenshot.sh.
// Usage: pelorin_screenshot <picture.png> [table]
#include "explorer/app/PelorinApplication.h"
#include "explorer/ui/ContainerView.h"
#include "explorer/ui/MainFrame.h"
#include "explorer/ui/TabView.h"
#include "explorer/views/ui/GraphView.h"

#include <QApplication>
#include <QChart>
#include <QTest>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <picture.png> [table]\n", argv[0]);
    return 2;
  }
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Pelorin");
  PelorinApplication pelorin;
  if (!pelorin.InitInstance(0)) return 1;
  CMainFrame& frame = *pelorin.MainFrame();
  frame.showNormal();
  frame.resize(1280, 800);
  if (argc > 2 && !pelorin.App().SelectTable(argv[2]))
    std::fprintf(stderr, "no table %s: the first one is shown\n", argv[2]);
  CTabView* tabs = frame.Container()->Tabs();
  tabs->setCurrentIndex(CTabView::Chart);
  // On the screen at its size, with the chart laid out.
  const QChart* chart = tabs->GraphPage()->Chart();
  if (!QTest::qWaitForWindowExposed(&frame) ||
      !QTest::qWaitFor([&] { return frame.size() == QSize(1280, 800) && !chart->plotArea().isEmpty(); }))
    std::fprintf(stderr, "the window did not settle: the picture may be incomplete\n");
  QCoreApplication::sendPostedEvents();
  const bool saved = frame.grab().save(QString::fromLocal8Bit(argv[1]));
  pelorin.ExitInstance();
  return saved ? 0 : 1;
}
