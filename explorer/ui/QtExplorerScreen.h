#pragma once

#include "explorer/core/ExplorerScreen.h"
#include "libs/qtkit/QtScreen.h"

// The core's screen interfaces on Qt: message boxes, the progress window and the clipboard.
class QtExplorerScreen : public QtScreen, public ClipboardAccess {
 public:
  QtExplorerScreen();

  std::string PlainText() override;
};
