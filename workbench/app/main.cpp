// Kestrix, the forecasting workbench.
#include "KestrixApp.h"
#include "KestrixApplication.h"

int main(int argc, char** argv) {
  KestrixApplication application(argc, argv);
  KestrixApplication::setApplicationName("Kestrix");
  int code = 0;
  {
    KestrixApp app;
    application.SetWorkbench(&app);
    // The tip of the day's dialog registers here: app.SetTipOfTheDay(...).
    if (!app.InitInstance(KestrixApplication::arguments())) {
      application.SetWorkbench(nullptr);
      return 1;
    }
    KestrixApplication::exec();
    code = app.ExitInstance();
    application.SetWorkbench(nullptr);
  }
  return code;
}
