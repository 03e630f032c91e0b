#include "TableViewScreen.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

class QtScreen : public TableViewScreen {
 public:
  void Warn(QWidget* owner, const QString& text) override {
    QMessageBox::warning(owner, QApplication::applicationDisplayName(), text);
  }
  QString SaveFileName(QWidget* owner, const QString& defaultName, const QString& filter) override {
    return QFileDialog::getSaveFileName(owner, QString(), defaultName, filter);
  }
};

}  // namespace

TableViewScreen& QtTableViewScreen() {
  static QtScreen screen;
  return screen;
}
