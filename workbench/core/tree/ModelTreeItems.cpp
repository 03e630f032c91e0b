/*
 * Keeps a tree control's items in step with the live model tree of a top model, and with three
 * maps: item to shown text, item to model id, and model id to items. Items are created only
 * through AddItem and removed through DeleteItem, so the maps and the control change together;
 * Assign moves an existing item to another model. Rebuild updates the root, deletes vanished items
 * but keeps the parts, reuses or inserts series and step items in sorted order, and rebuilds each
 * chain's parts by position. A last pass then deletes whatever still refers to a missing model.
 */
#include "workbench/core/tree/ModelTreeItems.h"

#include "engine/core/KBaseModel.h"
#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/model/KStatModel.h"
#include "engine/shell/KShellModel.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The order of sorted items: ignoring letter case first, as a tree control sorts, then byte-wise.
bool TextBefore(const std::string& a, const std::string& b) {
  // ASCII letters are folded to lower case. When the common prefix ties, the shorter text comes
  // first, and texts that are equal when folded fall back to byte order. Example: "Alpha" sorts
  // before "beta", and "ABC" before "abc".
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    const int lx = (x >= 'A' && x <= 'Z') ? x + 32 : x, ly = (y >= 'A' && y <= 'Z') ? y + 32 : y;
    if (lx != ly) return lx < ly;
  }
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Text returns this for an item with no kept text, because it returns a reference.
const std::string kNoText;

}  // namespace

std::string TreeItemText(const char* text) {
  if (!text) return {};
  // Characters are counted by UTF-8 lead bytes: each step takes one byte plus every following
  // continuation byte (10xxxxxx). Example: 300 two-byte characters keep 255 characters, which is
  // 510 bytes.
  std::size_t end = 0, characters = 0;
  const std::size_t size = std::strlen(text);
  while (end < size && characters < ModelTreeItems::kMaxTextLength) {
    ++end;
    while (end < size && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;  // continuation bytes
    ++characters;
  }
  return std::string(text, end);
}

bool ModelTreeItems::Rebuild(std::uint64_t topId) {
  try {
    KBaseModel* top = FindModel(topId);
    // For an unknown top model the call returns true and leaves the tree unchanged.
    if (!top) return true;
    const auto* shell = dynamic_cast<const KShellModel*>(top);
    // A shell model's own name is preferred over Title when it has one.
    const std::string name = TreeItemText(shell && shell->GetName() ? shell->GetName() : top->Title());

    // Only the first root is used. If that root belongs to another model it is reassigned rather
    // than recreated.
    TreeItem root = control_.FirstRoot();
    if (!root) {
      root = AddItem(nullptr, 0, topId, name, kRootImage);
      control_.SetItemBold(root);
    } else if (ModelId(root) != topId) {
      Assign(root, topId, name);
    } else {
      SetText(root, name);
    }
    // Items of parts stay for now: the part that took a vanished one's place takes its item, so that
    // a selected part stays selected across a calculation.
    DeleteVanished(root, kPartDepth);

    // The chains that forecast the top model's outputs, by the name of the series they give.
    std::unordered_map<std::string, std::vector<const KBaseModel*>> chains;
    // Each output's end series that is forecast by a chain with a first model is collected under
    // the series' name, so an uncalculated output adds nothing. Several chains with the same name
    // all go below the matching series.
    for (int o = 0; o < top->NumOutputs(); ++o) {
      const KChannel* output = EndSeries(top->GetOutput(o));
      const KBaseModel* chain = output ? output->GetForecastsModel() : nullptr;
      if (chain && output->GetName() && chain->NumModels() > 0 && chain->GetModel(0))
        chains[output->GetName()].push_back(chain);
    }
    // Each input whose end series has a forecasting model gets a series item keyed by that model's
    // id and named by the model's input 0.
    for (int i = 0; i < top->NumInputs(); ++i) {
      const KChannel* series = EndSeries(top->GetInput(i));
      const KBaseModel* model = series ? series->GetForecastsModel() : nullptr;
      if (!model) continue;
      const KChannel* named = model->GetInput(0);
      TreeItem seriesItem =
          SortedChild(root, model->GetId(), TreeItemText(named ? named->GetName() : nullptr), kSeriesImage);
      // An unnamed series, or one without a matching output chain, keeps its series item with no
      // step below it.
      if (!series->GetName()) continue;
      const auto found = chains.find(series->GetName());
      if (found == chains.end()) continue;
      for (const KBaseModel* chain : found->second) RebuildChain(seriesItem, *chain);
    }
    // This second pass keeps no depth, so it deletes any part left after RebuildParts whose model
    // has vanished.
    DeleteVanished(root, -1);
    return true;
  } catch (...) {
    WriteLog("TREE UPDATE ERROR");
    return false;
  }
}

void ModelTreeItems::RebuildChain(TreeItem seriesItem, const KBaseModel& chain) {
  const auto* stat = dynamic_cast<const KStatModel*>(&chain);
  // A chain that is not a KStatModel still gets the bare text "step - ".
  const std::string text = TreeItemText(("step - " + std::string(stat ? stat->TimeStepText() : "")).c_str());
  RebuildParts(SortedChild(seriesItem, chain.GetId(), text, kStepImage), chain);
}

// Parts are matched by position, not by id: the k-th child is reassigned to the k-th model when
// the ids differ. The loop stops at the first null model, and the remaining children are deleted
// from the end.
void ModelTreeItems::RebuildParts(TreeItem stepItem, const KBaseModel& chain) {
  int k = 0;
  for (; k < chain.NumModels(); ++k) {
    const KBaseModel* part = chain.GetModel(k);
    if (!part) break;
    if (k < control_.ChildCount(stepItem)) {
      TreeItem child = control_.Child(stepItem, k);
      if (ModelId(child) != part->GetId()) Assign(child, part->GetId(), TreeItemText(part->Title()));
    } else {
      AddItem(stepItem, k, part->GetId(), TreeItemText(part->Title()), kPartImage);
    }
  }
  for (int i = control_.ChildCount(stepItem) - 1; i >= k; --i) DeleteItem(control_.Child(stepItem, i));
}

// items_ may list an id under several parents, so only an item below this parent is reused;
// otherwise a new item is inserted in sorted place.
TreeItem ModelTreeItems::SortedChild(TreeItem parent, std::uint64_t id, const std::string& text, int image) {
  const auto [first, last] = items_.equal_range(id);
  for (auto it = first; it != last; ++it)
    if (control_.Parent(it->second) == parent) {
      SetText(it->second, text);
      return it->second;
    }
  return AddItem(parent, SortedPosition(parent, text), id, text, image);
}

// A binary search for the first child whose text sorts after text, so an equal text goes after the
// existing ones. It relies on the children already being in TextBefore order.
int ModelTreeItems::SortedPosition(TreeItem parent, const std::string& text) const {
  int low = 0, high = control_.ChildCount(parent);
  while (low < high) {
    const int middle = (low + high) / 2;
    if (TextBefore(text, Text(control_.Child(parent, middle))))
      high = middle;
    else
      low = middle + 1;
  }
  return low;
}

// The maps are filled only after the control's insertion returns, so a throwing insert leaves no
// entry behind.
TreeItem ModelTreeItems::AddItem(TreeItem parent, int position, std::uint64_t id, const std::string& text, int image) {
  TreeItem item = control_.InsertItem(parent, position, text, image);
  texts_[item] = text;
  ids_[item] = id;
  items_.emplace(id, item);
  return item;
}

// The item's old id entry is removed from items_ first, so the item is never still listed under
// its former model.
void ModelTreeItems::Assign(TreeItem item, std::uint64_t id, const std::string& text) {
  const auto old = ids_.find(item);
  if (old != ids_.end()) Unmap(item, old->second);
  ids_[item] = id;
  items_.emplace(id, item);
  SetText(item, text);
}

// The control call is skipped when the kept text already matches, so an unchanged rebuild sends no
// text updates.
void ModelTreeItems::SetText(TreeItem item, const std::string& text) {
  std::string& kept = texts_[item];
  if (kept == text) return;
  kept = text;
  control_.SetItemText(item, text);
}

// Children are visited from last to first, so a deletion does not shift indexes still to be
// visited. Items at keptDepth are kept, but their children are still checked.
void ModelTreeItems::DeleteVanished(TreeItem item, int keptDepth, int depth) {
  for (int i = control_.ChildCount(item) - 1; i >= 0; --i) {
    TreeItem child = control_.Child(item, i);
    if (depth + 1 != keptDepth && !FindModel(ModelId(child)))
      DeleteItem(child);
    else
      DeleteVanished(child, keptDepth, depth + 1);
  }
}

// Forget runs before the control deletes the item, because it walks the children through the
// control.
void ModelTreeItems::DeleteItem(TreeItem item) {
  Forget(item);
  control_.DeleteItem(item);
}

void ModelTreeItems::Clear() {
  while (TreeItem root = control_.FirstRoot()) DeleteItem(root);
}

// Recurses through every descendant and removes each one from all three maps.
void ModelTreeItems::Forget(TreeItem item) {
  for (int i = 0; i < control_.ChildCount(item); ++i) Forget(control_.Child(item, i));
  const auto id = ids_.find(item);
  if (id != ids_.end()) {
    Unmap(item, id->second);
    ids_.erase(id);
  }
  texts_.erase(item);
}

// Removes only the entry pairing this id with this item; other items listed under the same id
// remain.
void ModelTreeItems::Unmap(TreeItem item, std::uint64_t id) {
  const auto [first, last] = items_.equal_range(id);
  for (auto it = first; it != last; ++it)
    if (it->second == item) {
      items_.erase(it);
      return;
    }
}

std::uint64_t ModelTreeItems::ModelId(TreeItem item) const {
  const auto found = ids_.find(item);
  return found == ids_.end() ? 0 : found->second;
}

// When one id has several items, this returns whichever one the multimap finds first.
TreeItem ModelTreeItems::ItemOf(std::uint64_t id) const {
  const auto found = items_.find(id);
  return found == items_.end() ? nullptr : found->second;
}

const std::string& ModelTreeItems::Text(TreeItem item) const {
  const auto found = texts_.find(item);
  return found == texts_.end() ? kNoText : found->second;
}

// Uses an explicit stack with children pushed last-first, so the first child is popped first and
// the walk is pre-order. Items without an id entry are never matched.
TreeItem ModelTreeItems::ItemOfLowBits(std::uint32_t lowBits) const {
  std::vector<TreeItem> pending;
  if (TreeItem root = control_.FirstRoot()) pending.push_back(root);
  while (!pending.empty()) {  // depth first, in the order the tree shows
    TreeItem item = pending.back();
    pending.pop_back();
    if (ids_.count(item) && static_cast<std::uint32_t>(ModelId(item)) == lowBits) return item;
    for (int i = control_.ChildCount(item) - 1; i >= 0; --i) pending.push_back(control_.Child(item, i));
  }
  return nullptr;
}
