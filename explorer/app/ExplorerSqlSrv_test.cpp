// The explorer on the SQL Server driver over the local PostgreSQL cluster, through its real Qt
// widgets and the data manager: File > New creates a database, the notes hold what the store holds.

#include "explorer/app/PelorinApplication.h"
#include "explorer/app/test/ExplorerDriverTest.h"
#include "explorer/ui/CommandIds.h"
#include "explorer/ui/ContainerView.h"
#include "explorer/ui/MainFrame.h"
#include "explorer/ui/TabView.h"
#include "explorer/views/ui/InfoNoteViews.h"

#include "libs/dtmgr/NvDtMgr.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/SqlSrvTestSettings.h"

#include <gtest/gtest.h>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextCursor>

#include <filesystem>

namespace {

using sqlsrvtest::kServer;

// Registered during static initialization, so gtest sets the driver environment up before the
// first test of the program and tears it down after the last.
[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(sqlsrvtest::DriverEnvironment());

using ExplorerSqlSrvTest = ExplorerDriverTest;

TEST_F(ExplorerSqlSrvTest, FileNewNamesAFileThatDoesNotExistAndCreatesTheDatabase) {
  // The database gets a name whose .mdf file the next assertion shows does not exist yet, so the
  // chooser must accept a file that is not there.
  const std::string name = sqlsrvtest::NewDatabaseName("nvnew");
  const std::filesystem::path folder = nvtest::TestFolder();
  const std::filesystem::path file = folder / (name + ".mdf");
  ASSERT_FALSE(std::filesystem::exists(file));

  PelorinApplication pelorin("DataDrv");
  ASSERT_TRUE(pelorin.InitInstance(0));
  CMainFrame& frame = *pelorin.MainFrame();
  pelorin.App().ServerClicked(kServer);
  ASSERT_STREQ(pelorin.App().GetSelectedServer(), kServer);
  ASSERT_FALSE(TreeItems(frame).contains(QString::fromStdString(name)));
  // Command states are refreshed only after the server is selected; the New command's enabled
  // state is checked against that selection.
  frame.UpdateCommands();
  ASSERT_TRUE(frame.Command(ID_DATABASE_NEW)->isEnabled());

  QString question;
  bool wantsNewNames = false;
  // The answer is armed before the trigger because triggering opens a modal chooser and blocks
  // until it closes. The timer in WhenShown then fills in the name and says Yes to the question.
  AnswerFileNew(folder, QString::fromStdString(name + ".mdf"), wantsNewNames, question,
                "pelorin-new-database-dialog.png");
  frame.Command(ID_DATABASE_NEW)->trigger();

  EXPECT_TRUE(wantsNewNames);
  EXPECT_EQ(question.toStdString(), "Do you wish to create new data storage \"" + name + "\"?");
  EXPECT_TRUE(TreeItems(frame).contains(QString::fromStdString(name)));
  EXPECT_EQ(pelorin.App().GetSelectedDatabase(), name);
  // A count of zero or more is taken as the sign that the new, empty database is open.
  EXPECT_GE(NumTables(kServer, name.c_str()), 0) << "the new database is open";
  pelorin.ExitInstance();
}

TEST_F(ExplorerSqlSrvTest, TheNotesEditorTakesNoMoreThanTheStoreHolds) {
  const std::string name = sqlsrvtest::NewDatabaseName("nvnotes");
  // The database and its table are made through the data manager before the explorer starts, so
  // the explorer finds them when the server is clicked.
  ASSERT_EQ(OpenServer(kServer), 1);
  ASSERT_EQ(CreateDatabase(kServer, name.c_str()), 1);
  ASSERT_EQ(OpenDatabase(kServer, name.c_str()), 1);
  ASSERT_EQ(CreateTable(kServer, name.c_str(), "IBM"), 1);

  PelorinApplication pelorin("DataDrv");
  ASSERT_TRUE(pelorin.InitInstance(0));
  CPelorinApp& app = pelorin.App();
  app.ServerClicked(kServer);
  ASSERT_TRUE(app.SelectDatabase(name.c_str()));
  ASSERT_TRUE(app.SelectTable("IBM"));
  auto* notes = pelorin.MainFrame()->findChild<CNoteView*>();
  ASSERT_NE(notes, nullptr);
  pelorin.MainFrame()->Container()->Tabs()->setCurrentIndex(CTabView::Notes);
  ASSERT_TRUE(notes->Editor()->isEnabled());
  // Typing 300 single-byte characters shows where the editor stops: it keeps 255.
  QTest::keyClicks(notes->Editor(), QString(300, 'n'));
  EXPECT_EQ(notes->Editor()->toPlainText().size(), 255) << "the comments field holds 255 bytes";
  notes->Editor()->moveCursor(QTextCursor::Start);
  // Inserting at the start rather than the end shows that the limit refuses new text outright
  // rather than cutting off the tail. The limit counts bytes, not characters.
  notes->Editor()->insertPlainText(QString::fromUtf8("é"));  // pasted; two bytes: no room
  EXPECT_EQ(notes->Editor()->toPlainText(), QString(255, 'n'));
  notes->Save();
  // The buffer is larger than 255 plus the terminator. A longer stored comment would therefore
  // show up in the comparison instead of being cut off by the buffer.
  char text[300] = "";
  ASSERT_EQ(GetCommentText(kServer, name.c_str(), "IBM", "SeriesNotes", text, sizeof text), 1);
  EXPECT_EQ(std::string(text), std::string(255, 'n'));
  pelorin.ExitInstance();
}

}  // namespace
