/*
 * Tests the main frame's menu sets per resource id, the File menu variants and some table-made
 * actions, the close query together with the title, and the window commands with the Window menu's
 * list.
 */
#include "workbench/shell/KMainFrame.h"
#include "libs/kshell/VIdDocShell.h"
#include "libs/kshell/VQtCommands.h"
#include "tests/support/OffscreenQt.h"
#include "workbench/shell/KestrixCommands.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Members are built in declaration order: commands needs shell, and frame needs commands, whose
// actions the frame's constructor makes.
class KMainFrameTest : public nvtest::OffscreenTest {
 protected:
  VIdDocShell shell;
  VQtCommands commands{shell};
  KMainFrame frame{commands};
};

TEST_F(KMainFrameTest, MenuSetsPerDocumentType) {
  auto titles = [&](int id) {
    QStringList list;
    for (QMenu* menu : frame.Menus(id)) list << menu->title().remove('&');
    return list.join(",");
  };
  EXPECT_EQ(titles(IDR_MAINFRAME), "File,View,Help");
  // The model windows hold the table tab: they have its Format menu too.
  EXPECT_EQ(titles(IDR_MODELTREE), "File,Edit,Format,Series,Model,View,Window,Help");
  EXPECT_EQ(titles(IDR_MODEL), titles(IDR_MODELTREE));
  for (int id : {IDR_TABLE, IDR_HISTORY, IDR_CHART, IDR_DESCRIPTION})
    EXPECT_EQ(titles(id), "File,Edit,Format,Series,Model,View,Window,Help") << id;
  EXPECT_TRUE(frame.Menus(999).isEmpty());

  // The model menus import with "Import..." and export in four forms; the series menus call the
  // same import "Financial..." and import and export CSV files.
  auto entries = [](QMenu* menu) {
    QStringList list;
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) list << action->text().remove('&');
    return list;
  };
  QMenu* modelFile = frame.FindMenu(IDR_MODEL, "File");
  EXPECT_TRUE(entries(modelFile).contains("Import..."));
  // The model File menu has one submenu, Export, made by addMenu with the File menu as parent, so
  // it is the first child found.
  QMenu* exportMenu = modelFile->findChildren<QMenu*>().value(0);
  ASSERT_TRUE(exportMenu);
  EXPECT_EQ(entries(exportMenu).join(","), "Text,CSV,HTML,Bitmap");
  QStringList seriesFile = entries(frame.FindMenu(IDR_CHART, "File"));
  EXPECT_TRUE(seriesFile.contains("Financial..."));
  EXPECT_FALSE(seriesFile.contains("Import..."));
  // These actions already exist because the frame's constructor built every menu through
  // KestrixAction.
  EXPECT_EQ(commands.Find(ID_VIEW_CHART)->text(), "&Chart");
  EXPECT_TRUE(commands.Find(ID_VIEW_MODEL_TREE)->isCheckable());
  // Shift+Ins comes from the entry's extra keys and is added after the Paste standard key.
  EXPECT_TRUE(commands.Find(ID_EDIT_PASTE)->shortcuts().contains(QKeySequence(Qt::SHIFT | Qt::Key_Insert)));
  EXPECT_EQ(commands.Find(ID_FILE_PRINT)->shortcut(), QKeySequence(QKeySequence::Print));
}

TEST_F(KMainFrameTest, ClosesOnlyWhenTheQueryAgrees) {
  frame.show();
  bool agree = false;
  int asked = 0;
  frame.SetCloseQuery([&] {
    ++asked;
    return agree;
  });
  // The first close is refused: the query answers false, the event is ignored and the window stays
  // visible.
  EXPECT_FALSE(frame.close());
  EXPECT_TRUE(frame.isVisible());
  agree = true;
  EXPECT_TRUE(frame.close());
  EXPECT_EQ(asked, 2);
  frame.SetTitle("Kestrix - Model");
  EXPECT_EQ(frame.windowTitle(), "Kestrix - Model");
}

TEST_F(KMainFrameTest, WindowCommandsNeedChildren) {
  VCmdUI ui;
  // This returns true because a handler exists; with no sub-window open, the handler leaves the
  // command disabled.
  EXPECT_TRUE(frame.OnUpdateCmdUI(ID_WINDOW_CASCADE, ui));
  EXPECT_FALSE(ui.enabled);
  frame.MdiArea().addSubWindow(new QWidget)->setWindowTitle("Chart");
  frame.MdiArea().subWindowList().front()->show();
  // The Window menu lists the open windows.
  QMenu* window = frame.FindMenu(IDR_MODEL, "Window");
  // Emitting aboutToShow twice stands in for opening the menu twice; each run of ListWindows
  // replaces the entries of the run before.
  emit window->aboutToShow();
  emit window->aboutToShow();
  EXPECT_EQ(window->actions().last()->text(), "&1 Chart");
  int listed = 0;
  for (QAction* action : window->actions()) listed += action->text() == "&1 Chart";
  EXPECT_EQ(listed, 1);  // opening the menu again lists each window once
  frame.OnUpdateCmdUI(ID_WINDOW_TILE_HORZ, ui);
  EXPECT_TRUE(ui.enabled);
  EXPECT_TRUE(frame.OnCmdMsg(ID_WINDOW_CASCADE));
}

}  // namespace
