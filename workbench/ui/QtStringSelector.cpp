/*
 * Runs CDialogSelectStrings modally over the owner on a copy of the selection, writing it back
 * only when accepted, so a cancel leaves it as it was.
 */
#include "workbench/ui/QtStringSelector.h"

#include "workbench/ui/CDialogSelectStrings.h"

bool QtStringSelector::SelectStrings(StringSelection& selection) {
  CDialogSelectStrings dialog(owner_);
  dialog.texts = selection;
  if (dialog.exec() != QDialog::Accepted) return false;
  selection = dialog.texts;
  return true;
}
