// The tree control that the model tree fills: items in a parent-child order, each with a text and one
// image (used for the normal and the selected state). The Qt view implements it on QTreeWidget; tests
// use a plain one. Items are opaque handles that stay valid until the item is deleted.
#pragma once

#include <string>

using TreeItem = void*;

class ModelTreeControl {
 public:
  virtual ~ModelTreeControl() = default;

  // The first top-level item, or null.
  virtual TreeItem FirstRoot() const = 0;
  // The parent of item; null for a top-level item.
  virtual TreeItem Parent(TreeItem item) const = 0;
  virtual int ChildCount(TreeItem item) const = 0;
  virtual TreeItem Child(TreeItem item, int index) const = 0;
  // A new item below parent (null: top level) at position 0..ChildCount.
  virtual TreeItem InsertItem(TreeItem parent, int position, const std::string& text, int image) = 0;
  virtual void SetItemText(TreeItem item, const std::string& text) = 0;
  virtual void SetItemBold(TreeItem item) = 0;
  // Deletes the item and everything below it.
  virtual void DeleteItem(TreeItem item) = 0;
};
