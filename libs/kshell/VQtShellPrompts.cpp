/*
 * Maps the shell's three questions onto Qt dialogs: a Yes/No/Cancel message box captioned with
 * title_, and open and save file dialogs whose filters come from DialogFilter. Save As removes the
 * extension's leading dot and hands the result to AskSaveFileName as the default suffix. Empty
 * paths become nullopt.
 */
#include "libs/kshell/VQtShellPrompts.h"

#include "libs/kshell/VQtSaveDialog.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {
// "Name (*.ext)" for the file dialogs.
QString DialogFilter(const std::string& filter, const std::string& ext) {
  if (filter.empty()) return {};
  QString text = QString::fromStdString(filter);
  // A filter that already contains a parenthesised pattern is kept as given; otherwise "Kestrix
  // Model Files" with ".kmf" becomes "Kestrix Model Files (*.kmf)".
  if (!ext.empty() && !text.contains('(')) text += QString(" (*%1)").arg(QString::fromStdString(ext));
  return text;
}
}  // namespace

VQtShellPrompts::VQtShellPrompts(QWidget* owner, std::string title) : owner_(owner), title_(std::move(title)) {}

VSaveAnswer VQtShellPrompts::AskSaveChanges(const std::string& name) {
  const QString text = QString("Save changes to %1?").arg(QString::fromStdString(name));
  switch (QMessageBox::question(owner_, QString::fromStdString(title_), text,
                                QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
      return VSaveAnswer::Yes;
    case QMessageBox::No:
      return VSaveAnswer::No;
    // Cancel and any other result of the box count as Cancel.
    default:
      return VSaveAnswer::Cancel;
  }
}

std::optional<std::string> VQtShellPrompts::AskOpenPath(const std::string& filter, const std::string& ext) {
  const QString path = QFileDialog::getOpenFileName(owner_, "Open", {}, DialogFilter(filter, ext));
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

std::optional<std::string> VQtShellPrompts::AskSavePath(const std::string& proposed, const std::string& filter,
                                                        const std::string& ext) {
  QString suffix = QString::fromStdString(ext);
  // The dialog's default suffix is taken without a dot, so ".kmf" becomes "kmf"; an extension
  // given without a dot passes unchanged.
  if (suffix.startsWith('.')) suffix.remove(0, 1);
  const QString path =
      AskSaveFileName(owner_, "Save As", QString::fromStdString(proposed), DialogFilter(filter, ext), suffix);
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}
