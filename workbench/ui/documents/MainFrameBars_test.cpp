// The main window's toolbars and status bar, and a picture of the whole window with a model frame and
// the docked model tree.
#include "workbench/ui/documents/MainFrameBars.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ShellTestSeries.h"
#include "libs/kshell/VQtCommands.h"
#include "tests/support/ModelFileTest.h"
#include "tests/support/OffscreenQt.h"
#include "workbench/shell/KMainFrame.h"
#include "workbench/shell/KestrixCommands.h"
#include "workbench/ui/documents/test/DocumentsTestShell.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Members are built in order: the test shell, then the command set over its shell, then the
// KMainFrame over those commands. They are destroyed in reverse order, after TearDown has closed
// the shell.
class MainFrameBarsTest : public ModelFileTest {
 protected:
  static void SetUpTestSuite() { nvtest::StartOffscreenQt(); }
  static void TearDownTestSuite() { nvtest::StopOffscreenQt(); }
  void TearDown() override {
    shell_.shell.CloseShell();
    ModelFileTest::TearDown();
  }

  DocumentsTestShell shell_;
  VQtCommands commands_{shell_.shell};
  KMainFrame frame_{commands_};
};

TEST_F(MainFrameBarsTest, ToolbarsInTheirOrderDockableWithTipsAndPrompts) {
  // Every bar must allow all areas and be movable. Each of its actions needs an icon, a tool tip
  // and a status tip, and a failure prints the action's text.
  const QList<QToolBar*> bars = AddMainFrameBars(frame_, commands_);
  QStringList names;
  for (QToolBar* bar : bars) {
    names << bar->objectName();
    EXPECT_EQ(bar->allowedAreas(), Qt::AllToolBarAreas);
    EXPECT_TRUE(bar->isMovable());
    EXPECT_FALSE(bar->actions().isEmpty());
    for (QAction* action : bar->actions()) {
      EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
      EXPECT_FALSE(action->toolTip().isEmpty()) << action->text().toStdString();
      EXPECT_FALSE(action->statusTip().isEmpty()) << action->text().toStdString();
    }
  }
  // The object names give the order: seven top-row bars, then the Standard bar after the break.
  EXPECT_EQ(names.join(","), "ToolBar163,ToolBar159,ToolBar166,ToolBar164,ToolBar165,ToolBar167,ToolBar169,ToolBar128");
  EXPECT_EQ(commands_.Find(ID_MODEL_NEW_SERIES)->toolTip(), "New series");
  EXPECT_EQ(commands_.Find(ID_MODEL_NEW_SERIES)->statusTip(), "Add a new series to the model");

  // Send mail has no stand-in: it stays disabled.
  commands_.Update();
  ASSERT_NE(commands_.Find(ID_FILE_SEND_MAIL), nullptr);
  EXPECT_FALSE(commands_.Find(ID_FILE_SEND_MAIL)->isEnabled());
  EXPECT_TRUE(commands_.Find(ID_FILE_NEW)->isEnabled());

  // The message pane and the three lock-key indicators.
  EXPECT_GE(frame_.statusBar()->findChildren<QLabel*>().size(), 3);
}

TEST_F(MainFrameBarsTest, PictureOfTheMainWindowWithAModelFrameAndTheDockedTree) {
  AddMainFrameBars(frame_, commands_);
  // The shell is attached only after the bars exist, and InitShell runs once the window is sized
  // and shown.
  shell_.Attach(frame_, frame_.MdiArea());
  frame_.resize(1200, 800);
  frame_.show();
  ASSERT_TRUE(shell_.shell.InitShell());
  auto* top = new KShellModel();
  top->SetName("Two rates");
  ASSERT_TRUE(AddGeneratedSeries(*top, 2, 60));
  top->Calculate();
  // Opens the first input model's document and maximizes its sub-window. It then opens the tree
  // document, which the shell is expected to dock on the left.
  VIdDocument* model = shell_.shell.AddDocument(1, top->GetModel(0)->GetModel(0)->GetId());
  ASSERT_NE(model, nullptr);
  shell_.Windows().SubWindowOf(*model)->showMaximized();
  auto* tree = dynamic_cast<KShellDoc*>(shell_.shell.AddDocument(0, top->GetId()));
  ASSERT_NE(tree, nullptr);
  tree->View()->expandAll();
  EXPECT_EQ(shell_.Windows().DockStateOf(*tree), VQtShellWindows::DockLeft);
  // Pending events are processed so the window's layout settles before the window is saved as an
  // image.
  QApplication::processEvents();
  EXPECT_TRUE(nvtest::SaveArtifact(frame_, "kestrix_main_window.png"));
}

}  // namespace
