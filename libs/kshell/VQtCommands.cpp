/*
 * Keeps a multimap from command id to the QActions made for it. Action reuses the first action of
 * an id, while Alias always adds another with its own text; both build through Make, which routes
 * triggering to the shell's RouteCommand. Update asks the shell for every action's state.
 */
#include "libs/kshell/VQtCommands.h"

#include "libs/kshell/VDocShell.h"

#include <QAction>

VQtCommands::VQtCommands(VDocShell& shell, QObject* parent) : QObject(parent), shell_(shell) {}

QAction* VQtCommands::Action(int id, const QString& text, const QList<QKeySequence>& shortcuts, bool checkable) {
  // Once an action for id exists, the text, shortcuts and checkable of a later call are ignored.
  if (QAction* action = Find(id)) return action;
  return Make(id, text, shortcuts, checkable);
}

QAction* VQtCommands::Alias(int id, const QString& text) { return Make(id, text, {}, false); }

QAction* VQtCommands::Make(int id, const QString& text, const QList<QKeySequence>& shortcuts, bool checkable) {
  auto* action = new QAction(text, this);
  action->setShortcuts(shortcuts);
  action->setCheckable(checkable);
  action->setData(id);
  // Queued: a command may close the window whose menu triggered it.
  connect(
      action, &QAction::triggered, this, [this, id] { shell_.RouteCommand(id); }, Qt::QueuedConnection);
  actions_.emplace(id, action);
  return action;
}

QAction* VQtCommands::Find(int id) const {
  auto found = actions_.find(id);
  return found == actions_.end() ? nullptr : found->second;
}

void VQtCommands::Update() {
  for (auto& [id, action] : actions_) {
    const VCmdUI ui = shell_.UpdateCommand(id);
    if (action->isEnabled() != ui.enabled) action->setEnabled(ui.enabled);
    // Only checkable actions take the shell's check state; a value that already matches is not set
    // again.
    if (action->isCheckable() && action->isChecked() != ui.checked) action->setChecked(ui.checked);
  }
}
