// What the shell asks of the window layer and of the user. The Qt half implements both; tests
// implement them with fakes.
#pragma once

#include "libs/kshell/KShellApi.h"

#include <optional>
#include <string>

class VCmdTarget;
class VIdDocument;

// The frames of the open documents.
class KSHELL_API VShellWindows {
 public:
  virtual ~VShellWindows() = default;
  // Makes the frame and views of a document just added (type = its template index); false when
  // that fails, and then nothing of it is left.
  virtual bool OpenFrame(VIdDocument& document) = 0;
  // Destroys the frame and views of a document the shell is removing.
  virtual void CloseFrame(VIdDocument& document) = 0;
  virtual void ActivateFrame(VIdDocument& document) = 0;
  // The document of the active frame (a docked frame too), null when none.
  virtual VIdDocument* ActiveDocument() = 0;
  // The active view and frame, for routing commands; null when none.
  virtual VCmdTarget* ActiveView() = 0;
  virtual VCmdTarget* ActiveFrame() = 0;
  // The main window's target, after the active frame; null when it has none.
  virtual VCmdTarget* MainFrame() { return nullptr; }
};

enum class VSaveAnswer { Yes, No, Cancel };

// The questions of the new, open, save and close flows.
class KSHELL_API VShellPrompts {
 public:
  virtual ~VShellPrompts() = default;
  // Whether to save the changes of the named shell first.
  virtual VSaveAnswer AskSaveChanges(const std::string& name) = 0;
  // A file to open or to save into; none when the user cancels. filter: "Name (*.ext)", ext.
  virtual std::optional<std::string> AskOpenPath(const std::string& filter, const std::string& ext) = 0;
  virtual std::optional<std::string> AskSavePath(const std::string& proposed, const std::string& filter,
                                                 const std::string& ext) = 0;
};
