/*
 * Keeps one factory per ModelTabKind in a table indexed by the kind's enum value.
 * RegisterModelTabView overwrites a slot, and CreateModelTabView calls that slot's factory,
 * building a KModelView under parent when the slot is empty or the factory returns null.
 * SetModelTabLabel finds the tab page that holds a view by climbing the view's parents.
 */
#include "workbench/ui/documents/ModelTabViews.h"

#include "workbench/shell/KModelView.h"

#include <QTabWidget>

#include <array>

namespace {

// A function-local static is built on first use, so the table already exists even when a
// registration runs during another file's static initialisation.
std::array<ModelTabFactory, 4>& Factories() {
  static std::array<ModelTabFactory, 4> factories;
  return factories;
}

}  // namespace

void RegisterModelTabView(ModelTabKind kind, ModelTabFactory factory) {
  Factories()[static_cast<std::size_t>(kind)] = std::move(factory);
}

QWidget* CreateModelTabView(ModelTabKind kind, KDocument& document, QWidget* parent) {
  const ModelTabFactory& factory = Factories()[static_cast<std::size_t>(kind)];
  if (factory)
    if (QWidget* view = factory(document, parent)) return view;
  return new KModelView(parent);
}

bool SetModelTabLabel(QWidget* view, const QString& label, const QIcon& icon) {
  // The search starts at view itself, so the innermost ancestor that is a tab page is the one that
  // gets relabelled; reaching a widget with no parent ends the search with false.
  for (QWidget* page = view; page; page = page->parentWidget()) {
    // A tab's page sits in the tab widget's page stack, two levels below the tab widget.
    QWidget* stack = page->parentWidget();
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    const int index = tabs ? tabs->indexOf(page) : -1;
    if (index < 0) continue;
    tabs->setTabText(index, label);
    tabs->setTabIcon(index, icon);
    return true;
  }
  return false;
}
