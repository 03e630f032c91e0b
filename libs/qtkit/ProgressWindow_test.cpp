/*
 * Tests CProgressWindow under the offscreen Qt platform, with a test registry so that the
 * remembered position lives in the profile's "Settings" section. Each test drives a window the way
 * a long loop would, through SetRange, SetPos, SetText and PumpMessages. It then checks the title,
 * the message label, the cancel state and whether the main window is enabled. Keys are posted
 * rather than sent, so they reach the window only when PumpMessages processes pending events.
 */
#include "libs/qtkit/ProgressWindow.h"

#include "platform/registry/Profile.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OffscreenQt.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>

#include <string>

namespace {

// SetUp writes -1 for both coordinates, so each test starts from a centred window whatever an
// earlier test saved.
class ProgressWindowTest : public nvtest::OffscreenTest {
 protected:
  void SetUp() override {
    // The key and profile name are set before the writes, so the -1 values land in the profile
    // these tests read back.
    SetRegistryKey("Norvale\\Tessel Server\\Version 1.0");
    SetProfileName("ProgressTest");
    WriteProfileInt("Settings", "X", -1);
    WriteProfileInt("Settings", "Y", -1);
  }
  nvtest::TestRegistry registry_;
};

// The key event is only queued (the queue owns it); nothing reacts until PumpMessages processes
// pending events.
void PressEscape(QWidget* target) {
  QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
}

}  // namespace

// SetPos returns the previous position: 0, then 0, then 1. The title gains "[n%]" only after the
// percent moves off its starting 0.
TEST_F(ProgressWindowTest, TitleShowsThePercentOnceItChanges) {
  CProgressWindow window;
  ASSERT_TRUE(window.Create(nullptr, nullptr, false, true));
  EXPECT_EQ(window.windowTitle(), "Progress");
  window.SetRange(0, 100, 1);
  EXPECT_EQ(window.SetPos(0), 0);
  EXPECT_EQ(window.windowTitle(), "Progress");
  EXPECT_EQ(window.SetPos(1), 0);
  EXPECT_EQ(window.windowTitle(), "Progress [1%]");
  EXPECT_EQ(window.SetPos(50), 1);
  EXPECT_EQ(window.windowTitle(), "Progress [50%]");

  // With lower equal to upper there is nothing to divide by; the percent is 0, and since it
  // changed from 50 the title shows it.
  window.SetRange(10, 10, 1);  // an empty range shows 0 percent
  window.SetPos(10);
  EXPECT_EQ(window.Percent(), 0);
  EXPECT_EQ(window.windowTitle(), "Progress [0%]");
}

// Before Create every call is a no-op: SetPos reports 0 instead of 40, nothing shows, and even an
// allowed Escape cancels nothing.
TEST_F(ProgressWindowTest, OperationsWithoutAWindowDoNothing) {
  CProgressWindow window;
  EXPECT_EQ(window.SetPos(40), 0);
  window.SetText("%s", "ignored");
  window.PumpMessages(true);
  EXPECT_FALSE(window.isVisible());
  EXPECT_FALSE(window.IsCancelled());
}

// The argument holds '%' and '&'; the expected text proves the result is not formatted a second
// time and the '&' is kept.
TEST_F(ProgressWindowTest, TextIsFormattedOnceAndShownAsItStands) {
  CProgressWindow window;
  ASSERT_TRUE(window.Create(nullptr, "Copy", true, true));
  window.SetText("Updating table \"%s\"", "100% &Co");
  // The label is found by its object name "message", which other tests here also rely on.
  auto* message = window.findChild<QLabel*>("message");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->text(), "Updating table \"100% &Co\"");
}

// A window made with Create is not modal, so cancelling hides it but leaves it created. The first
// Escape is ignored because PumpMessages gets false.
TEST_F(ProgressWindowTest, EscapeCancelsOnlyWhenAllowed) {
  CProgressWindow window;
  ASSERT_TRUE(window.Create(nullptr, "Work", true, true));
  PressEscape(&window);
  window.PumpMessages(false);
  EXPECT_FALSE(window.IsCancelled());

  PressEscape(&window);
  window.PumpMessages(true);
  EXPECT_TRUE(window.IsCancelled());
  EXPECT_FALSE(window.isVisible());
}

// The main window must be shown so that BeginModal finds it as the owner and disables it.
TEST_F(ProgressWindowTest, CancelOfAModalWindowReenablesTheMainWindow) {
  QMainWindow main;
  main.show();
  {
    CProgressWindow window;
    ASSERT_TRUE(window.BeginModal("Work", true, true));
    EXPECT_TRUE(window.IsModal());
    EXPECT_FALSE(main.isEnabled());
    auto* cancel = window.findChild<QPushButton*>("cancel");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), " Cancel ");
    // The click cancels; because the window is modal, the cancel destroys it and re-enables the
    // main window.
    cancel->click();
    window.PumpMessages(true);
    EXPECT_TRUE(window.IsCancelled());
    EXPECT_FALSE(window.IsCreated());
    EXPECT_TRUE(main.isEnabled());
    // After destruction SetPos changes nothing and returns 0.
    EXPECT_EQ(window.SetPos(30), 0);  // destroyed: nothing moves
  }
  EXPECT_TRUE(main.isEnabled());
}

// With a notice set, both the button and Escape only mark the window cancelled: it stays up, its
// button is disabled and the notice replaces the message, until DestroyWindow ends it.
TEST_F(ProgressWindowTest, WorkThatCannotStopKeepsItsWindowAndSaysSo) {
  QMainWindow main;
  main.show();
  CProgressWindow window;
  ASSERT_TRUE(window.BeginModal("Work", true, true));
  window.SetCancelNotice("It goes on.");
  auto* cancel = window.findChild<QPushButton*>("cancel");
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  PressEscape(&window);
  window.PumpMessages(true);
  EXPECT_TRUE(window.IsCancelled());
  EXPECT_TRUE(window.IsCreated());
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(cancel->isEnabled());
  EXPECT_EQ(window.findChild<QLabel*>("message")->text(), "It goes on.");
  EXPECT_FALSE(main.isEnabled());  // still modal until the owner ends it
  window.DestroyWindow();
  EXPECT_TRUE(main.isEnabled());
}

// DestroyWindow saves (40, 60), and the next window opens there. An X beyond the primary screen's
// width is ignored, and the window is centred on that screen instead.
TEST_F(ProgressWindowTest, PositionIsRememberedAndOffScreenCentres) {
  {
    CProgressWindow window;
    ASSERT_TRUE(window.Create(nullptr, "Work", false, true));
    window.move(40, 60);
    window.DestroyWindow();
  }
  EXPECT_EQ(GetProfileInt("Settings", "X", -1), 40);
  EXPECT_EQ(GetProfileInt("Settings", "Y", -1), 60);
  {
    CProgressWindow window;
    ASSERT_TRUE(window.Create(nullptr, "Work", false, true));
    EXPECT_EQ(window.pos(), QPoint(40, 60));
  }
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Y keeps the saved 60, so only X points off the screen here.
  WriteProfileInt("Settings", "X", screen.width() + 500);  // a display that is gone
  {
    CProgressWindow window;
    ASSERT_TRUE(window.Create(nullptr, "Work", false, true));
    EXPECT_NE(window.pos().x(), screen.width() + 500);
    EXPECT_TRUE(screen.contains(window.geometry().center()));
  }
}
