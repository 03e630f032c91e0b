#pragma once

#include "common/ScreenInterfaces.h"

#include <memory>

class CProgressWindow;

// A program core's message boxes and progress window on Qt; boxes carry the program's title.
class QtScreen : public ScreenPrompts, public ProgressDisplay {
 public:
  explicit QtScreen(const char* title);
  ~QtScreen() override;

  MessageAnswer ShowMessage(const std::string& text, MessageIcon icon, MessageButtons buttons) override;
  void* OwnerWindow() override;

  void Open(const std::string& title, bool withCancel) override;
  void SetPosition(int percent) override;
  void SetMessage(const std::string& text) override;
  bool Pump() override;
  void Close() override;

 private:
  const char* title_;
  std::unique_ptr<CProgressWindow> window_;
};
