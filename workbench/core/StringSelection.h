#pragma once

#include <string>

// What the two-list selection dialog shows and gives back: items of the available and the chosen
// list, separated by the delimiter's characters. After OK both texts hold the lists as they stand,
// each item followed by the delimiter's first character.
struct StringSelection {
  std::string title;
  std::string prompt;
  std::string availableLabel;
  std::string chosenLabel;
  std::string delimiter = "\n";
  std::string available;
  std::string chosen;
};

// The screen's two-list selection dialog.
class StringSelector {
 public:
  virtual ~StringSelector() = default;
  // Shows the dialog modally; false on cancel (selection unchanged).
  virtual bool SelectStrings(StringSelection& selection) = 0;
};
