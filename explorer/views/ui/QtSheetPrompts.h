#pragma once

#include "explorer/views/core/SheetPrompts.h"

class QWidget;

// The pages' notices and questions as message boxes owned by a window (the main window, or the
// page's own window while there is none).
class QtSheetPrompts : public SheetPrompts {
 public:
  explicit QtSheetPrompts(QWidget* owner) : owner_(owner) {}
  void Notify(const std::string& text, SheetIcon icon) override;
  bool Confirm(const std::string& text) override;
  bool Ask(const std::string& text) override;
  void* OwnerWindow() override;

 private:
  QWidget* owner_;
};
