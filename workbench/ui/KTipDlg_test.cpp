// The tip-of-the-day dialog under the offscreen platform, on tips files in the test's folder.
#include "workbench/ui/KTipDlg.h"

#include "platform/registry/Profile.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OffscreenQt.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

// Each test gets a fresh TestRegistry for the profile and a tips file of its own: a ";" comment
// line, then two tips.
class TipDialogTest : public nvtest::OffscreenTest {
 protected:
  void SetUp() override {
    registry_.emplace();
    path_ = (nvtest::TestFolder() / "tips.txt").string();
    // The first tip carries markup, so it shows whether the label displays the text as written.
    std::ofstream(path_) << "; notes\nFirst <b>tip</b>\nSecond tip\n";
  }
  void TearDown() override { registry_.reset(); }

  // Runs check on the next modal window once it is shown, then closes it with its default button.
  static void OnNextModal(std::function<void(QWidget&)> check) {
    // A zero-delay timer fires only once the modal's event loop runs, so activeModalWidget() is
    // the window just opened.
    QTimer::singleShot(0, [check] {
      QWidget* modal = QApplication::activeModalWidget();
      ASSERT_NE(modal, nullptr);
      check(*modal);
      // A message box is accepted; the dialog is closed through its "close" button, so that
      // accept() stores the check box as a real close would.
      if (auto* box = qobject_cast<QMessageBox*>(modal))
        box->accept();
      else if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->findChild<QPushButton*>("close")->click();
    });
  }

  std::string path_;
  std::optional<nvtest::TestRegistry> registry_;
};

TEST_F(TipDialogTest, ShowsTipsAndNext) {
  KTipDlg dialog(nullptr, path_);
  auto* text = dialog.findChild<QLabel*>("tipText");
  auto* next = dialog.findChild<QPushButton*>("next");
  ASSERT_TRUE(text && next);
  EXPECT_EQ(text->text(), "First <b>tip</b>");
  EXPECT_EQ(text->textFormat(), Qt::PlainText);
  EXPECT_TRUE(next->isEnabled());
  EXPECT_TRUE(dialog.findChild<QCheckBox*>("showAtStartup")->isChecked());
  dialog.show();
  nvtest::SaveArtifact(dialog, "tip_of_the_day.png");
  next->click();
  EXPECT_EQ(text->text(), "Second tip");

  // Close keeps the check box, inverted, in "StartUp".
  dialog.findChild<QCheckBox*>("showAtStartup")->setChecked(false);
  dialog.findChild<QPushButton*>("close")->click();
  EXPECT_EQ(GetProfileInt("Tip", "StartUp", 0), 1);
}

TEST_F(TipDialogTest, WithoutTipsNextIsDisabled) {
  KTipDlg missing(nullptr, (nvtest::TestFolder() / "none.txt").string());
  EXPECT_FALSE(missing.findChild<QPushButton*>("next")->isEnabled());
  EXPECT_EQ(missing.findChild<QLabel*>("tipText")->text(), "Tips not found");
  // A file with only a comment line and a blank line holds no tips.
  std::ofstream(path_) << ";\n\n";
  KTipDlg empty(nullptr, path_);
  EXPECT_FALSE(empty.findChild<QPushButton*>("next")->isEnabled());
}

TEST_F(TipDialogTest, CorruptedPlaceIsReportedAndTheDialogStillOpens) {
  { KTipDlg first(nullptr, path_); }
  WriteProfileInt("Tip", "FilePos", 1 << 20);
  KTipDlg dialog(nullptr, path_);
  QString message;
  bool dialogShown = false;
  OnNextModal([&](QWidget& box) {
    message = static_cast<QMessageBox&>(box).text();
    // Queued from inside the message box's check, this runs in the loop that exec() starts once
    // the box has closed.
    OnNextModal([&](QWidget& shown) { dialogShown = &shown == &dialog; });
  });
  dialog.exec();
  EXPECT_EQ(message, "Tips file corrupted");
  EXPECT_TRUE(dialogShown);
}

TEST_F(TipDialogTest, StartUpShowsTheDialogOnlyWhenAsked) {
  // StartUp 1 turns the start-up dialog off, as the close test shows.
  WriteProfileInt("Tip", "StartUp", 1);
  RunTipOfTheDay(nullptr, true);  // returns at once: no modal window to close
  WriteProfileInt("Tip", "StartUp", 0);
  std::filesystem::current_path(nvtest::TestFolder());  // "tips.txt" in the current folder
  QString shown;
  OnNextModal([&](QWidget& dialog) { shown = dialog.findChild<QLabel*>("tipText")->text(); });
  RunTipOfTheDay(nullptr, true);
  EXPECT_FALSE(shown.isEmpty());
  // The Help menu shows it whatever the setting.
  WriteProfileInt("Tip", "StartUp", 1);
  shown.clear();
  OnNextModal([&](QWidget& dialog) { shown = dialog.findChild<QLabel*>("tipText")->text(); });
  RunTipOfTheDay(nullptr, false);
  EXPECT_FALSE(shown.isEmpty());
}

TEST_F(TipDialogTest, OpensCentredOnTheMainWindow) {
  QWidget main;
  main.setGeometry(300, 200, 900, 700);
  main.show();
  QPoint centre;
  OnNextModal([&](QWidget& dialog) { centre = dialog.geometry().center(); });
  RunTipOfTheDay(&main, false);
  // Two pixels of slack allow for rounding when the sizes are odd.
  EXPECT_LE((centre - main.geometry().center()).manhattanLength(), 2);
}

}  // namespace
