/*
 * Implements a model-structure tree on a QTreeWidget. ModelTreeItems (items_) builds and rebuilds
 * the items through the private ModelTreeControl overrides, which pass QTreeWidgetItem pointers
 * around as opaque TreeItem handles. The view keeps the top model id that a rebuild starts from.
 * Expand and Collapse are wired to the document's command routing at construction. Context menus
 * are built per kind of item from the tree menu tables, and a double click reports an item's model
 * id to the show-model-view hook.
 */
#include "workbench/ui/tree/KShellView.h"

#include "workbench/core/tree/ModelTreeMenus.h"
#include "workbench/ui/icons/WorkbenchIcons.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

namespace {

// Every TreeItem this view receives comes from its own InsertItem, FirstRoot, Parent or Child, so
// the cast gives back the widget item. A null handle stays null.
QTreeWidgetItem* ItemOf(TreeItem item) { return static_cast<QTreeWidgetItem*>(item); }

// Recurses through the whole subtree, so one command opens or closes every level below the item.
void SetExpandedBelow(QTreeWidgetItem* item, bool expanded) {
  item->setExpanded(expanded);
  for (int i = 0; i < item->childCount(); ++i) SetExpandedBelow(item->child(i), expanded);
}

}  // namespace

KShellView::KShellView(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  header()->hide();
  setRootIsDecorated(true);  // buttons and lines
  setDragDropMode(QAbstractItemView::NoDragDrop);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  setUniformRowHeights(true);
  // The update handler sets the enabled state from the current selection each time the shell asks,
  // so menus and toolbars follow the selection.
  OnCommand(
      tree_commands::kExpand, [this] { ExpandSelected(); }, [this](VCmdUI& ui) { ui.enabled = CanExpand(); });
  OnCommand(
      tree_commands::kCollapse, [this] { CollapseSelected(); }, [this](VCmdUI& ui) { ui.enabled = CanCollapse(); });
}

KShellView::~KShellView() = default;

void KShellView::SetCommandHooks(CommandHook run, CommandEnabledHook enabled) {
  runCommand_ = std::move(run);
  commandEnabled_ = std::move(enabled);
}

void KShellView::OnInitialUpdate(bool expanded) {
  setBackgroundRole(QPalette::Base);
  // The rebuild must come before topLevelItem(0), because the root exists only after the items are
  // built. An empty tree leaves nothing selected.
  Rebuild();
  if (QTreeWidgetItem* root = topLevelItem(0)) {
    root->setExpanded(expanded);
    setCurrentItem(root);  // as a tree control selects its first item: the top model is the active id
  }
}

bool KShellView::Rebuild() {
  const QString title = QStringLiteral("Structure of model");  // string 2006
  setWindowTitle(title);
  if (VDocument* document = GetDocument()) document->SetTitle(title.toStdString());
  // Builds from topId_, so SetModelId has to be called before the first update.
  return items_.Rebuild(topId_);
}

std::uint64_t KShellView::ActiveId() const {
  QTreeWidgetItem* item = currentItem();
  // An item can be current without being selected, for example after the selection is cleared.
  // Both are required, otherwise the result is 0.
  return item && item->isSelected() ? items_.ModelId(item) : 0;
}

bool KShellView::SelectLowBits(std::uint32_t lowBits) {
  // ItemOfLowBits gives a null handle when no item matches, and the cast keeps it null.
  QTreeWidgetItem* item = ItemOf(items_.ItemOfLowBits(lowBits));
  if (!item) return false;
  setCurrentItem(item);
  return true;
}

bool KShellView::SelectedExpanded() const {
  QTreeWidgetItem* item = currentItem();
  // With no selected item, the root's state is reported instead, and false when the tree is empty.
  if (!item || !item->isSelected()) item = topLevelItem(0);
  return item && item->isExpanded();
}

bool KShellView::CanExpand() const {
  QTreeWidgetItem* item = currentItem();
  // A leaf has no children, so it can never be expanded. An item that is already expanded is
  // refused too, even when items below it are still collapsed.
  return item && item->isSelected() && item->childCount() > 0 && !item->isExpanded();
}

bool KShellView::CanCollapse() const {
  QTreeWidgetItem* item = currentItem();
  return item && item->isSelected() && item->isExpanded();
}

void KShellView::ExpandSelected() {
  if (!CanExpand()) return;
  // Expands the item and everything below it, then scrolls so the item stays in sight.
  SetExpandedBelow(currentItem(), true);
  scrollToItem(currentItem());
}

void KShellView::CollapseSelected() {
  if (!CanCollapse()) return;
  SetExpandedBelow(currentItem(), false);
  scrollToItem(currentItem());
}

bool KShellView::IsCommandEnabled(int command) const {
  // Expand and Collapse are always decided here and never by the hook. Any other command is
  // enabled only when an enabled hook exists and returns true.
  if (command == tree_commands::kExpand) return CanExpand();
  if (command == tree_commands::kCollapse) return CanCollapse();
  return commandEnabled_ && commandEnabled_(command);
}

bool KShellView::RunCommand(int command) {
  // A disabled command does nothing and returns false. An enabled application command returns true
  // even when no run hook is set.
  if (!IsCommandEnabled(command)) return false;
  if (command == tree_commands::kExpand)
    ExpandSelected();
  else if (command == tree_commands::kCollapse)
    CollapseSelected();
  else if (runCommand_)
    runCommand_(command);
  return true;
}

QMenu* KShellView::CreateContextMenu(QTreeWidgetItem* item) {
  if (!item) return nullptr;
  const bool isRoot = !item->parent();
  // The kind comes from three facts: the item has no parent (root), its parent is the root (second
  // level), and it has children. For example, a series item under the root gives (false, true,
  // true).
  const TreeItemKind kind = KindOfItem(isRoot, !isRoot && !item->parent()->parent(), item->childCount() > 0);
  // The menu is parented to the top-level window, and the caller deletes it.
  auto* menu = new QMenu(QString::fromLatin1(ContextMenuName(kind)), window());
  for (const TreeMenuEntry& entry : ContextMenuEntries(kind)) {
    // An entry with command 0 becomes a separator.
    if (!entry.command) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(QString::fromLatin1(entry.text));
    action->setData(entry.command);
    // The enabled state is fixed when the menu is built. RunCommand checks it again when the
    // action is triggered.
    action->setEnabled(IsCommandEnabled(entry.command));
    // The lambda captures the command by value, so each action runs its own entry after the loop
    // has moved on.
    connect(action, &QAction::triggered, this, [this, command = entry.command] { RunCommand(command); });
  }
  return menu;
}

void KShellView::contextMenuEvent(QContextMenuEvent* event) {
  QTreeWidgetItem* item = nullptr;
  QPoint at;
  // From the keyboard, the menu opens near the current item's top-left corner, offset by 5 pixels
  // each way in viewport coordinates. From the mouse, it opens at the pointer over the item there.
  // With no item, no menu is shown.
  if (event->reason() == QContextMenuEvent::Keyboard) {
    item = currentItem();
    if (item) at = visualItemRect(item).topLeft() + QPoint(5, 5);
  } else {
    item = itemAt(event->pos());
    at = event->pos();
  }
  if (!item) return;
  // The item is made current before the menu is built, because the Expand and Collapse entries
  // take their enabled state from the current item.
  setCurrentItem(item);
  // exec blocks until the menu closes, and the unique_ptr then deletes it.
  std::unique_ptr<QMenu> menu(CreateContextMenu(item));
  menu->exec(viewport()->mapToGlobal(at));
}

void KShellView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidgetItem* item = itemAt(event->position().toPoint());
  // A double click on empty space keeps the base behaviour. On an item the base handler is
  // skipped, so the item does not toggle expansion, and tab 1 of the item's model is requested.
  if (!item) {
    QTreeWidget::mouseDoubleClickEvent(event);
    return;
  }
  setFocus();
  setCurrentItem(item);
  if (showModelView_) showModelView_(items_.ModelId(item), 1);
}

TreeItem KShellView::FirstRoot() const { return topLevelItem(0); }

TreeItem KShellView::Parent(TreeItem item) const { return ItemOf(item)->parent(); }

int KShellView::ChildCount(TreeItem item) const { return ItemOf(item)->childCount(); }

TreeItem KShellView::Child(TreeItem item, int index) const { return ItemOf(item)->child(index); }

TreeItem KShellView::InsertItem(TreeItem parent, int position, const std::string& text, int image) {
  auto* item = new QTreeWidgetItem(QStringList(QString::fromStdString(text)));
  // Takes the icon from TreeImage, which gives a null icon for an index it does not know. A null
  // parent inserts a top-level item.
  item->setIcon(0, TreeImage(image));
  if (parent)
    ItemOf(parent)->insertChild(position, item);
  else
    insertTopLevelItem(position, item);
  return item;
}

void KShellView::SetItemText(TreeItem item, const std::string& text) {
  ItemOf(item)->setText(0, QString::fromStdString(text));
}

void KShellView::SetItemBold(TreeItem item) {
  // Copies the item's current font so that only its weight changes.
  QFont font = ItemOf(item)->font(0);
  font.setBold(true);
  ItemOf(item)->setFont(0, font);
}

// Deleting a QTreeWidgetItem removes it from the tree together with its children.
void KShellView::DeleteItem(TreeItem item) { delete ItemOf(item); }
