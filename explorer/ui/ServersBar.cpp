/*
 * Builds the servers side bar: a full-width "Servers" button above a one-column icon list holding
 * one item per server. A click on an item is passed on as serverClicked with the item's text, and
 * a right-click on an item offers small or large icons. large_ records the current size, so that
 * AddServer aligns new items to match it and SetLargeIcons realigns the items already there.
 */
#include "explorer/ui/ServersBar.h"

#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

CServersBar::CServersBar(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  folder_ = new QToolButton(this);
  folder_->setText(tr("Servers"));
  folder_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  folder_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  layout->addWidget(folder_);

  list_ = new QListWidget(this);
  list_->setObjectName("servers");
  list_->setViewMode(QListView::IconMode);
  list_->setFlow(QListView::TopToBottom);
  list_->setWrapping(false);
  list_->setMovement(QListView::Static);
  list_->setResizeMode(QListView::Adjust);
  list_->setWordWrap(true);
  list_->setSpacing(6);
  list_->setBackgroundRole(QPalette::Dark);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(list_);
  // Starts with large icons, which sets the 32-pixel icon size and centered item text.
  SetLargeIcons(true);

  connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { emit serverClicked(item->text()); });
  connect(list_, &QWidget::customContextMenuRequested, this, &CServersBar::ShowContextMenu);
}

void CServersBar::AddServer(const QString& name, const QIcon& icon) {
  auto* item = new QListWidgetItem(icon, name, list_);
  item->setTextAlignment(large_ ? Qt::AlignHCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

void CServersBar::Clear() { list_->clear(); }

void CServersBar::MarkServer(const QString& name) {
  const auto items = list_->findItems(name, Qt::MatchExactly);
  // Blocks the list's signals so that marking the core's choice does not send change notifications
  // back out as if the user had picked it.
  const QSignalBlocker quiet(list_);
  list_->setCurrentItem(items.isEmpty() ? nullptr : items.first());
}

void CServersBar::SetLargeIcons(bool large) {
  large_ = large;
  list_->setViewMode(large ? QListView::IconMode : QListView::ListMode);
  list_->setIconSize(large ? QSize(32, 32) : QSize(16, 16));
  // setViewMode resets flow and wrapping to the new mode's defaults, so the single top-to-bottom
  // column is set again after it.
  list_->setFlow(QListView::TopToBottom);
  list_->setWrapping(false);
  for (int i = 0; i < list_->count(); ++i)
    list_->item(i)->setTextAlignment(large ? Qt::AlignHCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

void CServersBar::ShowContextMenu(const QPoint& at) {
  // The menu opens only over an item; a right-click on empty space does nothing.
  if (!list_->itemAt(at)) return;
  QMenu menu(this);
  QAction* small = menu.addAction(tr("&Small Icons"));
  QAction* large = menu.addAction(tr("&Large Icons"));
  small->setCheckable(true);
  large->setCheckable(true);
  small->setChecked(!large_);
  large->setChecked(large_);
  QAction* chosen = menu.exec(list_->viewport()->mapToGlobal(at));
  // A dismissed menu returns null and changes nothing; otherwise the size follows whichever of the
  // two actions was picked.
  if (chosen) SetLargeIcons(chosen == large);
}
