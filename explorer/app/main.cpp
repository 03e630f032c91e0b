/*
 * Program entry: sets up Qt and quitting on termination signals, then starts the explorer. If
 * start-up fails it returns 1; otherwise it runs the event loop and exits the explorer after the
 * loop ends.
 */
#include "explorer/app/PelorinApplication.h"
#include "explorer/app/QuitOnSignal.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication qt(argc, argv);
  QApplication::setApplicationName("Pelorin");
  QApplication::setOrganizationName("Norvale");
  QApplication::setApplicationVersion("1.0");
  QuitOnTerminationSignals();
  PelorinApplication pelorin;
  if (!pelorin.InitInstance()) return 1;
  const int result = QApplication::exec();
  pelorin.ExitInstance();
  return result;
}
