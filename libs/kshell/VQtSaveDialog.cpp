/*
 * Runs a modal Qt save dialog with the given suffix, optional filter and proposed name. It returns
 * the first selected path, or an empty string when the dialog is cancelled or nothing is selected.
 */
#include "libs/kshell/VQtSaveDialog.h"

#include <QFileDialog>

QString AskSaveFileName(QWidget* owner, const QString& caption, const QString& proposed, const QString& filter,
                        const QString& suffix) {
  QFileDialog dialog(owner, caption);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix(suffix);
  if (!filter.isEmpty()) dialog.setNameFilter(filter);
  if (!proposed.isEmpty()) dialog.selectFile(proposed);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}
