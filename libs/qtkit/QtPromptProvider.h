#pragma once

#include "libs/dtmgr/NvPrompts.h"

// The Qt dialogs as a prompt provider: name choice, file or folder, text, and login.
NvPromptProvider QtPromptDialogs();

// Registers QtPromptDialogs through setProvider (the data manager's NvSetPromptProvider, linked or
// bound at run time; null does nothing) for as long as the object lives. Make it after the
// QApplication.
class QtPromptProvider {
 public:
  using SetProvider = void (*)(const NvPromptProvider*);
  explicit QtPromptProvider(SetProvider setProvider);
  ~QtPromptProvider();
  QtPromptProvider(const QtPromptProvider&) = delete;
  QtPromptProvider& operator=(const QtPromptProvider&) = delete;

 private:
  SetProvider setProvider_;
};
