#pragma once

#include "explorer/views/core/ExtMessageStyle.h"

#include <QDialog>

class QCheckBox;

// A message box with the extra buttons "Yes to &All" and "No to A&ll" and a "Don't ask/tell me
// again" check box (style bits of ExtMessageStyle.h). Returns the pressed button's result, plus the
// check box's bit when it was ticked. A null or empty caption is the application's name.
int ExtMessageBox(QWidget* owner, const char* text, const char* caption, unsigned style, unsigned helpContext = 0);

// The dialog itself, built from the style; Escape and the close button give the layout's escape
// result or nothing.
class ExtMessageDialog : public QDialog {
  Q_OBJECT
 public:
  ExtMessageDialog(QWidget* owner, const QString& text, const QString& caption, unsigned style, unsigned helpContext);
  // The result so far: the pressed button (0 before one was pressed) plus the check box's bit.
  int Result() const;
  // The buttons left to right, "&Help" last when there is one.
  QList<class QPushButton*> Buttons() const { return buttons_; }
  QCheckBox* CheckBox() const { return checkBox_; }

  void reject() override;

 private:
  void Finish(int result);
  void OpenHelp();

  extbox::Layout layout_;
  unsigned helpContext_;
  QList<QPushButton*> buttons_;
  QCheckBox* checkBox_ = nullptr;
  int pressed_ = 0;
};
