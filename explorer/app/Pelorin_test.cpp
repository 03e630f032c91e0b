// The explorer's main window on the test drivers, driven by mouse clicks under the offscreen
// platform. Leaves a screenshot of the main window in the build tree for a person to look at.

#include "explorer/app/PelorinApplication.h"
#include "explorer/app/test/ExplorerWindowTest.h"
#include "explorer/ui/CommandIds.h"
#include "explorer/ui/ContainerView.h"
#include "explorer/ui/DatabasesView.h"
#include "explorer/ui/MainFrame.h"
#include "explorer/ui/ServersBar.h"
#include "explorer/ui/TabView.h"
#include "explorer/ui/TablesView.h"

#include "libs/dtmgr/NvDtMgr.h"
#include "platform/registry/Profile.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>

namespace {

// Helpers that act as a user would: each click goes to the centre of an item's rectangle in the
// viewport, so the widget's own mouse handling does the selecting.
class PelorinWindowTest : public ExplorerWindowTest {
 protected:
  static void ClickServer(CMainFrame& frame, const QString& name) {
    QListWidget* list = frame.ServersBar()->List();
    const auto items = list->findItems(name, Qt::MatchExactly);
    // Exactly one match is required, so a missing or duplicated name fails here instead of
    // clicking somewhere else.
    ASSERT_EQ(items.size(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items[0]).center());
  }
  static void ClickDatabase(CMainFrame& frame, const QString& name) {
    CDatabasesTree* tree = frame.Container()->Databases()->Tree();
    const auto items = tree->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(items[0]).center());
  }
  static void ClickTable(CMainFrame& frame, int row) {
    CTablesView* tables = frame.Container()->Tables();
    // Column 0 of the row is clicked. Any cell of the row would select the same table.
    const QRect cell = tables->visualRect(tables->model()->index(row, 0));
    QTest::mouseClick(tables->viewport(), Qt::LeftButton, {}, cell.center());
  }
  static QStringList TreeItems(CMainFrame& frame) {
    QStringList names;
    CDatabasesTree* tree = frame.Container()->Databases()->Tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) names << tree->topLevelItem(i)->text(0);
    return names;
  }
  static QString Cell(CMainFrame& frame, int row, int column) {
    QAbstractItemModel* model = frame.Container()->Tables()->model();
    // Reads the model's display text directly, not what is painted.
    return model->data(model->index(row, column)).toString();
  }
};

}  // namespace

TEST_F(PelorinWindowTest, ClickServerDatabaseAndTable) {
  PelorinApplication pelorin(nvtest::kTestDriverFolder);
  ASSERT_TRUE(pelorin.InitInstance(0));
  CMainFrame& frame = *pelorin.MainFrame();
  frame.resize(1100, 700);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  // Waits until the window is exposed and has taken the requested size, so the screenshot below is
  // 1100 by 700.
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame.size() == QSize(1100, 700); }));

  QListWidget* servers = frame.ServersBar()->List();
  // The first server is selected at start. That is why the caption, which reads server, database
  // and table count, names TestDrv and its Seeded database.
  ASSERT_EQ(servers->count(), 2);
  EXPECT_EQ(servers->item(0)->text(), "TestDrv");
  EXPECT_EQ(servers->item(1)->text(), "TestDrvRO");
  EXPECT_EQ(frame.Container()->Caption(), "TestDrv - Seeded - 2 tables");

  // Archive is created after start-up, so the tree lists it only once TestDrv is clicked again
  // below.
  ASSERT_NE(CreateDatabase("TestDrv", "Archive"), 0);  // lives as long as the process
  ASSERT_NE(CreateTable("TestDrv", "Archive", "Bonds"), 0);
  ASSERT_NE(CreateTable("TestDrv", "Archive", "Stocks"), 0);
  SetCommentText("TestDrv", "Archive", "Stocks", "Symbol", "STK", 0);

  ClickServer(frame, "TestDrvRO");
  // The read-only driver shows only its Seeded database.
  EXPECT_EQ(TreeItems(frame), QStringList{"Seeded"});
  EXPECT_EQ(QString(pelorin.App().GetSelectedServer()), "TestDrvRO");
  EXPECT_EQ(servers->currentItem()->text(), "TestDrvRO");
  QCoreApplication::processEvents();                          // command states follow once the click is handled
  EXPECT_FALSE(frame.Command(ID_INSERT_TABLE)->isEnabled());  // a read-only driver
  EXPECT_FALSE(frame.Command(ID_DATABASE_NEW)->isEnabled());

  ClickServer(frame, "TestDrv");
  // Clicking TestDrv again rereads its databases, and Archive now appears before Seeded.
  EXPECT_EQ(TreeItems(frame), (QStringList{"Archive", "Seeded"}));
  ClickDatabase(frame, "Archive");
  EXPECT_EQ(QString(pelorin.App().GetSelectedDatabase()), "Archive");
  ASSERT_EQ(frame.Container()->Tables()->model()->rowCount(), 2);
  EXPECT_EQ(Cell(frame, 0, 0), "Bonds");
  EXPECT_EQ(Cell(frame, 1, 0), "Stocks");
  // Column 1 shows the Symbol comment STK that was set on Stocks above.
  EXPECT_EQ(Cell(frame, 1, 1), "STK");
  EXPECT_EQ(frame.Container()->Caption(), "TestDrv - Archive - 2 tables");

  ClickTable(frame, 1);
  EXPECT_EQ(QString(pelorin.App().GetSelectedTable()), "Stocks");
  QCoreApplication::processEvents();
  EXPECT_TRUE(frame.Command(ID_INSERT_TABLE)->isEnabled());
  EXPECT_TRUE(frame.Command(ID_DELETE_TABLE)->isEnabled());

  // NV_ARTIFACT_DIR is set by the build, and the folder is created in case it is missing.
  const std::filesystem::path shot = std::filesystem::path(NV_ARTIFACT_DIR) / "pelorin-main-window.png";
  std::filesystem::create_directories(shot.parent_path());
  EXPECT_TRUE(frame.grab().save(QString::fromStdString(shot.string())));

  // Exiting saves the workspace. The profile then holds the last selected database and table, read
  // back below.
  pelorin.ExitInstance();
  EXPECT_EQ(GetProfileString("Workspace", "Selected Table", "?"), "Stocks");
  EXPECT_EQ(GetProfileString("Workspace", "Selected Database", "?"), "Archive");
}

TEST_F(PelorinWindowTest, TableViewAndDataSourcesPaneCanBeHiddenAndShown) {
  PelorinApplication pelorin(nvtest::kTestDriverFolder);
  ASSERT_TRUE(pelorin.InitInstance(0));
  CMainFrame& frame = *pelorin.MainFrame();
  CContainerView* container = frame.Container();
  CTabPage* chart = container->Tabs()->Page(CTabView::Chart);
  ASSERT_NE(chart, nullptr);

  frame.Command(ID_VIEW_TABLE)->trigger();  // hide
  EXPECT_FALSE(frame.Command(ID_VIEW_TABLE)->isChecked());
  EXPECT_TRUE(container->Tabs()->isHidden());
  // The refresh count is taken so that a click while the tabs are hidden can be shown to cause
  // none, and showing them again exactly one.
  const int refreshes = chart->Refreshes();
  ClickTable(frame, 1);
  EXPECT_EQ(chart->Refreshes(), refreshes);
  frame.Command(ID_VIEW_TABLE)->trigger();  // show again
  EXPECT_FALSE(container->Tabs()->isHidden());
  EXPECT_EQ(chart->Refreshes(), refreshes + 1);

  container->findChild<QToolButton*>("closeDataSources")->click();
  EXPECT_FALSE(container->DatabasesPaneShown());
  // The drop-down takes the tree out of the closed pane. Choosing an item then gives it back to
  // the databases view, which the wait below checks.
  container->DropDownTree();
  CDatabasesTree* tree = container->Databases()->Tree();
  EXPECT_TRUE(tree->isVisible());
  ClickDatabase(frame, "Seeded");  // choosing closes the drop-down; the tree stays alive
  EXPECT_TRUE(QTest::qWaitFor([&] { return tree->parentWidget() == container->Databases(); }));
  container->findChild<QToolButton*>("pinDataSources")->click();
  EXPECT_TRUE(container->DatabasesPaneShown());
  EXPECT_TRUE(tree->isVisible());
}

TEST_F(PelorinWindowTest, DatabasesMenuOpensOnlyOnAnItem) {
  PelorinApplication pelorin(nvtest::kTestDriverFolder);
  ASSERT_TRUE(pelorin.InitInstance(0));
  CDatabasesTree* tree = pelorin.MainFrame()->Container()->Databases()->Tree();
  QStringList menus;
  // A context menu runs its own event loop, so the 10 ms timer fires inside it, records the menu's
  // actions and closes it so the click returns.
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      for (QAction* action : menu->actions()) menus << action->text();
      menu->close();
    }
  });
  closer.start(10);
  const QRect item = tree->visualItemRect(tree->topLevelItem(0));
  // Right-clicks at the first item's x but 5 pixels above the viewport's bottom, a point the test
  // expects to hold no item, so no menu may open.
  QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, QPoint(item.center().x(), tree->viewport()->height() - 5));
  EXPECT_TRUE(menus.isEmpty());
  QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, item.center());
  EXPECT_EQ(menus, (QStringList{"Update", "&Close", "&Delete"}));
}

TEST_F(PelorinWindowTest, MissingDriverFolderStopsWithAMessage) {
  QString shown;
  // The closer records the message box text and closes the box, so the critical message does not
  // block the test.
  nvtest::MessageBoxAnswer closer(shown);
  PelorinApplication pelorin("no-such-folder");
  EXPECT_FALSE(pelorin.InitInstance(0));
  // A failed start builds no main window.
  EXPECT_EQ(pelorin.MainFrame(), nullptr);
  EXPECT_TRUE(shown.contains("no-such-folder")) << shown.toStdString();
}
