#pragma once

// What the table and history views ask of the user: warnings and the export file name. The
// default shows Qt dialogs; tests give scripted answers.

#include <QString>

class QWidget;

class TableViewScreen {
 public:
  virtual ~TableViewScreen() = default;
  // A modal warning owned by owner.
  virtual void Warn(QWidget* owner, const QString& text) = 0;
  // A save dialog that asks before overwriting; empty when cancelled.
  virtual QString SaveFileName(QWidget* owner, const QString& defaultName, const QString& filter) = 0;
};

// Qt's message box and file dialog.
TableViewScreen& QtTableViewScreen();
