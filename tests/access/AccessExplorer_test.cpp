// The explorer on Access.so through its real Qt widgets and the shared Qt prompt provider: File >
// New names a new .mdb, a table is pasted into it, and a new explorer process lists the file with
// its table and data. Leaves a screenshot of the restarted explorer in the build tree.
#include "explorer/app/PelorinApplication.h"
#include "explorer/app/test/ExplorerDriverTest.h"
#include "explorer/ui/CommandIds.h"
#include "explorer/ui/ContainerView.h"
#include "explorer/ui/MainFrame.h"
#include "explorer/ui/TabView.h"
#include "explorer/ui/TablesView.h"
#include "explorer/views/ui/DataView.h"

#include "libs/dtmgr/NvDtMgr.h"
#include "platform/registry/Profile.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OffscreenQt.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kServer = "MS Access";
constexpr const char* kNewFileVariable = "NV_ACCESS_EXPLORER_NEW_FILE";
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kRecords = 5;

class AccessExplorerTest : public ExplorerDriverTest {
 protected:
  // The next explorer starts on the Access server, as it does for a user who left it there: a
  // start without a selection would look over the other servers, the ODBC ones among them.
  static void LeaveTheLastSessionOnAccess() {
    SetRegistryKey(kPelorinRegistryKey);
    SetProfileName(kPelorinTitle);
    ASSERT_TRUE(WriteProfileString(kPelorinWorkspace, "Selected Server", kServer));
  }

  // A source file with one table of quotes, made through the data manager.
  static void MakeSource(const std::string& file) {
    ASSERT_EQ(OpenServer(kServer), 1);
    ASSERT_EQ(CreateDatabase(kServer, file.c_str()), 1);
    ASSERT_EQ(CreateTable(kServer, file.c_str(), "IBM"), 1);
    std::vector<double> block;
    for (int c = 0; c < 6; ++c)
      for (int r = 0; r < kRecords; ++r) block.push_back(c == 0 ? 36526 + r : 100.0 * c + r);
    ASSERT_EQ(SetData(kServer, file.c_str(), "IBM", "Date,Open,High,Low,Close,Volume", kInf, kInf, block.data(),
                      int(block.size())),
              1);
  }
};

TEST_F(AccessExplorerTest, FileNewNamesAFileThatTakesAPastedTableAndARestartListsIt) {
  nvtest::TestRegistry registry;
  LeaveTheLastSessionOnAccess();
  const std::filesystem::path folder = nvtest::TestFolder();
  const std::string source = (folder / "source.mdb").string();
  const std::string created = (folder / "pasted.mdb").string();

  PelorinApplication pelorin("DataDrv");
  ASSERT_TRUE(pelorin.InitInstance(0));
  CMainFrame& frame = *pelorin.MainFrame();
  MakeSource(source);
  CPelorinApp& app = pelorin.App();
  app.ServerClicked(kServer);
  app.ConnectServer(true);  // the tree learns of the source
  ASSERT_TRUE(app.SelectDatabase(source.c_str()));
  ASSERT_TRUE(app.SelectTable("IBM"));
  frame.Container()->Tables()->setFocus();
  frame.UpdateCommands();
  ASSERT_TRUE(frame.Command(ID_EDIT_COPY)->isEnabled());
  frame.Command(ID_EDIT_COPY)->trigger();

  // File > New: the chooser takes a name that does not exist; the driver adds the extension.
  QString question;
  bool wantsNewNames = false;
  QString title;
  AnswerFileNew(folder, "pasted", wantsNewNames, question, "", &title);
  frame.UpdateCommands();
  ASSERT_TRUE(frame.Command(ID_DATABASE_NEW)->isEnabled());
  frame.Command(ID_DATABASE_NEW)->trigger();
  EXPECT_TRUE(wantsNewNames);
  EXPECT_EQ(title, "Open or Create Database") << "a title for File > New as for File > Open";
  EXPECT_EQ(question.toStdString(), "Do you wish to create new data storage \"" + created + "\"?");
  ASSERT_TRUE(std::filesystem::exists(created));
  ASSERT_EQ(app.GetSelectedDatabase(), created);

  frame.UpdateCommands();
  ASSERT_TRUE(frame.Command(ID_EDIT_PASTE)->isEnabled());
  frame.Command(ID_EDIT_PASTE)->trigger();
  ASSERT_EQ(NumTables(kServer, created.c_str()), 1);
  pelorin.ExitInstance();

  // A new process: only the files and the registry store carry over.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    setenv(kNewFileVariable, created.c_str(), 1);
    execl("/proc/self/exe", "AccessExplorer",
          "--gtest_filter=AccessExplorerTest.RestartedExplorerListsTheNewFileWithItsData", nullptr);
    _exit(127);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the restarted explorer failed";
}

// Every value of a table, column by column in the table's order, the dates first under "".
std::vector<std::pair<std::string, std::vector<double>>> Content(const std::string& file, const char* table) {
  std::vector<std::pair<std::string, std::vector<double>>> content;
  OpenTable(kServer, file.c_str(), table);
  const int n = std::max(NumRecords(kServer, file.c_str(), table, kInf, kInf), 0);
  content.emplace_back("", std::vector<double>(std::size_t(n)));
  GetDates(kServer, file.c_str(), table, kInf, kInf, content.back().second.data(), n);
  char name[100];
  for (int c = 0; c < NumColumns(kServer, file.c_str(), table); ++c) {
    GetColumnName(kServer, file.c_str(), table, c, name, sizeof name);
    content.emplace_back(name, std::vector<double>(std::size_t(n)));
    GetColumn(kServer, file.c_str(), table, name, kInf, kInf, content.back().second.data(), n);
  }
  return content;
}

// Edit > Paste (Ctrl+V) over a table of the same name, answered "Yes", and Database > Update
// (Ctrl+U) after the source changed, each leave the source's dates, columns (in its order and
// spelling) and values: the old table's records outside the source's dates and its own column go.
TEST_F(AccessExplorerTest, PasteOverATableAndUpdateLeaveTheSourceExactly) {
  nvtest::TestRegistry registry;
  LeaveTheLastSessionOnAccess();
  const std::filesystem::path folder = nvtest::TestFolder();
  const std::string source = (folder / "source.mdb").string(), dest = (folder / "dest.mdb").string();
  PelorinApplication pelorin("DataDrv");
  ASSERT_TRUE(pelorin.InitInstance(0));
  CMainFrame& frame = *pelorin.MainFrame();
  MakeSource(source);
  ASSERT_EQ(CreateDatabase(kServer, dest.c_str()), 1);
  ASSERT_EQ(CreateTable(kServer, dest.c_str(), "IBM"), 1);
  double old[] = {36000, 36527.5, 37000, 1, 2, 3, 7, 8, 9};
  ASSERT_EQ(SetData(kServer, dest.c_str(), "IBM", "Date,Own,close", kInf, kInf, old, 9), 1);

  CPelorinApp& app = pelorin.App();
  app.ServerClicked(kServer);
  app.ConnectServer(true);
  ASSERT_TRUE(app.SelectDatabase(source.c_str()));
  ASSERT_TRUE(app.SelectTable("IBM"));
  frame.show();
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  QWidget* tables = frame.Container()->Tables();
  tables->setFocus();
  QTest::keyClick(tables, Qt::Key_Insert, Qt::ControlModifier);  // Copy
  ASSERT_EQ(QApplication::clipboard()->text(), "IBM\n");

  ASSERT_TRUE(app.SelectDatabase(dest.c_str()));
  tables->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tables->hasFocus(); }));
  frame.UpdateCommands();
  ASSERT_TRUE(frame.Command(ID_EDIT_PASTE)->isEnabled());
  // The question comes up over the progress window: the box with a Yes button is answered.
  QString question;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    for (QAbstractButton* button : box ? box->findChildren<QAbstractButton*>() : QList<QAbstractButton*>())
      if (button->text().remove('&') == "Yes") {
        for (QLabel* label : box->findChildren<QLabel*>()) question += label->text();
        return button->click();
      }
  });
  answer.start(20);
  QTest::keyClick(tables, Qt::Key_V, Qt::ControlModifier);  // Paste
  EXPECT_TRUE(question.contains("already exists")) << question.toStdString();
  EXPECT_EQ(Content(dest, "IBM"), Content(source, "IBM"));

  ASSERT_EQ(DeleteRecord(kServer, source.c_str(), "IBM", 36528), 1);
  ASSERT_EQ(CreateRecord(kServer, source.c_str(), "IBM", 36600), 1);
  // The keys reach the window again once the question and the progress window have gone.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == &frame; }));
  frame.UpdateCommands();
  ASSERT_TRUE(frame.Command(ID_DATABASE_UPDATE)->isEnabled());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(Content(dest, "IBM"), Content(source, "IBM"));
  EXPECT_EQ(Content(dest, "IBM").at(0).second.size(), std::size_t(kRecords));
  pelorin.ExitInstance();
}

// The second half of the test above, in a process of its own.
TEST_F(AccessExplorerTest, RestartedExplorerListsTheNewFileWithItsData) {
  const char* created = std::getenv(kNewFileVariable);
  if (!created) GTEST_SKIP() << "run by FileNewNamesAFileThatTakesAPastedTableAndARestartListsIt";
  PelorinApplication pelorin("DataDrv");
  ASSERT_TRUE(pelorin.InitInstance(0));
  CMainFrame& frame = *pelorin.MainFrame();
  frame.resize(1100, 700);
  CPelorinApp& app = pelorin.App();
  app.ServerClicked(kServer);
  EXPECT_TRUE(TreeItems(frame).contains(QString::fromUtf8(created)));
  ASSERT_TRUE(app.SelectDatabase(created));
  ASSERT_TRUE(app.SelectTable("IBM"));
  CTabView* tabs = frame.Container()->Tabs();
  tabs->setCurrentWidget(tabs->Page(CTabView::Data));
  EXPECT_TRUE(QTest::qWaitFor([&] { return tabs->DataPage()->Model()->rowCount() == kRecords; }))
      << tabs->DataPage()->Model()->rowCount();
  std::vector<double> close(kRecords, -1);
  ASSERT_EQ(GetColumn(kServer, created, "IBM", "Close", kInf, kInf, close.data(), kRecords), 1);
  EXPECT_EQ(close, (std::vector<double>{400, 401, 402, 403, 404}));
  EXPECT_TRUE(nvtest::SaveArtifact(frame, "access-explorer-restarted.png"));
  pelorin.ExitInstance();
}

}  // namespace
