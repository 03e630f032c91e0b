/*
 * Shows the pages' notices and questions as modal message boxes, titled with the application's
 * display name and owned by the owner widget's top-level window; each call blocks until its box
 * closes.
 */
#include "explorer/views/ui/QtSheetPrompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

void QtSheetPrompts::Notify(const std::string& text, SheetIcon icon) {
  // An Error icon gives a critical box; every other icon gives a warning.
  QMessageBox box(icon == SheetIcon::Error ? QMessageBox::Critical : QMessageBox::Warning,
                  QApplication::applicationDisplayName(), QString::fromStdString(text), QMessageBox::Ok,
                  owner_->window());
  box.exec();
}

bool QtSheetPrompts::Confirm(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), QString::fromStdString(text),
                  QMessageBox::Ok | QMessageBox::Cancel, owner_->window());
  // Only Ok counts as consent; Cancel or closing the box gives false.
  return box.exec() == QMessageBox::Ok;
}

bool QtSheetPrompts::Ask(const std::string& text) {
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), QString::fromStdString(text),
                  QMessageBox::Yes | QMessageBox::No, owner_->window());
  return box.exec() == QMessageBox::Yes;
}

// The owner's top-level window, as an untyped pointer.
void* QtSheetPrompts::OwnerWindow() { return owner_->window(); }
