#pragma once

#include "common/ScreenInterfaces.h"

#include <string>

// The explorer's own screen interface, beside the shared ones of ScreenInterfaces.h.

// What the panes must redraw after the core changed its state.
class ExplorerPanes {
 public:
  virtual ~ExplorerPanes() = default;
  virtual void ServersChanged() = 0;         // the servers bar's items were replaced
  virtual void DatabasesChanged() = 0;       // the tree's items were replaced
  virtual void DatabaseCaretChanged() = 0;   // another tree item is the caret item
  virtual void TablesReset() = 0;            // the list's rows were replaced
  virtual void TableSelectionChanged() = 0;  // rows were selected or deselected by the core
  virtual void ScrollToTable(int row) = 0;
  virtual void RefreshPages(bool force) = 0;  // the tab pages show the current table again
  virtual void CaptionChanged(const std::string& text, int icon) = 0;
};
