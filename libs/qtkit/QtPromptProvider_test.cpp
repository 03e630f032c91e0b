// The Qt dialogs answer the drivers' prompts through the data manager, under the offscreen platform.
#include "libs/qtkit/QtPromptProvider.h"

#include "libs/dialog/NvDialog.h"
#include "libs/dtmgr/NvDtMgr.h"
#include "libs/dtmgr/NvPrompts.h"
#include "tests/support/OffscreenQt.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// Each test registers the Qt dialogs with the data manager through prompts_ and answers the dialog
// a prompt opens from a queued timer.
class QtPrompts : public nvtest::OffscreenTest {
 protected:
  // Runs answer on the modal dialog as soon as it shows.
  static void WhenShown(std::function<void(QDialog*)> answer) {
    // A zero timer fires only once an event loop runs, here the modal dialog's exec; until a
    // QDialog is the active modal widget it re-arms itself.
    QTimer::singleShot(0, [answer] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog) {
        // Re-arming goes through the timer queue, not the stack, so waiting does not deepen
        // recursion.
        WhenShown(answer);  // not shown yet: look again
        return;
      }
      answer(dialog);
    });
  }

  // Built per test with NvSetPromptProvider, it registers the dialogs on construction and clears
  // them on destruction.
  QtPromptProvider prompts_{NvSetPromptProvider};
};

// Finds the form's row label for the field with that object name; returns an empty string when the
// field has no label.
QString LabelFor(QDialog* dialog, const char* field) {
  auto* layout = dialog->findChild<QFormLayout*>();
  auto* label = qobject_cast<QLabel*>(layout->labelForField(dialog->findChild<QLineEdit*>(field)));
  return label ? label->text() : QString();
}

// "scott" in the user buffer must appear as the initial field text. The typed "Zoë" must come back
// as UTF-8 bytes.
TEST_F(QtPrompts, OneDialogAsksForUserAndPassword) {
  char user[NV_LOGIN_TEXT_SIZE] = "scott", password[NV_LOGIN_TEXT_SIZE] = "";
  QString caption, prompt, userLabel, passwordLabel, initialUser;
  QLineEdit::EchoMode echo = QLineEdit::Normal;
  WhenShown([&](QDialog* dialog) {
    caption = dialog->windowTitle();
    // The prompt is the first direct QLabel child, since it is created before the form's row
    // labels are reparented to the dialog.
    prompt = dialog->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly)->text();
    userLabel = LabelFor(dialog, "user");
    passwordLabel = LabelFor(dialog, "password");
    auto* userField = dialog->findChild<QLineEdit*>("user");
    auto* passwordField = dialog->findChild<QLineEdit*>("password");
    initialUser = userField->text();
    echo = passwordField->echoMode();
    userField->setText(QString::fromUtf8("Zoë"));
    passwordField->setText("tiger");
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  });
  ASSERT_NE(GetPasswordDlg(nullptr, "Oracle Login", "Please log in", "User ID", "Password", user, password), 0);
  EXPECT_STREQ(user, "Zoë");
  EXPECT_STREQ(password, "tiger");
  EXPECT_EQ(caption, "Oracle Login");
  EXPECT_EQ(prompt, "Please log in");
  EXPECT_EQ(userLabel, "User ID");
  EXPECT_EQ(passwordLabel, "Password");
  EXPECT_EQ(initialUser, "scott");
  EXPECT_EQ(echo, QLineEdit::Password);
}

// Text typed before a reject must not reach the buffers, because answers are copied only on
// accept.
TEST_F(QtPrompts, CancelLeavesBothBuffers) {
  char user[NV_LOGIN_TEXT_SIZE] = "scott", password[NV_LOGIN_TEXT_SIZE] = "old";
  WhenShown([](QDialog* dialog) {
    dialog->findChild<QLineEdit*>("password")->setText("typed");
    dialog->reject();
  });
  EXPECT_EQ(GetPasswordDlg(nullptr, "Login", "", "User ID", "Password", user, password), 0);
  EXPECT_STREQ(user, "scott");
  EXPECT_STREQ(password, "old");
}

// The items are one letter wide, so only the title-width rule can make the dialog this wide. The
// provider reserves 1.25 × title width + 160 for the list, which exceeds this test's 1.2 × width +
// 140 bound.
TEST_F(QtPrompts, TheListDialogIsWideEnoughForItsTitle) {
  const char* names[] = {"A", "B"};
  char choice[16] = "B";
  int width = 0, titleWidth = 0;
  WhenShown([&](QDialog* dialog) {
    width = dialog->width();
    QFont titleBar = dialog->font();  // window managers draw titles bold and larger
    titleBar.setBold(true);
    titleBar.setPointSizeF(titleBar.pointSizeF() * 1.2);
    titleWidth = QFontMetrics(titleBar).horizontalAdvance(dialog->windowTitle());
    EXPECT_EQ(dialog->windowTitle(), "Select Database");
    dialog->accept();
  });
  const NvPromptProvider dialogs = QtPromptDialogs();
  // chooseName is called straight from QtPromptDialogs, bypassing the data manager; its context is
  // null. The preset "B" is selected and returned on accept.
  ASSERT_NE(dialogs.chooseName(dialogs.context, nullptr, "Select Database", names, 2, choice, sizeof choice), 0);
  EXPECT_STREQ(choice, "B");
  EXPECT_GE(width, titleWidth + 140);  // and the title bar's icon and three buttons
}

// A 5-byte buffer takes 4 bytes; "abcé" is 5 bytes, and a cut at 4 would split é, so Answer backs
// off to 3 and stores "abc".
TEST_F(QtPrompts, TextAnswersAreCutOnACharacterBoundary) {
  char text[5] = "";
  WhenShown([](QDialog* dialog) {
    dialog->findChild<QLineEdit*>()->setText(QString::fromUtf8("abcé"));  // é is two bytes
    dialog->accept();
  });
  ASSERT_NE(GetStringDlg(nullptr, "Insert table", "Name", text, sizeof text), 0);
  EXPECT_STREQ(text, "abc");
}

// Each form must open the matching file mode. A reject leaves the path buffer as it was. The
// filter "Databases (*.mdf)|*.mdf||" becomes "Databases (*.mdf)"; the folder form sets no name
// filter, so its filter is not checked.
TEST_F(QtPrompts, EachPathFormAsksForItsKindOfPath) {
  const std::pair<int, QFileDialog::FileMode> forms[] = {{NV_PATH_EXISTING_FILE, QFileDialog::ExistingFile},
                                                         {NV_PATH_FOLDER, QFileDialog::Directory},
                                                         {NV_PATH_NEW_FILE, QFileDialog::AnyFile}};
  for (const auto& [form, mode] : forms) {
    QFileDialog::FileMode shown{};
    QString filter;
    WhenShown([&](QDialog* dialog) {
      auto* files = qobject_cast<QFileDialog*>(dialog);
      ASSERT_NE(files, nullptr);
      shown = files->fileMode();
      filter = files->selectedNameFilter();
      dialog->reject();
    });
    // The path buffer is both the starting location and the answer buffer.
    char path[260] = "/tmp/kept";
    EXPECT_EQ(NvPromptOpenPath(nullptr, "Open", "Databases (*.mdf)|*.mdf||", form, path, sizeof path), 0);
    EXPECT_EQ(shown, mode) << "form " << form;
    EXPECT_STREQ(path, "/tmp/kept") << "cancelled";
    if (form != NV_PATH_FOLDER) {
      EXPECT_EQ(filter, "Databases (*.mdf)");
    }
  }
}

}  // namespace
