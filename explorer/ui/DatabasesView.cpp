/*
 * Lists databases as flat root items in a tree, and wraps the tree in a pane with a caption. When
 * the user changes the current item, its row is reported through caretChosen. SetItems and
 * SetCaret raise settingCaret_ so that their own changes stay silent. A right click or the
 * keyboard menu key opens the assigned context menu on an item. The pane passes its close button
 * on as closeRequested, and TakeBackTree reclaims the tree after it was placed in another parent.
 */
#include "explorer/ui/DatabasesView.h"

#include "explorer/ui/ResourceIcons.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

CDatabasesTree::CDatabasesTree(QWidget* parent) : QTreeWidget(parent) {
  setObjectName("databases");
  setHeaderHidden(true);
  setRootIsDecorated(false);  // root items only: no buttons or lines
  setItemsExpandable(false);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setIconSize(QSize(16, 16));
  // A null current item, as after clear(), is reported as row -1.
  connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!settingCaret_) emit caretChosen(item ? indexOfTopLevelItem(item) : -1);
  });
}

void CDatabasesTree::SetItems(const std::vector<std::string>& names) {
  // Without this flag, clear() and setCurrentItem(nullptr) below would each report a change as the
  // user's choice.
  settingCaret_ = true;
  clear();
  QList<QTreeWidgetItem*> items;
  for (const std::string& name : names) {
    auto* item = new QTreeWidgetItem({QString::fromStdString(name)});
    item->setIcon(0, ResourceIcon(137));
    item->setToolTip(0, item->text(0));  // a long path shows whole beside a narrow pane
    items << item;
  }
  addTopLevelItems(items);
  setCurrentItem(nullptr);
  settingCaret_ = false;
}

void CDatabasesTree::SetCaret(int row) {
  settingCaret_ = true;
  // The caret row gets the other icon and every other row the default one, so row -1 leaves all
  // rows with the default.
  for (int i = 0; i < topLevelItemCount(); ++i) topLevelItem(i)->setIcon(0, ResourceIcon(i == row ? 138 : 137));
  QTreeWidgetItem* item = row >= 0 ? topLevelItem(row) : nullptr;
  setCurrentItem(item);
  if (item) scrollToItem(item);
  settingCaret_ = false;
}

void CDatabasesTree::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // The clicked item becomes the caret (and drop-highlighted) before its menu opens, so that
    // the menu's commands act on the database clicked. Beside every item no menu opens.
    if (QTreeWidgetItem* item = itemAt(event->position().toPoint()); item && menu_) {
      // This change runs outside settingCaret_, so it is reported through caretChosen before the
      // menu opens.
      setCurrentItem(item);
      menu_->exec(event->globalPosition().toPoint());
    }
    event->accept();
    return;
  }
  QTreeWidget::mousePressEvent(event);
}

void CDatabasesTree::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() != QContextMenuEvent::Keyboard || !menu_ || !currentItem())
    return;  // mouse menus open on the press
  const QRect label = visualItemRect(currentItem());
  // A keyboard menu has no click point, so it opens five pixels inside the top left of the current
  // item's label.
  menu_->exec(viewport()->mapToGlobal(label.topLeft() + QPoint(5, 5)));
}

CDatabasesView::CDatabasesView(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* caption = new QWidget(this);
  caption->setFixedHeight(19);
  auto* captionLayout = new QHBoxLayout(caption);
  captionLayout->setContentsMargins(4, 0, 2, 0);
  captionLayout->addWidget(new QLabel(tr("Data Sources"), caption), 1);
  auto* close = new QToolButton(caption);
  close->setObjectName("closeDataSources");
  close->setAutoRaise(true);
  close->setFixedSize(16, 15);
  close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  close->setToolTip(tr("Hide the data sources"));
  captionLayout->addWidget(close);
  layout->addWidget(caption);
  tree_ = new CDatabasesTree(this);
  layout->addWidget(tree_, 1);
  connect(close, &QToolButton::clicked, this, &CDatabasesView::closeRequested);
}

void CDatabasesView::TakeBackTree() {
  // While the pane still parents the tree, the tree is already in the layout, so nothing is added
  // again.
  if (tree_->parentWidget() == this) return;
  // Adding the tree to the layout reparents it into the pane, and show() is needed because a
  // widget becomes hidden when its parent changes.
  layout()->addWidget(tree_);
  tree_->show();
}
