// Starts the explorer on the drivers beside it, shows a table's chart and saves a picture of the
// main window: the README's screenshot, renewed by tools/screenshot.sh.
// Usage: pelorin_screenshot <picture.png> [server] [table]
#include "explorer/app/PelorinApplication.h"
#include "explorer/ui/ContainerView.h"
#include "explorer/ui/MainFrame.h"
#include "explorer/ui/TabView.h"

#include <QApplication>
#include <QTest>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <picture.png> [server] [table]\n", argv[0]);
    return 2;
  }
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Pelorin");
  PelorinApplication pelorin;
  if (!pelorin.InitInstance(0)) return 1;
  CMainFrame& frame = *pelorin.MainFrame();
  frame.showNormal();
  frame.resize(1280, 800);
  if (argc > 2 && !pelorin.App().SelectServer(argv[2]))
    std::fprintf(stderr, "no server %s: the first one is shown\n", argv[2]);
  if (argc > 3 && !pelorin.App().SelectTable(argv[3]))
    std::fprintf(stderr, "no table %s: the first one is shown\n", argv[3]);
  frame.Container()->Tabs()->setCurrentIndex(CTabView::Chart);
  QTest::qWait(200);  // layout and the chart's animation-free first paint
  const bool saved = frame.grab().save(QString::fromLocal8Bit(argv[1]));
  pelorin.ExitInstance();
  return saved ? 0 : 1;
}
