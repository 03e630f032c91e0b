/*
 * Gives the views Qt's answers: a warning box titled with the application's display name, and a
 * save dialog whose default extension is the suffix of the offered name.
 */
#include "workbench/ui/TableViewScreen.h"

#include "libs/kshell/VQtSaveDialog.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {

class QtScreen : public TableViewScreen {
 public:
  void Warn(QWidget* owner, const QString& text) override {
    QMessageBox::warning(owner, QApplication::applicationDisplayName(), text);
  }
  QString SaveFileName(QWidget* owner, const QString& defaultName, const QString& filter) override {
    return AskSaveFileName(owner, QString(), defaultName, filter, QFileInfo(defaultName).suffix());
  }
};

}  // namespace

TableViewScreen& QtTableViewScreen() {
  // One screen for the whole program, built on the first call.
  static QtScreen screen;
  return screen;
}
