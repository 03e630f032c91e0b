// Kestrix, the forecasting workbench.
#include "workbench/app/KestrixApp.h"
#include "workbench/app/KestrixApplication.h"
#include "workbench/ui/KTipDlg.h"
#include "workbench/views/ModelViewTabs.h"

// Only the workbench pointer handed to the application is cleared on both exit paths below, before
// `app` is destroyed at the end of its scope, so the application is not left holding a pointer to
// a workbench that no longer exists.
int main(int argc, char** argv) {
  KestrixApplication application(argc, argv);
  KestrixApplication::setApplicationName("Kestrix");
  int code = 0;
  {
    KestrixApp app;
    application.SetWorkbench(&app);
    app.SetTipOfTheDay(&RunTipOfTheDay);
    RegisterModelViewTabs([&app](std::uint64_t id, int tab) { return app.ShowModelView(id, tab); });
    if (!app.InitInstance(KestrixApplication::arguments())) {
      application.SetWorkbench(nullptr);
      return app.StartExitCode();
    }
    KestrixApplication::exec();
    code = app.ExitInstance();
    application.SetWorkbench(nullptr);
  }
  return code;
}
