// Kestrix, the forecasting workbench.
#include "KestrixApp.h"
#include "KestrixApplication.h"
#include "KTipDlg.h"

int main(int argc, char** argv) {
  KestrixApplication application(argc, argv);
  KestrixApplication::setApplicationName("Kestrix");
  int code = 0;
  {
    KestrixApp app;
    application.SetWorkbench(&app);
    app.SetTipOfTheDay(&RunTipOfTheDay);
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
