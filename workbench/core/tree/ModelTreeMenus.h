// The model tree's commands and its context menu (menu 165): one sub-menu for each kind of item, holding
// the application's view, series and model commands and the tree's own Expand and Collapse.
#pragma once

#include <span>

namespace tree_commands {
constexpr int kExpand = 32893;
constexpr int kCollapse = 32894;
// The application's commands the menus offer.
constexpr int kModelName = 32772;
constexpr int kNewSeries = 32774;
constexpr int kDeleteSeries = 32776;
constexpr int kSeriesName = 32779;
constexpr int kCalculate = 32809;
constexpr int kChart = 32817;
constexpr int kTable = 32820;
constexpr int kDescription = 32822;
constexpr int kUpdate = 32850;
constexpr int kSummary = 32945;
}  // namespace tree_commands

enum class TreeItemKind { kRoot, kSeries, kPart, kBottom };

// The root item, a child of the root, another item with children, any other item.
TreeItemKind KindOfItem(bool isRoot, bool parentIsRoot, bool hasChildren);
// "Root", "Series", "Part" or "Bottom".
const char* ContextMenuName(TreeItemKind kind);

// One line of a context menu; command 0 is a separator.
struct TreeMenuEntry {
  int command;
  const char* text;
};
std::span<const TreeMenuEntry> ContextMenuEntries(TreeItemKind kind);
