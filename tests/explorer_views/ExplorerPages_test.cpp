// The explorer's main window on the test drivers: the pages follow the selected table, and the Edit
// menu copies a table to another database through the clipboard. Leaves a screenshot of the window
// with its data page in the build tree.

#include "explorer/app/PelorinApplication.h"
#include "explorer/app/test/ExplorerWindowTest.h"
#include "explorer/core/PelorinApp.h"
#include "explorer/ui/CommandIds.h"
#include "explorer/ui/ContainerView.h"
#include "explorer/ui/MainFrame.h"
#include "explorer/ui/TabView.h"
#include "explorer/ui/TablesView.h"
#include "explorer/views/ui/DataView.h"
#include "explorer/views/ui/GraphView.h"

#include "libs/dtmgr/NvDtMgr.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QTableView>
#include <QTest>

#include <filesystem>

namespace {

using ExplorerPagesTest = ExplorerWindowTest;

std::string Comment(const char* database, const char* table, const char* comment) {
  char text[260] = "";
  GetCommentText("TestDrv", database, table, comment, text, sizeof text);
  return text;
}

TEST_F(ExplorerPagesTest, PagesShowTheSelectedTableAndTablesCopyThroughTheClipboard) {
  PelorinApplication pelorin(nvtest::kTestDriverFolder);
  ASSERT_TRUE(pelorin.InitInstance(0));
  CMainFrame& frame = *pelorin.MainFrame();
  frame.resize(1100, 700);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
  ASSERT_TRUE(QTest::qWaitFor([&] { return frame.size() == QSize(1100, 700); }));
  CTabView* tabs = frame.Container()->Tabs();
  CDataView* data = tabs->DataPage();

  // The start-up selection is TestDrv / Seeded / Quotes.
  ASSERT_EQ(QString(pelorin.App().GetSelectedTable()), "Quotes");
  OpenTable("TestDrv", "Seeded", "Quotes");
  const int records = NumRecords("TestDrv", "Seeded", "Quotes", FirstDateTime("TestDrv", "Seeded", "Quotes"),
                                 LastDateTime("TestDrv", "Seeded", "Quotes"));
  EXPECT_EQ(data->Model()->rowCount(), records);
  EXPECT_EQ(tabs->GraphPage()->Data().Total(), static_cast<unsigned>(records));
  EXPECT_FALSE(tabs->GraphPage()->Chart()->series().isEmpty());

  tabs->setCurrentWidget(tabs->Page(CTabView::Data));
  QCoreApplication::sendPostedEvents();  // pending layouts, as a screen would show them
  const std::filesystem::path shot = std::filesystem::path(NV_ARTIFACT_DIR) / "explorer_views" / "main-window.png";
  std::filesystem::create_directories(shot.parent_path());
  EXPECT_TRUE(frame.grab().save(QString::fromStdString(shot.string())));

  // Copy from the tables list, paste into another database: the copy is linked to its source.
  ASSERT_NE(CreateDatabase("TestDrv", "Copies"), 0);
  frame.Container()->Tables()->setFocus();
  frame.Command(ID_EDIT_COPY)->trigger();
  pelorin.App().ConnectServer(true);  // the tree learns of the new database
  ASSERT_TRUE(pelorin.App().SelectDatabase("Copies"));
  frame.UpdateCommands();
  EXPECT_TRUE(frame.Command(ID_EDIT_PASTE)->isEnabled());
  frame.Command(ID_EDIT_PASTE)->trigger();
  EXPECT_EQ(NumTables("TestDrv", "Copies"), 1);
  EXPECT_EQ(Comment("Copies", "Quotes", "LinkDatabase"), "Seeded");
  OpenTable("TestDrv", "Copies", "Quotes");
  EXPECT_EQ(NumRecords("TestDrv", "Copies", "Quotes", FirstDateTime("TestDrv", "Copies", "Quotes"),
                       LastDateTime("TestDrv", "Copies", "Quotes")),
            records);

  pelorin.ExitInstance();
  DeleteDatabase("TestDrv", "Copies");
}

}  // namespace
