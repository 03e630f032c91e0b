// The explorer's table transfers between an Access file and a MetaStock folder, through its real
// Qt window and keys: every copy, link and update that fails is told with the table's name and the
// reason, and leaves the destination's files as they were.
#include "explorer/app/PelorinApplication.h"
#include "explorer/app/test/ExplorerDriverTest.h"
#include "explorer/ui/ContainerView.h"
#include "explorer/ui/MainFrame.h"
#include "explorer/ui/TablesView.h"
#include "explorer/views/ui/ExtMessageBox.h"

#include "libs/dtmgr/NvDtMgr.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OffscreenQt.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kAccess = "MS Access";
constexpr const char* kMetaStock = "MetaStock";
constexpr double kInf = std::numeric_limits<double>::infinity();

// Every file of a folder by name, with its bytes.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

// While it lives, answers each message box as it comes up: Yes where there is one (the question
// whether to overwrite), else OK; keeps the texts of the boxes that are not questions.
class BoxAnswers {
 public:
  BoxAnswers() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* box = QApplication::activeModalWidget();
      if (auto* message = qobject_cast<QMessageBox*>(box)) {
        told.push_back(message->text().toStdString());
        message->accept();
      } else if (auto* ext = qobject_cast<ExtMessageDialog*>(box)) {
        QString text;
        for (QLabel* label : ext->findChildren<QLabel*>()) text += label->text();
        QPushButton* ok = nullptr;
        for (QPushButton* button : ext->Buttons()) {
          const QString name = button->text().remove('&');
          if (name == "Yes") return button->click();
          if (name == "OK") ok = button;
        }
        told.push_back(text.toStdString());
        if (ok) ok->click();
      }
    });
    timer_.start(20);
  }
  std::vector<std::string> told;

 private:
  QTimer timer_;
};

class ExplorerTransfersTest : public ExplorerDriverTest {
 protected:
  void SetUp() override {
    folder_ = nvtest::TestFolder();
    source_ = (folder_ / "source.mdb").string();
    quotes_ = (folder_ / "quotes").string() + "/";
    fs::create_directories(quotes_);
    fs::copy(SAMPLE_FOLDER, quotes_);
    pelorin_ = std::make_unique<PelorinApplication>("DataDrv");
    ASSERT_TRUE(pelorin_->InitInstance(0));
    ASSERT_EQ(OpenServer(kAccess), 1);
    ASSERT_EQ(CreateDatabase(kAccess, source_.c_str()), 1);
    ASSERT_EQ(OpenServer(kMetaStock), 1);
    ASSERT_EQ(OpenDatabase(kMetaStock, quotes_.c_str()), 1);
    frame_ = pelorin_->MainFrame();
    frame_->show();
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_));
  }
  void TearDown() override { pelorin_->ExitInstance(); }

  // A table of the source file with these columns and rows: dates first, then each column.
  void Source(const char* table, const char* columns, std::vector<double> block) {
    ASSERT_EQ(CreateTable(kAccess, source_.c_str(), table), 1);
    ASSERT_EQ(SetData(kAccess, source_.c_str(), table, columns, kInf, kInf, block.data(), int(block.size())), 1);
  }
  // Shows the database in the tree and the list, with the focus in the list, as a click does.
  QWidget* Show(const char* server, const std::string& database) {
    CPelorinApp& app = pelorin_->App();
    app.ServerClicked(server);
    app.ConnectServer(true);
    EXPECT_TRUE(app.SelectDatabase(database.c_str()));
    QWidget* tables = frame_->Container()->Tables();
    tables->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([&] { return tables->hasFocus(); }));
    return tables;
  }
  // Copies every table of the source file, as Select All and Ctrl+C in its list do.
  void CopyAllSourceTables() {
    QWidget* tables = Show(kAccess, source_);
    QTest::keyClick(tables, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(tables, Qt::Key_C, Qt::ControlModifier);
  }
  // Presses Ctrl and the key in the list of the database.
  void Press(const char* server, const std::string& database, Qt::Key key) {
    QWidget* tables = Show(server, database);
    frame_->UpdateCommands();
    QTest::keyClick(tables, key, Qt::ControlModifier);  // the command runs to its end inside
  }

  fs::path folder_;
  std::string source_, quotes_;
  std::unique_ptr<PelorinApplication> pelorin_;
  CMainFrame* frame_ = nullptr;
};

// Edit > Paste (Ctrl+V) into the folder, "Overwrite it? Yes" for the tables that are there: a
// column MetaStock cannot hold, a value beyond its numbers and two records of one day (06:00 and
// 15:30) in a daily file, new or there, are each told, and no file of the folder changes, not even
// for the table made for a copy.
TEST_F(ExplorerTransfersTest, PastesThatMetaStockCannotHoldAreToldAndChangeNothing) {
  Source("CONTOSO", "Date,Open,High,Low,Close,Volume,Extra", {43467, 1, 2, 3, 4, 5, 6});
  Source("FABRIKAM", "Date,Open,High,Low,Close,Volume", {43467, 1, 2, 3, 1e39, 5});
  const std::vector<double> intraday = {40000.25, 40000.6458333333, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
  Source("INTRA", "Date,Open,High,Low,Close,Volume", intraday);
  Source("NORTHWIND TRADERS", "Date,Open,High,Low,Close,Volume", intraday);
  const auto before = Files(quotes_);
  CopyAllSourceTables();
  BoxAnswers answers;
  Press(kMetaStock, quotes_, Qt::Key_V);
  EXPECT_EQ(answers.told,
            (std::vector<std::string>{
                "Cannot copy table \"CONTOSO\": the destination cannot hold the column \"Extra\"",
                "Cannot copy table \"FABRIKAM\": the destination cannot hold the values of column \"Close\"",
                "Cannot copy table \"INTRA\": the destination cannot hold every date of the source as a record of its "
                "own",
                "Cannot copy table \"NORTHWIND TRADERS\": the destination cannot hold every date of the source as a "
                "record of its own"}));
  EXPECT_EQ(NumColumns(kMetaStock, quotes_.c_str(), "INTRA"), -1) << "the table made for the copy went again";
  EXPECT_EQ(Files(quotes_), before);
}

// Edit > Link (Ctrl+L) into the folder says that its tables cannot store a link.
TEST_F(ExplorerTransfersTest, PasteLinkIntoMetaStockSaysWhyItCannot) {
  Source("CONTOSO", "Date,Close", {43467, 4});
  const auto before = Files(quotes_);
  CopyAllSourceTables();
  BoxAnswers answers;
  Press(kMetaStock, quotes_, Qt::Key_L);
  EXPECT_EQ(answers.told, std::vector<std::string>{"Cannot link table \"CONTOSO\": the table cannot store a link"});
  EXPECT_EQ(Files(quotes_), before);
}

// File > Update (Ctrl+U) names each linked table it could not update and why, after the walk;
// the table keeps its content.
TEST_F(ExplorerTransfersTest, UpdatesThatFailAreToldAndChangeNothing) {
  Source("GONE", "Date,Close", {43467, 4});
  Source("KEPT", "Date,Close", {43000, 7});
  ASSERT_EQ(NvLinkTable(kAccess, source_.c_str(), "KEPT", kAccess, source_.c_str(), "GONE"), 1);
  ASSERT_EQ(DeleteTable(kAccess, source_.c_str(), "GONE"), 1);
  BoxAnswers answers;
  Press(kAccess, source_, Qt::Key_U);
  EXPECT_EQ(answers.told, std::vector<std::string>{"Cannot update table \"KEPT\": its source \"GONE\" in \"" + source_ +
                                                   "\" does not exist"});
  double close = 0;
  ASSERT_EQ(GetColumn(kAccess, source_.c_str(), "KEPT", "Close", kInf, kInf, &close, 1), 1);
  EXPECT_EQ(close, 7);
}

}  // namespace
