#pragma once

// A view derived from VSpreadView in the test program, as the workbench derives its views: it
// records every callback and can veto editing.

#include "viewlibs/kgrid/VSpreadView.h"

#include <QLineEdit>

#include <string>
#include <vector>

class RecordingView : public VSpreadView {
 public:
  bool allowStart = true;
  bool acceptEnd = true;
  std::vector<std::string> calls;

  // The open cell editor, if any.
  QLineEdit* Editor() const {
    for (QLineEdit* e : findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }

 protected:
  bool OnStartEditCell(int row, int col) override { return Note("start", row, col), allowStart; }
  bool OnEndEditCell(int row, int col) override { return Note("end", row, col), acceptEnd; }
  bool OnLButtonClick(int row, int col) override { return Note("click", row, col), true; }
  bool OnLButtonDoubleClick(int row, int col) override { return Note("double", row, col), true; }
  bool OnRButtonClick(int row, int col) override { return Note("rclick", row, col), true; }
  bool OnRButtonDoubleClick(int row, int col) override { return Note("rdouble", row, col), true; }
  bool OnMouseMoveOver(int row, int col) override { return Note("move", row, col), true; }
  bool OnSelectionChange() override { return calls.push_back("selection"), true; }

 private:
  void Note(const char* what, int row, int col) {
    calls.push_back(std::string(what) + " " + std::to_string(row) + "," + std::to_string(col));
  }
};
