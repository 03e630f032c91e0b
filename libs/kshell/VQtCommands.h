// The shell's commands as Qt actions: one action per command id, shared by every menu and toolbar
// that shows the command. Triggering routes the command through the shell; Update asks the shell
// for each action's enabled and checked state.
#pragma once

#include "libs/kshell/KShellApi.h"

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>

#include <map>

class QAction;
class VDocShell;

class KSHELL_API VQtCommands : public QObject {
  Q_OBJECT
 public:
  VQtCommands(VDocShell& shell, QObject* parent = nullptr);

  // The action of id, made on the first call with that text and those keys (the first is the one a
  // menu shows); later calls return it as it is. checkable: the entry shows the command's check mark.
  QAction* Action(int id, const QString& text = {}, const QList<QKeySequence>& shortcuts = {}, bool checkable = false);
  // Another action of the same command with a text of its own (a menu that names it differently).
  QAction* Alias(int id, const QString& text);
  // The first action of id, null when none was made.
  QAction* Find(int id) const;
  // Applies the shell's enable and check rules to every action.
  void Update();
  VDocShell& Shell() const { return shell_; }

 private:
  QAction* Make(int id, const QString& text, const QList<QKeySequence>& shortcuts, bool checkable);

  VDocShell& shell_;
  std::multimap<int, QAction*> actions_;
};
