#pragma once

#include "workbench/core/StringSelection.h"

class QWidget;

// The selection dialog for the workbench's core, modal over the owner window.
class QtStringSelector : public StringSelector {
 public:
  explicit QtStringSelector(QWidget* owner) : owner_(owner) {}
  bool SelectStrings(StringSelection& selection) override;

 private:
  QWidget* owner_;
};
