#pragma once

#include "workbench/core/StringSelection.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

// Two lists side by side: the available items on the left, the chosen ones on the right, moved
// between them by ">" and ">>" (selected or all to the right) and "<" and "<<" (back). A right
// click on the dialog pastes a list of symbols from the clipboard: the available items whose name
// or comment (the parts around the first ": ") equals one of its words, ignoring case, are chosen.
class CDialogSelectStrings : public QDialog {
  Q_OBJECT
 public:
  explicit CDialogSelectStrings(QWidget* parent = nullptr);

  // Set before the dialog is shown; after OK both lists are read back into it.
  StringSelection texts;

  // Chooses the available items that match the clipboard's words.
  void PasteSymbols();

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  // Fills the controls from texts, the first time the dialog is shown.
  void InitDialog();
  void MoveSelected(QListWidget* from, QListWidget* to);
  void MoveAll(QListWidget* from, QListWidget* to);
  void UpdateButtons();
  // Places the controls by the dialog units of the layout (400 x 250).
  void PlaceControls();

  QLabel* prompt_;
  QLabel* availableLabel_;
  QLabel* chosenLabel_;
  QListWidget* available_;
  QListWidget* chosen_;
  QPushButton* moveAll_;
  QPushButton* move_;
  QPushButton* back_;
  QPushButton* backAll_;
  QPushButton* ok_;
  QPushButton* cancel_;
  bool initialised_ = false;
};
