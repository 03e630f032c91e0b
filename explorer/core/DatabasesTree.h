#pragma once

#include <string>
#include <vector>

// The databases tree's content: one root item per database of the shown server, and the caret item.
class DatabasesTree {
 public:
  const std::vector<std::string>& Items() const { return items_; }
  void DeleteAllItems() {
    items_.clear();
    caret_ = -1;
  }
  void AppendItem(std::string text) { items_.push_back(std::move(text)); }
  // Index of the first item whose text equals text byte for byte, -1 when none.
  int FindItem(const std::string& text) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == text) return static_cast<int>(i);
    return -1;
  }
  int Caret() const { return caret_; }
  // Caret text, "" without a caret item.
  std::string CaretText() const { return caret_ >= 0 ? items_[caret_] : std::string(); }
  void SetCaret(int index) { caret_ = index >= 0 && index < static_cast<int>(items_.size()) ? index : -1; }

 private:
  std::vector<std::string> items_;
  int caret_ = -1;
};
