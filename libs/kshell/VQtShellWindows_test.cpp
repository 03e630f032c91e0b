/*
 * Drives VQtShellWindows through a FakeShell on an offscreen main window whose central widget is
 * the MDI area. There are six templates of types 0 to 5, each with a one-menu set and only type 0
 * dockable, plus a "None" default menu. The tests check that frames and menus follow documents,
 * that a user close reaches the shell, and that frames dock at every side and back. They also
 * cover command actions with the idle hook and picking the active view in a frame of tabs.
 */
#include "libs/kshell/VQtShellWindows.h"
#include "libs/kshell/VQtCommands.h"
#include "libs/kshell/VQtFrames.h"
#include "libs/kshell/VQtIdleHook.h"
#include "libs/kshell/test/ShellTestFakes.h"
#include "tests/support/OffscreenQt.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

struct LabelView : QLabel, VView {
  // Registers itself as a view of the document when constructed, so the document's Views list
  // includes it.
  explicit LabelView(VIdDocument& document) : QLabel("view") { document.AddView(this); }
};

class QtShellWindowsTest : public nvtest::OffscreenTest {
 protected:
  void SetUp() override {
    mainWindow.setCentralWidget(mdiArea);
    windows = std::make_unique<VQtShellWindows>(shell, mainWindow, *mdiArea);
    // The shell gets the window layer and its prompts before InitShell runs in SetUp.
    shell.SetScreen(windows.get(), &shell.prompts);
    for (int type = 0; type <= 5; ++type) {
      menus.push_back(new QMenu(QString("Menu %1").arg(type), &mainWindow));
      // The brace order is createClient, dockable, menus; type == 0 makes only the type 0 template
      // dockable.
      windows->SetTemplateWindows(type, {[](VIdDocument& d) { return new LabelView(d); }, type == 0, {menus.back()}});
    }
    noDocumentMenu = new QMenu("None", &mainWindow);
    windows->SetDefaultMenus({noDocumentMenu});
    mainWindow.resize(800, 600);
    mainWindow.show();
    ASSERT_TRUE(shell.InitShell());
  }
  void TearDown() override { shell.CloseShell(); }

  QString MenuTitle() {
    auto actions = mainWindow.menuBar()->actions();
    // Empty unless exactly one menu is on the bar, so a menu left over from an earlier set fails
    // the comparison.
    return actions.size() == 1 ? actions[0]->text() : QString();
  }

  FakeShell shell;
  QMainWindow mainWindow;
  QMdiArea* mdiArea = new QMdiArea;
  std::unique_ptr<VQtShellWindows> windows;
  std::vector<QMenu*> menus;
  QMenu* noDocumentMenu = nullptr;
};

TEST_F(QtShellWindowsTest, FramesFollowDocumentsAndMenusFollowTheActiveOne) {
  EXPECT_EQ(MenuTitle(), "None");
  VIdDocument* model = shell.AddDocument(1, 42);
  ASSERT_TRUE(model);
  QMdiSubWindow* frame = windows->SubWindowOf(*model);
  ASSERT_TRUE(frame);
  EXPECT_EQ(mdiArea->subWindowList().size(), 1);
  EXPECT_EQ(MenuTitle(), "Menu 1");
  // A frame of a template that cannot dock reports NotDocked.
  EXPECT_EQ(windows->DockStateOf(*model), VQtShellWindows::NotDocked);

  VIdDocument* table = shell.AddDocument(2, 42);
  EXPECT_EQ(shell.ActiveDocument(), table);
  EXPECT_EQ(MenuTitle(), "Menu 2");
  shell.ShowDocument(1, 42);
  EXPECT_EQ(shell.ActiveDocument(), model);
  EXPECT_EQ(MenuTitle(), "Menu 1");

  EXPECT_EQ(frame->windowTitle(), "Series");
  model->SetTitle("Structure");
  // The new title reaches the frame through the title observer that OpenFrame installed.
  EXPECT_EQ(frame->windowTitle(), "Structure");
  windows->MaximizeFrame(*model);
  EXPECT_TRUE(frame->isMaximized());
  EXPECT_TRUE(shell.RemoveDocument(1, 42));
  // Only the table's sub-window remains, and CloseFrame's fallback to the current sub-window makes
  // the table active.
  EXPECT_EQ(mdiArea->subWindowList().size(), 1);
  EXPECT_EQ(shell.ActiveDocument(), table);
  shell.RemoveDocument(2, 42);
  EXPECT_EQ(MenuTitle(), "None");
}

TEST_F(QtShellWindowsTest, UserClosingAFrameClosesItsDocument) {
  VIdDocument* model = shell.AddDocument(1, 5);
  QPointer<QMdiSubWindow> frame = windows->SubWindowOf(*model);
  // The close runs VMdiChildFrame::closeEvent, which tells the shell. The widget itself is deleted
  // later, so deferred deletes are flushed before the QPointer is checked.
  ASSERT_TRUE(frame->close());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(shell.FindDocument(1, 5), nullptr);
  EXPECT_TRUE(frame.isNull());
  EXPECT_EQ(shell.ActiveDocument(), nullptr);
}

TEST_F(QtShellWindowsTest, TreeDocksAtEverySideOrBecomesAnMdiChild) {
  VIdDocument* tree = shell.AddDocument(0, 1);
  ASSERT_TRUE(tree);
  EXPECT_EQ(windows->DockStateOf(*tree), VQtShellWindows::DockLeft);
  EXPECT_TRUE(qobject_cast<QDockWidget*>(windows->FrameOf(*tree)));
  EXPECT_EQ(shell.ActiveDocument(), tree);  // the docked tree can be the active document
  tree->SetTitle("Structure of model");
  EXPECT_EQ(windows->FrameOf(*tree)->windowTitle(), "Structure of model");
  EXPECT_EQ(MenuTitle(), "Menu 0");
  // The fake document's own view comes first, the frame's view after it.
  QPointer<QWidget> view = dynamic_cast<QWidget*>(tree->Views().back());
  ASSERT_TRUE(view);
  // Visits every side and enters and leaves the MDI area twice: top, right, MDI, bottom, MDI, then
  // back to the left.
  for (int state : {2, 1, 4, 3, 4, 0}) {
    windows->SetDockState(*tree, state);
    EXPECT_EQ(windows->DockStateOf(*tree), state);
    EXPECT_EQ(windows->SubWindowOf(*tree) != nullptr, state == 4);
    ASSERT_FALSE(view.isNull()) << state;  // the same view moves between frames
    // A view count that stays at 2 shows that no new client was made on any move.
    EXPECT_EQ(tree->Views().size(), 2u);
  }
  for (int bad : {-1, 5}) {
    windows->SetDockState(*tree, bad);
    // Out-of-range states leave the tree docked at the left.
    EXPECT_EQ(windows->DockStateOf(*tree), 0);
  }
  VIdDocument* model = shell.AddDocument(1, 1);
  windows->SetDockState(*model, 0);  // only a dockable template docks
  // The model's template is not dockable, so the request is ignored.
  EXPECT_EQ(windows->DockStateOf(*model), VQtShellWindows::NotDocked);
  EXPECT_TRUE(shell.RemoveDocument(0, 1));
  // Removing the document deletes its frame, and the view with it.
  EXPECT_TRUE(view.isNull());
}

TEST_F(QtShellWindowsTest, ActionsRouteThroughTheShellAndFollowItsRules) {
  VQtCommands commands(shell);
  int ran = 0;
  bool allowed = false;
  // Registers command 700 with a handler that counts runs and an update rule that reads allowed
  // for both enabled and checked.
  shell.OnCommand(
      700, [&] { ++ran; },
      [&](VCmdUI& ui) {
        ui.enabled = allowed;
        ui.checked = allowed;
      });
  QAction* action = commands.Action(700, "&Thing", {QKeySequence("Ctrl+T")}, true);
  // A second request for the same id returns the first action unchanged.
  EXPECT_EQ(commands.Action(700), action);
  commands.Update();
  EXPECT_FALSE(action->isEnabled());
  allowed = true;
  VQtIdleHook idle([&](long count) {
    commands.Update();
    return false;
  });
  // One idle pass calls the callback with count 0, and its false return ends the pass after a
  // single Update.
  idle.RunIdle();
  EXPECT_TRUE(action->isEnabled());
  EXPECT_TRUE(action->isChecked());
  // Triggering reaches the shell through a queued connection, so ran stays 0 until events are
  // processed.
  action->trigger();
  QApplication::processEvents();
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(commands.Find(701), nullptr);
}

TEST_F(QtShellWindowsTest, CommandsGoToTheViewOnShowWhenNoViewHasTheFocus) {
  // A frame of tabs, one view each; the focus stays on the tab bar, as after a click on a tab.
  QTabWidget* tabs = nullptr;
  std::vector<LabelView*> views;
  // Replaces template 1 with a tab widget holding three views of the same document.
  windows->SetTemplateWindows(1, {[&](VIdDocument& d) {
                                    tabs = new QTabWidget;
                                    for (const char* label : {"one", "two", "three"}) {
                                      views.push_back(new LabelView(d));
                                      tabs->addTab(views.back(), label);
                                    }
                                    return tabs;
                                  },
                                  false,
                                  {menus[1]}});
  ASSERT_TRUE(shell.AddDocument(1, 5));
  ASSERT_TRUE(tabs);
  // Focus is only given to widgets of the active window, so the main window is activated first.
  QApplication::setActiveWindow(&mainWindow);
  for (int tab : {2, 1, 0}) {
    tabs->setCurrentIndex(tab);
    // With the tab bar focused and no view holding the focus, ActiveView falls back to the first
    // visible view, which is the current tab's.
    tabs->tabBar()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(windows->ActiveView(), views[tab]) << tab;
  }
}

TEST_F(QtShellWindowsTest, IdleHookRunsWhenTheQueueEmpties) {
  std::vector<long> counts;
  VQtIdleHook idle([&](long count) {
    counts.push_back(count);
    return count < 2;
  });
  QTimer::singleShot(0, [] {});
  // The zero timer gives the loop an event to wait for, and its aboutToBlock runs the idle pass.
  // The callback returns true for counts 0 and 1 and false at 2, so each pass records 0, 1 and 2;
  // the loop may block more than once, hence the at-least check.
  QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  ASSERT_GE(counts.size(), 3u);
  EXPECT_EQ((std::vector<long>(counts.begin(), counts.begin() + 3)), (std::vector<long>{0, 1, 2}));
}

}  // namespace
