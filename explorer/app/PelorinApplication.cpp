/*
 * Starts and stops the explorer around CPelorinApp. InitInstance sets the registry profile, opens
 * the driver modules, builds and shows the main window, then loads the workspace and fills the
 * servers. ExitInstance undoes this in reverse order. modulesOpen_ is set only after the modules
 * open. It makes ExitInstance do nothing after a failed start or a previous exit, so the
 * destructor's call after an explicit one is harmless.
 */
#include "explorer/app/PelorinApplication.h"

#include "explorer/ui/MainFrame.h"
#include "libs/logo/PelorinLogo.h"

#include "libs/dtmgr/NvDtMgr.h"
#include "platform/registry/Profile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>

PelorinApplication::PelorinApplication(std::string driverFolder)
    : driverFolder_(std::move(driverFolder)), prompts_(NvSetPromptProvider), app_(screen_, screen_, screen_) {}

PelorinApplication::~PelorinApplication() { ExitInstance(); }

bool PelorinApplication::InitInstance(int logoMilliseconds) {
  ShowLogo(1);
  SetRegistryKey(kPelorinRegistryKey);
  SetProfileName(kPelorinTitle);

  if (OpenModulePath(driverFolder_.c_str()) == 0) {
    HideLogo();
    QMessageBox::critical(nullptr, kPelorinTitle,
                          QObject::tr("The data drivers cannot be loaded from the folder \"%1\" beside the "
                                      "program. Pelorin cannot start without them.")
                              .arg(QString::fromStdString(driverFolder_)));
    return false;
  }
  modulesOpen_ = true;

  frame_ = std::make_unique<CMainFrame>(app_);
  frame_->showMaximized();
  QElapsedTimer logo;
  logo.start();
  while (logo.elapsed() < logoMilliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  HideLogo();

  app_.ShowProgress(true, true);
  app_.SetProgressMessage("Initializing data storage... Please wait");
  app_.LoadWorkspace(kPelorinWorkspace);
  app_.FillServers();
  app_.ShowProgress(false);
  frame_->UpdateCommands();
  return true;
}

void PelorinApplication::ExitInstance() {
  if (!modulesOpen_) return;
  // The workspace is saved while the frame and servers still exist. The frame is destroyed before
  // the servers and driver modules are closed.
  app_.SaveWorkspace(kPelorinWorkspace);
  frame_.reset();
  app_.CloseServers();
  CloseModulePath(driverFolder_.c_str());
  CloseModule(nullptr);
  modulesOpen_ = false;
}
