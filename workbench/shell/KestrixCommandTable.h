// The workbench's commands as its menus and toolbars show them: one entry per command id.
#pragma once

#include <QKeySequence>

class QAction;
class VQtCommands;

struct KestrixCommandEntry {
  int id;
  const char* text;                       // the menu text
  QKeySequence::StandardKey standardKey;  // the platform's key of the command; UnknownKey for none
  const char* keys;                       // keys after it, in the portable form, "; " between two
  bool checkable;                         // the entry shows the command's check mark
  const char* icon;                       // the toolbar button's icon; null for a command on no toolbar
  const char* prompt;                     // the status-bar text, a line feed, the tool tip; null: none
};

// The entry of id; null for an id the table does not hold.
const KestrixCommandEntry* FindKestrixCommand(int id);
// The shared action of id, made from its entry on first use; null for an id the table does not hold.
QAction* KestrixAction(VQtCommands& commands, int id);
