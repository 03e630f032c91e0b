/*
 * Builds the login dialog: a wrapped prompt above a form with user and password fields, then Ok
 * and Cancel buttons wired to accept and reject. Callers fill the fields with SetAnswers, run
 * exec, and read User and Password only after an accept. The fields carry the object names "user"
 * and "password", so tests can find them.
 */
#include "libs/qtkit/QtLoginDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// Both fields are created in the initialiser list as children of the dialog, so the dialog deletes
// them.
QtLoginDialog::QtLoginDialog(QWidget* owner, const QString& caption, const QString& prompt, const QString& userLabel,
                             const QString& passwordLabel)
    : QDialog(owner), user_(new QLineEdit(this)), password_(new QLineEdit(this)) {
  setWindowTitle(caption);
  user_->setObjectName("user");
  password_->setObjectName("password");
  password_->setEchoMode(QLineEdit::Password);

  // The prompt is the first child label to be created; the form's row labels come from userLabel
  // and passwordLabel.
  auto* message = new QLabel(prompt, this);
  message->setWordWrap(true);
  auto* fields = new QFormLayout;
  fields->addRow(userLabel, user_);
  fields->addRow(passwordLabel, password_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // Passing this installs the layout on the dialog; the form layout added into it is reparented
  // with its labels.
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(message);
  layout->addLayout(fields);
  layout->addWidget(buttons);
}

// Both fields are filled as given. An empty user puts focus on the user field; "scott" puts it on
// the password.
void QtLoginDialog::SetAnswers(const QString& user, const QString& password) {
  user_->setText(user);
  password_->setText(password);
  // A known user name leaves only the password to type.
  (user.isEmpty() ? user_ : password_)->setFocus();
}

// These read the live field text, so after a Cancel they may hold typed input; callers check exec
// first.
QString QtLoginDialog::User() const { return user_->text(); }

QString QtLoginDialog::Password() const { return password_->text(); }
