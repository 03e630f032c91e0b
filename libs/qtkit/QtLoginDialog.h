#pragma once

#include <QDialog>

class QLineEdit;

// One modal dialog asking for a user name and a password (not echoed) under a prompt.
class QtLoginDialog : public QDialog {
 public:
  QtLoginDialog(QWidget* owner, const QString& caption, const QString& prompt, const QString& userLabel,
                const QString& passwordLabel);

  void SetAnswers(const QString& user, const QString& password);
  QString User() const;
  QString Password() const;

 private:
  QLineEdit* user_;
  QLineEdit* password_;
};
