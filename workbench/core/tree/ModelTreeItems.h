// The model tree of a top model: the items of a ModelTreeControl with the three maps the view keeps
// (item -> its text, item -> model id, model id -> item), and the rebuild that brings the items in line
// with the live model tree. Finding an item by id, its text or its model takes constant time, so a
// rebuild that finds every item stays linear in the size of the tree.
//
// The tree shows, below a bold root named after the top model, one item per user series (the model
// that forecasts it, named by its input 0), below it the "step - " item of the model that forecasts the
// top model's output of the same name, and below that one item per model of that output's chain.
#pragma once

#include "workbench/core/tree/ModelTreeControl.h"

#include <cstdint>
#include <string>
#include <unordered_map>

class KBaseModel;

class ModelTreeItems {
 public:
  // The images of the kinds of items.
  static constexpr int kRootImage = 0, kSeriesImage = 2, kStepImage = 4, kPartImage = 6;
  // Longest item text kept, in characters.
  static constexpr std::size_t kMaxTextLength = 255;

  explicit ModelTreeItems(ModelTreeControl& control) : control_(control) {}
  ModelTreeItems(const ModelTreeItems&) = delete;
  ModelTreeItems& operator=(const ModelTreeItems&) = delete;

  // Brings the items in line with the model of topId, with the engine state that holds it current.
  // Without that model nothing changes. Any exception is logged as "TREE UPDATE ERROR" and leaves the
  // tree as far as the rebuild got; false then.
  bool Rebuild(std::uint64_t topId);

  // The model id of an item (0 when unknown), the item of a model (null), the text of an item (empty).
  std::uint64_t ModelId(TreeItem item) const;
  TreeItem ItemOf(std::uint64_t id) const;
  const std::string& Text(TreeItem item) const;
  // The first item, in the order the tree shows, whose model id has these low 32 bits; null when none.
  TreeItem ItemOfLowBits(std::uint32_t lowBits) const;
  // Deletes the item with everything below it, and their map entries.
  void DeleteItem(TreeItem item);
  // Deletes every item.
  void Clear();

  std::size_t ItemCount() const { return ids_.size(); }

 private:
  // Depth of the items of a chain's parts below the root (root 0, series 1, step 2).
  static constexpr int kPartDepth = 3;
  // Deletes the items below item (at depth) whose model no longer exists, except those at keptDepth.
  void DeleteVanished(TreeItem item, int keptDepth, int depth = 0);
  void Forget(TreeItem item);
  void Unmap(TreeItem item, std::uint64_t id);
  void Assign(TreeItem item, std::uint64_t id, const std::string& text);
  void SetText(TreeItem item, const std::string& text);
  // Where text goes among the children of parent (not null), which are kept in text order.
  int SortedPosition(TreeItem parent, const std::string& text) const;
  // The child of parent for id, or a new one with text inserted in sorted place; an existing one
  // gets the text.
  TreeItem SortedChild(TreeItem parent, std::uint64_t id, const std::string& text, int image);
  TreeItem AddItem(TreeItem parent, int position, std::uint64_t id, const std::string& text, int image);
  void RebuildChain(TreeItem seriesItem, const KBaseModel& chain);
  void RebuildParts(TreeItem stepItem, const KBaseModel& chain);

  ModelTreeControl& control_;
  std::unordered_map<TreeItem, std::string> texts_;
  std::unordered_map<TreeItem, std::uint64_t> ids_;
  std::unordered_multimap<std::uint64_t, TreeItem> items_;  // a damaged tree may list a model twice
};

// The text cut to at most ModelTreeItems::kMaxTextLength characters (UTF-8, never inside one).
std::string TreeItemText(const char* text);
