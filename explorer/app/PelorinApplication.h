#pragma once

#include "explorer/core/PelorinApp.h"
#include "explorer/ui/QtExplorerScreen.h"
#include "libs/qtkit/QtPromptProvider.h"

#include <memory>
#include <string>

class CMainFrame;

// Where the explorer keeps its settings: the registry key of its profile, and the profile section
// that holds the selection of the last session.
inline constexpr char kPelorinRegistryKey[] = "Norvale\\Tessel Server\\Version 1.0";
inline constexpr char kPelorinWorkspace[] = "Workspace";

// Start-up and exit of the explorer around its core: opens the driver folder, builds the main
// window, restores the last workspace and fills the servers bar; on exit saves the workspace and
// closes the driver modules. A QApplication must exist.
class PelorinApplication {
 public:
  // driverFolder: the folder of driver modules below the program folder.
  explicit PelorinApplication(std::string driverFolder = "DataDrv");
  ~PelorinApplication();

  // False when start-up ended (no driver folder); the reason was shown to the user.
  bool InitInstance(int logoMilliseconds = 1000);
  void ExitInstance();

  CPelorinApp& App() { return app_; }
  CMainFrame* MainFrame() const { return frame_.get(); }

 private:
  std::string driverFolder_;
  QtExplorerScreen screen_;
  QtPromptProvider prompts_;
  CPelorinApp app_;
  std::unique_ptr<CMainFrame> frame_;
  bool modulesOpen_ = false;
};
