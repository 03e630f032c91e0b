// What the workbench's documents, views and frames may ask of the running application. The
// application registers itself at start-up; before that, and in tests without one, it is null.
#pragma once

#include <cstdint>

class QWidget;
class VIdDocShell;

class KWorkbench {
 public:
  virtual ~KWorkbench() = default;
  virtual VIdDocShell& Shell() = 0;
  virtual QWidget* MainWindow() = 0;
  // The model id commands act on: that of the active document (the tree's selected model while
  // the tree is active); 0 without an active document.
  virtual std::uint64_t ActiveId() = 0;
  // Shows tab `tab` of the model document of id, opening it (at most 10 stay open); false when it
  // cannot be opened.
  virtual bool ShowModelView(std::uint64_t id, int tab) = 0;
  // Shows or hides the model tree; see the application.
  virtual bool ShowModelTree(bool show) = 0;
  // The progress window: on or off; position of range (returns -1 once the user cancelled, else
  // the position); a message shown literally. Without a window shown, the calls do nothing.
  virtual void ShowProgress(bool on) = 0;
  virtual int SetProgress(int position, int range) = 0;
  virtual void SetProgressMessage(const char* text) = 0;
};

KWorkbench* TheWorkbench();
void SetTheWorkbench(KWorkbench* workbench);
