/*
 * Picks the context sub-menu for a tree item from its position in the tree and supplies a static
 * entry table for each kind. Separators are entries with command 0 and a null text.
 */
#include "workbench/core/tree/ModelTreeMenus.h"

namespace {

using namespace tree_commands;

// The tables are constexpr arrays with static storage, so the spans that ContextMenuEntries
// returns stay valid.
constexpr TreeMenuEntry kRootMenu[] = {
    {kExpand, "&Expand"},        {kCollapse, "C&ollapse"},       {0, nullptr},
    {kNewSeries, "&New Series"}, {kModelName, "Model &Name..."}, {0, nullptr},
    {kCalculate, "&Calculate"},  {kUpdate, "&Update"},
};
constexpr TreeMenuEntry kSeriesMenu[] = {
    {kSummary, "&Summary"},
    {kChart, "&Chart"},
    {kTable, "&Table"},
    {kDescription, "&Description"},
    {0, nullptr},
    {kSeriesName, "Series &Name..."},
    {kDeleteSeries, "&Delete Series"},
    {0, nullptr},
    {kExpand, "&Expand"},
    {kCollapse, "C&ollapse"},
};
constexpr TreeMenuEntry kPartMenu[] = {
    {kSummary, "&Summary"}, {kChart, "&Chart"},   {kTable, "&Table"},       {kDescription, "&Description"},
    {0, nullptr},           {kExpand, "&Expand"}, {kCollapse, "C&ollapse"},
};
constexpr TreeMenuEntry kBottomMenu[] = {
    {kSummary, "&Summary"},
    {kChart, "&Chart"},
    {kTable, "&Table"},
    {kDescription, "&Description"},
};

}  // namespace

// The checks run in order: any child of the root is a series, even without children; deeper items
// are parts when they have children and bottom items otherwise.
TreeItemKind KindOfItem(bool isRoot, bool parentIsRoot, bool hasChildren) {
  if (isRoot) return TreeItemKind::kRoot;
  if (parentIsRoot) return TreeItemKind::kSeries;
  return hasChildren ? TreeItemKind::kPart : TreeItemKind::kBottom;
}

// A value outside the four cases falls through to "Bottom", just as ContextMenuEntries falls
// through to the bottom table.
const char* ContextMenuName(TreeItemKind kind) {
  switch (kind) {
    case TreeItemKind::kRoot:
      return "Root";
    case TreeItemKind::kSeries:
      return "Series";
    case TreeItemKind::kPart:
      return "Part";
    case TreeItemKind::kBottom:
      break;
  }
  return "Bottom";
}

std::span<const TreeMenuEntry> ContextMenuEntries(TreeItemKind kind) {
  switch (kind) {
    case TreeItemKind::kRoot:
      return kRootMenu;
    case TreeItemKind::kSeries:
      return kSeriesMenu;
    case TreeItemKind::kPart:
      return kPartMenu;
    case TreeItemKind::kBottom:
      break;
  }
  return kBottomMenu;
}
