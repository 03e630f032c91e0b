// The shell's questions as Qt dialogs owned by the main window.
#pragma once

#include "libs/kshell/KShellApi.h"
#include "libs/kshell/VShellScreen.h"

class QWidget;

class KSHELL_API VQtShellPrompts : public VShellPrompts {
 public:
  // title: the caption of the message boxes (the application's name).
  VQtShellPrompts(QWidget* owner, std::string title);
  VSaveAnswer AskSaveChanges(const std::string& name) override;
  std::optional<std::string> AskOpenPath(const std::string& filter, const std::string& ext) override;
  std::optional<std::string> AskSavePath(const std::string& proposed, const std::string& filter,
                                         const std::string& ext) override;

 private:
  QWidget* owner_;
  std::string title_;
};
