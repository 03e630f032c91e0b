// The workbench's message boxes and the import's progress window on Qt.
#pragma once

#include "ScreenInterfaces.h"

#include <memory>

class CProgressWindow;

class KestrixScreen : public ScreenPrompts, public ProgressDisplay {
 public:
  KestrixScreen();
  ~KestrixScreen() override;

  MessageAnswer ShowMessage(const std::string& text, MessageIcon icon, MessageButtons buttons) override;
  void* OwnerWindow() override;

  void Open(const std::string& title, bool withCancel) override;
  void SetPosition(int percent) override;
  void SetMessage(const std::string& text) override;
  bool Pump() override;
  void Close() override;

 private:
  std::unique_ptr<CProgressWindow> window_;
};

// A line of text from the Qt prompt dialog (works with or without a data manager).
bool AskTextLine(const char* caption, const char* prompt, std::string& text);
