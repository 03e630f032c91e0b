// The model-structure tree of the tree document: a QTreeWidget that shows the top model, its series
// and the chains of models that forecast them (ModelTreeItems), with Expand and Collapse, a context
// menu per kind of item, and a double click that opens the model's chart tab. As a view of the tree
// document it handles Expand (32893) and Collapse (32894).
#pragma once

#include "libs/kshell/VDocument.h"
#include "workbench/core/tree/ModelTreeControl.h"
#include "workbench/core/tree/ModelTreeItems.h"

#include <QTreeWidget>

#include <cstdint>
#include <functional>

class QMenu;

class KShellView : public QTreeWidget, public VView, private ModelTreeControl {
  Q_OBJECT
 public:
  // Opens tab `tab` of the model document of `id` (the application's ShowModelView).
  using ShowModelViewHook = std::function<bool(std::uint64_t id, int tab)>;
  // Runs an application command of the context menu, and tells whether it is enabled.
  using CommandHook = std::function<void(int command)>;
  using CommandEnabledHook = std::function<bool(int command)>;

  explicit KShellView(QWidget* parent = nullptr);
  ~KShellView() override;

  void SetShowModelView(ShowModelViewHook hook) { showModelView_ = std::move(hook); }
  void SetCommandHooks(CommandHook run, CommandEnabledHook enabled);

  // The top model the tree shows (the tree document's id).
  void SetModelId(std::uint64_t id) { topId_ = id; }

  // First showing: the tree is built, the root expanded or collapsed after the document's flag and
  // selected.
  void OnInitialUpdate(bool expanded);
  // Rebuilds the items from the live model tree; false when the rebuild failed (and was logged).
  bool Rebuild();
  // The document asks for a refresh: a rebuild.
  void OnUpdate() override { Rebuild(); }

  // The model id of the selected item, 0 without one: the tree document's active id.
  std::uint64_t ActiveId() const;
  // Selects the first item whose model id has these low 32 bits (a restored layout's active node).
  bool SelectLowBits(std::uint32_t lowBits);
  // The selected item is expanded (the layout's "IsExpanded"); the root's state when none is selected.
  bool SelectedExpanded() const;

  // Expand: an item is selected, has children and is collapsed. Collapse: the selected item is
  // expanded. Both act on the item and every item below it.
  bool CanExpand() const;
  bool CanCollapse() const;
  void ExpandSelected();
  void CollapseSelected();
  // Runs a command of the tree (Expand, Collapse) or of the application; false when it is disabled.
  bool RunCommand(int command);
  bool IsCommandEnabled(int command) const;

  // The context menu of an item (the sub-menu of its kind), owned by the caller.
  QMenu* CreateContextMenu(QTreeWidgetItem* item);
  const ModelTreeItems& Items() const { return items_; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // ModelTreeControl on the widget's items.
  TreeItem FirstRoot() const override;
  TreeItem Parent(TreeItem item) const override;
  int ChildCount(TreeItem item) const override;
  TreeItem Child(TreeItem item, int index) const override;
  TreeItem InsertItem(TreeItem parent, int position, const std::string& text, int image) override;
  void SetItemText(TreeItem item, const std::string& text) override;
  void SetItemBold(TreeItem item) override;
  void DeleteItem(TreeItem item) override;

  std::uint64_t topId_ = 0;
  ModelTreeItems items_{*this};
  ShowModelViewHook showModelView_;
  CommandHook runCommand_;
  CommandEnabledHook commandEnabled_;
};
