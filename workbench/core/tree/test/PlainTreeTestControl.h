// A tree control without a toolkit for the model tree's tests: nodes in memory, and optionally an
// insertion that throws, as a failing control would.
#pragma once

#include "workbench/core/tree/ModelTreeControl.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Nodes own their children through unique_ptr, and a TreeItem is a Node's address, valid until
// that node is erased.
class PlainTreeTestControl : public ModelTreeControl {
 public:
  struct Node {
    std::string text;
    int image = 0;
    bool bold = false;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
  };

  TreeItem FirstRoot() const override { return roots_.empty() ? nullptr : roots_.front().get(); }
  TreeItem Parent(TreeItem item) const override { return At(item).parent; }
  int ChildCount(TreeItem item) const override { return static_cast<int>(At(item).children.size()); }
  TreeItem Child(TreeItem item, int index) const override { return At(item).children.at(index).get(); }
  TreeItem InsertItem(TreeItem parent, int position, const std::string& text, int image) override {
    // Once armed, the counter counts down on each insert. The insert that finds it at 0 throws
    // before changing anything and leaves it at -1, so later inserts succeed again.
    if (insertsBeforeThrow_ >= 0 && insertsBeforeThrow_-- == 0) throw std::runtime_error("control failed");
    // Counts only insertions that succeed.
    ++inserts_;
    auto node = std::make_unique<Node>(Node{text, image, false, static_cast<Node*>(parent), {}});
    Node* added = node.get();
    // A null parent means top level. The position must lie within 0..size for the vector insert.
    auto& list = parent ? At(parent).children : roots_;
    list.insert(list.begin() + position, std::move(node));
    return added;
  }
  void SetItemText(TreeItem item, const std::string& text) override { At(item).text = text; }
  void SetItemBold(TreeItem item) override { At(item).bold = true; }
  // Erasing the owning unique_ptr destroys the node together with its whole subtree.
  void DeleteItem(TreeItem item) override {
    Node& node = At(item);
    auto& list = node.parent ? node.parent->children : roots_;
    list.erase(std::find_if(list.begin(), list.end(), [&](const auto& n) { return n.get() == &node; }));
  }

  // Casts back to Node; this is only valid for items this control created.
  static Node& At(TreeItem item) { return *static_cast<Node*>(item); }
  // The next count insertions succeed, the one after throws.
  void ThrowAfter(int count) { insertsBeforeThrow_ = count; }
  int Inserts() const { return inserts_; }

 private:
  std::vector<std::unique_ptr<Node>> roots_;
  int insertsBeforeThrow_ = -1;
  int inserts_ = 0;
};
