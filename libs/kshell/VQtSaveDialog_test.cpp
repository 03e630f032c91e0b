// Save As through Qt's own file dialog: the name typed, Enter, and the question before replacing.
#include "libs/kshell/VQtShellPrompts.h"
#include "tests/support/OffscreenQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class QtSaveDialogTest : public nvtest::OffscreenTest {
 protected:
  // Runs Save As as the shell does for a new model ("Model", extension ".kmf"): the user keeps the
  // proposed name, presses Enter and gives answer to a question to replace a file; a dialog left
  // open after that is cancelled. question: the text of the question, empty when none came.
  std::optional<std::string> SaveAs(QMessageBox::StandardButton answer, QString& question) {
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->setDirectory(folder.path());
      QTimer::singleShot(0, dialog, [&, dialog] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          question = box->text();
          box->button(answer)->click();
        }
        QTimer::singleShot(0, dialog, &QDialog::reject);
      });
      QTest::keyClick(dialog->findChild<QLineEdit*>("fileNameEdit"), Qt::Key_Return);
    });
    return VQtShellPrompts(nullptr, "Kestrix").AskSavePath("Model", "Kestrix Model Files", ".kmf");
  }

  QTemporaryDir folder;
};

TEST_F(QtSaveDialogTest, AsksBeforeReplacingTheFileTheExtensionNames) {
  const QString existing = QDir(folder.path()).filePath("Model.kmf");
  QFile file(existing);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  QString question;
  EXPECT_FALSE(SaveAs(QMessageBox::No, question));
  EXPECT_TRUE(question.contains("Model.kmf")) << question.toStdString();

  question.clear();
  EXPECT_EQ(SaveAs(QMessageBox::Yes, question), existing.toStdString());
  EXPECT_FALSE(question.isEmpty());

  ASSERT_TRUE(QFile::remove(existing));
  question.clear();
  EXPECT_EQ(SaveAs(QMessageBox::Yes, question), existing.toStdString());  // nothing to replace: no question
  EXPECT_TRUE(question.isEmpty());
}

}  // namespace
