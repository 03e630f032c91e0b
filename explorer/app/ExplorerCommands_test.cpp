// The explorer's commands through its real widgets on the test drivers, offscreen: which commands
// are enabled, and what they change.

#include "explorer/app/PelorinApplication.h"
#include "explorer/app/test/ExplorerWindowTest.h"
#include "explorer/core/TablesPane.h"
#include "explorer/ui/CommandIds.h"
#include "explorer/ui/ContainerView.h"
#include "explorer/ui/DatabasesView.h"
#include "explorer/ui/MainFrame.h"
#include "explorer/ui/ResourceIcons.h"
#include "explorer/ui/ServersBar.h"
#include "explorer/ui/TabView.h"
#include "explorer/ui/TablesView.h"
#include "explorer/views/ui/DataView.h"
#include "explorer/views/ui/GraphView.h"

#include "common/NvUtil.h"
#include "libs/dtmgr/NvDtMgr.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OffscreenQt.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGraphicsView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

constexpr char kServer[] = "TestDrv";

class ExplorerCommandsTest : public ExplorerWindowTest {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    database_ = std::string(test->name()) + std::to_string(getpid());
    ASSERT_EQ(OpenModulePath(nvtest::kTestDriverFolder), 1);
    ASSERT_EQ(CreateDatabase(kServer, database_.c_str()), 1);
    CloseModulePath(nvtest::kTestDriverFolder);  // the explorer opens them itself
  }
  void TearDown() override {
    OpenModulePath(nvtest::kTestDriverFolder);
    DeleteDatabase(kServer, database_.c_str());
    CloseModulePath(nvtest::kTestDriverFolder);
  }

  // A table of the test database with records on the given days, closing at a price that
  // alternates between two levels.
  void MakeTable(const char* table, std::initializer_list<double> days) {
    ASSERT_EQ(CreateTable(kServer, database_.c_str(), table), 1);
    ASSERT_EQ(CreateColumn(kServer, database_.c_str(), table, "Close"), 1);
    double close = 10;
    for (double day : days) {
      ASSERT_EQ(CreateRecord(kServer, database_.c_str(), table, day), 1);
      close = 30 - close;
      ASSERT_EQ(SetRecord(kServer, database_.c_str(), table, day, &close, 1), 1);
    }
  }
  int Records(const char* table) {
    const char* d = database_.c_str();
    return NumRecords(kServer, d, table, FirstDateTime(kServer, d, table), LastDateTime(kServer, d, table));
  }
  // Shows the main window and makes it the active window, as the user sees it.
  static void ShowActive(CMainFrame& frame) {
    frame.resize(1000, 700);
    frame.show();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  }
  // A click on the page's tab, as the user picks it.
  static void PickPage(CMainFrame& frame, int page) {
    QTabBar* bar = frame.Container()->Tabs()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    QCoreApplication::processEvents();
  }
  // Picks the data page and clicks the grid's cell at row, column.
  static void ClickCell(CMainFrame& frame, int row, int column) {
    PickPage(frame, CTabView::Data);
    QTableView* grid = frame.Container()->Tabs()->DataPage()->Grid();
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
  }
  // Starts the explorer on the test database.
  void Start(PelorinApplication& pelorin) {
    ASSERT_TRUE(pelorin.InitInstance(0));
    ASSERT_TRUE(pelorin.App().SelectServer(kServer));
    ASSERT_TRUE(pelorin.App().SelectDatabase(database_.c_str()));
    QCoreApplication::processEvents();
  }

  std::string database_;
};

TEST_F(ExplorerCommandsTest, HiddenPagesDisableThePageCommandsAndChangeNoTable) {
  PelorinApplication pelorin(nvtest::kTestDriverFolder);
  Start(pelorin);
  MakeTable("Alpha", {36526, 36527, 36528});
  MakeTable("Beta", {36526, 36527});
  pelorin.App().RefreshTables(true);
  CMainFrame& frame = *pelorin.MainFrame();
  ASSERT_TRUE(pelorin.App().SelectTable("Alpha"));
  ShowActive(frame);
  ClickCell(frame, 0, 1);  // the data page, picked by a click in its grid
  const int pageCommands[] = {ID_INSERT_COLUMN, ID_DELETE_COLUMN, ID_INSERT_RECORD, ID_DELETE_RECORD, ID_VIEW_ZOOM_IN};
  for (int id : pageCommands) EXPECT_TRUE(frame.Command(id)->isEnabled()) << id << " while Alpha is shown";

  frame.Command(ID_VIEW_TABLE)->trigger();  // hide the pages
  ASSERT_TRUE(pelorin.App().SelectTable("Beta"));
  QCoreApplication::processEvents();
  for (int id : pageCommands) {
    EXPECT_FALSE(frame.Command(id)->isEnabled()) << id << " while the pages are hidden";
    frame.Command(id)->setEnabled(true);  // as a key pressed before the states follow
    frame.Command(id)->trigger();
  }
  QTest::keyClick(frame.Container()->Tabs()->DataPage()->Grid(), Qt::Key_Delete);
  EXPECT_EQ(Records("Alpha"), 3);
  EXPECT_EQ(Records("Beta"), 2);

  frame.Command(ID_VIEW_TABLE)->trigger();  // shown again: the pages show Beta
  QCoreApplication::processEvents();
  EXPECT_EQ(frame.Container()->Tabs()->DataPage()->Sheet().Caption(), "Beta");
  ClickCell(frame, 1, 1);
  EXPECT_TRUE(frame.Command(ID_DELETE_RECORD)->isEnabled());
  frame.Command(ID_DELETE_RECORD)->trigger();
  EXPECT_EQ(Records("Alpha"), 3);
  EXPECT_EQ(Records("Beta"), 1);
  pelorin.ExitInstance();
}

TEST_F(ExplorerCommandsTest, KeysOfTheAcceleratorTableReachTheirCommands) {
  PelorinApplication pelorin(nvtest::kTestDriverFolder);
  Start(pelorin);
  MakeTable("Alpha", {36526, 36527, 36528});
  pelorin.App().RefreshTables(true);
  ASSERT_TRUE(pelorin.App().SelectTable("Alpha"));
  CMainFrame& frame = *pelorin.MainFrame();
  ShowActive(frame);
  QWidget* tables = frame.Container()->Tables();
  QWidget* grid = frame.Container()->Tabs()->DataPage()->Grid();

  tables->setFocus();
  QTest::keyClick(tables, Qt::Key_Insert, Qt::ControlModifier);  // Copy
  EXPECT_EQ(QApplication::clipboard()->text(), "Alpha\n");

  // Delete in the list asks to delete the table; in the grid it deletes the active record.
  QString asked;
  nvtest::MessageBoxAnswer answer(asked, QMessageBox::No);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  EXPECT_EQ(QApplication::focusWidget(), tables) << "back from the progress window";
  QTest::keyClick(tables, Qt::Key_Delete);
  EXPECT_TRUE(asked.contains("delete the data table \"Alpha\"")) << asked.toStdString();
  EXPECT_EQ(Records("Alpha"), 3);
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  ClickCell(frame, 2, 1);  // the record the user picks
  QTest::keyClick(grid, Qt::Key_Delete);
  EXPECT_EQ(Records("Alpha"), 2);

  // F6 walks the panes: servers, databases, tables, the page shown.
  frame.ServersBar()->List()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
  EXPECT_EQ(QApplication::focusWidget(), frame.Container()->Databases()->Tree());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
  EXPECT_EQ(QApplication::focusWidget(), tables);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
  EXPECT_EQ(QApplication::focusWidget(), grid) << "the Data page's grid";
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), tables);

  // Offscreen no keyboard tells its lock lights: the indicators stand blank.
  for (const char* name : {"indicatorCAP", "indicatorNUM", "indicatorSCRL"}) {
    auto* indicator = frame.findChild<QLabel*>(name);
    ASSERT_NE(indicator, nullptr) << name;
    EXPECT_EQ(indicator->text(), "");
  }
  pelorin.ExitInstance();
}

// Runs the events queued so far, in their order (a close a command queued among them).
void RunQueuedEvents() {
  QObject marker;
  bool reached = false;
  QTimer::singleShot(0, &marker, [&reached] { reached = true; });  // queued after them
  ASSERT_TRUE(QTest::qWaitFor([&] { return reached; }));
}

// Answers every message box the test's commands open: the box's text is kept, and the button that
// answer names (OK or Yes when it is accept, else Cancel or No) is clicked.
class BoxAnswers {
 public:
  explicit BoxAnswers(bool accept = false) {
    if (accept)
      buttons_ = {QMessageBox::Ok, QMessageBox::Yes};
    else
      buttons_ = {QMessageBox::Cancel, QMessageBox::No};
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      texts << box->text();
      icons.push_back(box->icon());
      buttons.push_back(box->standardButtons());
      for (QMessageBox::StandardButton button : buttons_)
        if (QAbstractButton* b = box->button(button)) {
          b->click();
          return;
        }
    });
    timer_.start(20);
  }
  QStringList texts;
  std::vector<QMessageBox::Icon> icons;
  std::vector<QMessageBox::StandardButtons> buttons;

 private:
  std::vector<QMessageBox::StandardButton> buttons_;
  QTimer timer_;
};

TEST_F(ExplorerCommandsTest, RecordCommandsActOnlyOnTheGridTheUserSees) {
  PelorinApplication pelorin(nvtest::kTestDriverFolder);
  Start(pelorin);
  MakeTable("Alpha", {36526, 36527, 36528, 36529});
  pelorin.App().RefreshTables(true);
  ASSERT_TRUE(pelorin.App().SelectTable("Alpha"));
  CMainFrame& frame = *pelorin.MainFrame();
  ShowActive(frame);
  CTabView* tabs = frame.Container()->Tabs();
  auto* toolbar = frame.findChild<QToolBar*>("toolbar");
  QWidget* deleteButton = toolbar->widgetForAction(frame.Command(ID_DELETE_RECORD));
  ASSERT_NE(deleteButton, nullptr);
  const int gridCommands[] = {ID_INSERT_COLUMN, ID_DELETE_COLUMN, ID_INSERT_RECORD, ID_DELETE_RECORD};

  // The Chart, Info and Notes pages and the focused list leave the hidden grid alone.
  for (int page : {int(CTabView::Chart), int(CTabView::Info), int(CTabView::Notes)}) {
    PickPage(frame, page);
    for (int id : gridCommands) EXPECT_FALSE(frame.Command(id)->isEnabled()) << id << " on page " << page;
    QTest::mouseClick(deleteButton, Qt::LeftButton);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
  }
  PickPage(frame, CTabView::Data);
  frame.Container()->Tables()->setFocus();
  QCoreApplication::processEvents();
  for (int id : gridCommands) EXPECT_FALSE(frame.Command(id)->isEnabled()) << id << " with the list focused";
  EXPECT_EQ(Records("Alpha"), 4);

  // On the data page a record the user did not pick is deleted only after a question.
  BoxAnswers answers;
  PickPage(frame, CTabView::Data);
  EXPECT_TRUE(frame.Command(ID_DELETE_RECORD)->isEnabled());
  QTest::mouseClick(deleteButton, Qt::LeftButton);
  ASSERT_EQ(answers.texts.size(), 1);
  EXPECT_TRUE(answers.texts[0].contains("not picked")) << answers.texts[0].toStdString();
  EXPECT_EQ(answers.icons[0], QMessageBox::Question);
  EXPECT_EQ(answers.buttons[0], QMessageBox::Yes | QMessageBox::No);
  EXPECT_EQ(Records("Alpha"), 4);

  // A click below the rows picks no record: Delete asks again.
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  QTableView* dataGrid = tabs->DataPage()->Grid();
  const QPoint belowRows(20, dataGrid->viewport()->height() - 5);
  ASSERT_FALSE(dataGrid->indexAt(belowRows).isValid());
  QTest::mouseClick(dataGrid->viewport(), Qt::LeftButton, {}, belowRows);
  QTest::keyClick(dataGrid, Qt::Key_Delete);
  ASSERT_EQ(answers.texts.size(), 2);
  EXPECT_TRUE(answers.texts[1].contains("not picked")) << answers.texts[1].toStdString();
  EXPECT_EQ(Records("Alpha"), 4);

  // A picked record goes at once; the active cell keeps its column, and the chart and the list's
  // row follow without a new selection. (The test driver keeps "FirstDateTime" as it is set; the
  // test sets it as a driver that derives it from the records would.)
  QAbstractItemModel* list = frame.Container()->Tables()->model();
  EXPECT_EQ(list->index(0, TablesPane::Begin).data().toString(), "");
  ASSERT_EQ(SetCommentText(kServer, database_.c_str(), "Alpha", "FirstDateTime", "1/2/2000", 260), 1);
  frame.activateWindow();  // back from the question
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  ClickCell(frame, 0, 1);
  QTest::mouseClick(deleteButton, Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(answers.texts.size(), 2);
  EXPECT_EQ(Records("Alpha"), 3);
  EXPECT_EQ(FirstDateTime(kServer, database_.c_str(), "Alpha"), 36527);
  EXPECT_EQ(tabs->DataPage()->Grid()->currentIndex().column(), 1);
  EXPECT_EQ(tabs->GraphPage()->Data().Total(), 3u);
  EXPECT_EQ(list->index(0, TablesPane::Begin).data().toString(), "1/2/2000");

  // A record inserted into a table without records shows its whole date: the columns fit it.
  MakeTable("Fresh", {});
  pelorin.App().RefreshTables(true);
  ASSERT_TRUE(pelorin.App().SelectTable("Fresh"));
  ClickCell(frame, 0, 0);
  frame.Command(ID_INSERT_RECORD)->trigger();
  QTableView* grid = tabs->DataPage()->Grid();
  ASSERT_EQ(grid->model()->rowCount(), 1);
  const QString date = grid->model()->index(0, 0).data().toString();
  EXPECT_GT(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(date)) << date.toStdString();
  pelorin.ExitInstance();
}

// Cut (Ctrl+X) stores the missing value in the cells, as emptying them does: the chart follows, and
// the table shows the cells empty when it is selected again.
TEST_F(ExplorerCommandsTest, CutEmptiesTheCellsInTheTable) {
  PelorinApplication pelorin(nvtest::kTestDriverFolder);
  Start(pelorin);
  MakeTable("Alpha", {36526, 36527, 36528});
  MakeTable("Beta", {36526});
  pelorin.App().RefreshTables(true);
  ASSERT_TRUE(pelorin.App().SelectTable("Alpha"));
  CMainFrame& frame = *pelorin.MainFrame();
  ShowActive(frame);
  CDataView* data = frame.Container()->Tabs()->DataPage();
  ClickCell(frame, 1, 1);
  QTest::keyClick(data->Grid(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "10\n");
  double close = 0;
  ASSERT_EQ(GetRecord(kServer, database_.c_str(), "Alpha", 36527, &close, 1), 1);
  EXPECT_EQ(close, NoDate());
  EXPECT_EQ(frame.Container()->Tabs()->GraphPage()->Data().Table().ValueAt(1, 0), NoDate());

  ASSERT_TRUE(pelorin.App().SelectTable("Beta"));
  ASSERT_TRUE(pelorin.App().SelectTable("Alpha"));
  EXPECT_EQ(data->Model()->index(1, 1).data().toString(), "");
  EXPECT_EQ(data->Model()->index(2, 1).data().toString(), "20.0000");
  pelorin.ExitInstance();
}

// The Notes page: Ctrl+V with an empty clipboard pastes nothing (clipboard data without any format
// would bring Qt's text control down); Clear empties the note and the editor, Save right after keeps
// both empty, and a note typed after Clear is stored.
TEST_F(ExplorerCommandsTest, NotesPasteOnlyTextAndClearThenSaveStoresWhatTheEditorShows) {
  PelorinApplication pelorin(nvtest::kTestDriverFolder);
  Start(pelorin);
  MakeTable("Alpha", {36526});
  ASSERT_EQ(SetCommentText(kServer, database_.c_str(), "Alpha", "SeriesNotes", "Old note", 0), 1);
  pelorin.App().RefreshTables(true);
  ASSERT_TRUE(pelorin.App().SelectTable("Alpha"));
  CMainFrame& frame = *pelorin.MainFrame();
  ShowActive(frame);
  PickPage(frame, CTabView::Notes);
  auto* editor = frame.findChild<QPlainTextEdit*>("note");
  auto* save = frame.findChild<QPushButton*>("save");
  auto* clear = frame.findChild<QPushButton*>("clear");
  ASSERT_TRUE(editor && save && clear);
  const auto note = [&] {
    char text[260] = "";
    GetCommentText(kServer, database_.c_str(), "Alpha", "SeriesNotes", text, sizeof text);
    return std::string(text);
  };
  EXPECT_EQ(editor->toPlainText(), "Old note");

  QApplication::clipboard()->setMimeData(new QMimeData);
  editor->setFocus();
  editor->moveCursor(QTextCursor::End);
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor->toPlainText(), "Old note");

  QTest::mouseClick(clear, Qt::LeftButton);
  EXPECT_EQ(editor->toPlainText(), "");
  EXPECT_EQ(note(), "");
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_EQ(editor->toPlainText(), "");
  EXPECT_EQ(note(), "");

  editor->setFocus();
  QTest::keyClicks(editor, "Old note");
  QTest::mouseClick(save, Qt::LeftButton);
  EXPECT_EQ(note(), "Old note");
  pelorin.ExitInstance();
}

// Under X11 the platform's Delete bindings hold Ctrl+D, File > Delete's own key: with the tree or
// the tables list focused Ctrl+D still asks to delete the database, and Delete in the list still
// deletes tables. Runs itself again on an X server of its own (xvfb-run).
TEST_F(ExplorerCommandsTest, CtrlDDeletesTheDatabaseFromEveryPaneUnderX11) {
  if (QGuiApplication::platformName() != "xcb") {
    char self[4096] = "";
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    EXPECT_EQ(nvtest::RunInChild([&] {
                setenv("QT_QPA_PLATFORM", "xcb", 1);
                // libxkbcommon-x11 hands strndup a name as long as n, unterminated: strict checks
                // of the sanitizer would count that as a read beyond it.
                const char* sanitizer = std::getenv("ASAN_OPTIONS");
                setenv("ASAN_OPTIONS", (std::string(sanitizer ? sanitizer : "") + ":strict_string_checks=0").c_str(),
                       1);
                execlp("xvfb-run", "xvfb-run", "-a", self, filter.c_str(), nullptr);
                return 127;
              }),
              0);
    return;
  }
  ASSERT_TRUE(QKeySequence::keyBindings(QKeySequence::Delete).contains(QKeySequence("Ctrl+D")));
  PelorinApplication pelorin(nvtest::kTestDriverFolder);
  Start(pelorin);
  MakeTable("Alpha", {36526});
  pelorin.App().RefreshTables(true);
  CMainFrame& frame = *pelorin.MainFrame();
  ShowActive(frame);
  BoxAnswers answers;
  QWidget* tree = frame.Container()->Databases()->Tree();
  QWidget* tables = frame.Container()->Tables();
  for (QWidget* pane : {tree, tables}) {
    pane->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pane->hasFocus(); }));
    QTest::keyClick(pane, Qt::Key_D, Qt::ControlModifier);
    ASSERT_FALSE(answers.texts.isEmpty()) << pane->objectName().toStdString();
    EXPECT_TRUE(answers.texts.back().contains("delete the data storage")) << answers.texts.back().toStdString();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  }
  tables->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tables->hasFocus(); }));
  QTest::keyClick(tables, Qt::Key_Delete);
  EXPECT_TRUE(answers.texts.back().contains("delete the data table")) << answers.texts.back().toStdString();
  EXPECT_EQ(answers.texts.size(), 3);
  pelorin.ExitInstance();
}

TEST_F(ExplorerCommandsTest, AContextMenuActsOnTheItemRightClicked) {
  const std::string other = database_ + "B";
  ASSERT_EQ(OpenModulePath(nvtest::kTestDriverFolder), 1);
  ASSERT_EQ(CreateDatabase(kServer, other.c_str()), 1);
  CloseModulePath(nvtest::kTestDriverFolder);
  PelorinApplication pelorin(nvtest::kTestDriverFolder);
  Start(pelorin);
  MakeTable("Alpha", {36526});
  pelorin.App().RefreshTables(true);
  CMainFrame& frame = *pelorin.MainFrame();
  ShowActive(frame);

  // A right click on the other database makes it the caret; Delete in its menu names it.
  QTreeWidget* tree = frame.Container()->Databases()->Tree();
  QTreeWidgetItem* target = nullptr;
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (tree->topLevelItem(i)->text(0).toStdString() == other) target = tree->topLevelItem(i);
  ASSERT_NE(target, nullptr);
  BoxAnswers answers;
  QTimer::singleShot(50, [&frame] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(frame.Command(ID_DATABASE_DELETE)).center());
  });
  QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualItemRect(target).center());
  QCoreApplication::processEvents();
  EXPECT_EQ(pelorin.App().GetSelectedDatabase(), other);
  ASSERT_EQ(answers.texts.size(), 1);
  EXPECT_TRUE(answers.texts[0].contains(QString::fromStdString(other))) << answers.texts[0].toStdString();

  // The tables list's menu names its delete entry "&Delete" and acts on the table clicked.
  ASSERT_TRUE(pelorin.App().SelectDatabase(database_.c_str()));
  QCoreApplication::processEvents();
  auto* entry = frame.findChild<QAction*>("tablesMenuDelete");
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->text(), "&Delete");
  QTableView* tables = frame.Container()->Tables();
  QTimer::singleShot(50, [entry] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
  });
  const QPoint row = tables->visualRect(tables->model()->index(0, 0)).center();
  QTest::mousePress(tables->viewport(), Qt::RightButton, {}, row);
  QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, row, tables->viewport()->mapToGlobal(row));
  QApplication::sendEvent(tables->viewport(), &menuEvent);
  ASSERT_EQ(answers.texts.size(), 2);
  EXPECT_TRUE(answers.texts[1].contains("\"Alpha\"")) << answers.texts[1].toStdString();
  EXPECT_EQ(Records("Alpha"), 1);

  ASSERT_EQ(OpenModulePath(nvtest::kTestDriverFolder), 1);
  DeleteDatabase(kServer, other.c_str());
  CloseModulePath(nvtest::kTestDriverFolder);
  pelorin.ExitInstance();
}

TEST_F(ExplorerCommandsTest, ClosingDuringACopyAsksAndQuitsOnlyOnceTheCopyStopped) {
  const std::string target = database_ + "Copy";
  ASSERT_EQ(OpenModulePath(nvtest::kTestDriverFolder), 1);
  ASSERT_EQ(CreateDatabase(kServer, target.c_str()), 1);
  CloseModulePath(nvtest::kTestDriverFolder);
  PelorinApplication pelorin(nvtest::kTestDriverFolder);
  Start(pelorin);
  constexpr int kTables = 30;
  for (int i = 0; i < kTables; ++i) MakeTable(("T" + std::to_string(100 + i)).c_str(), {36526, 36527, 36528});
  pelorin.App().RefreshTables(true);
  CMainFrame& frame = *pelorin.MainFrame();
  ShowActive(frame);
  QWidget* tables = frame.Container()->Tables();
  auto copyAndPaste = [&] {
    ASSERT_TRUE(pelorin.App().SelectDatabase(database_.c_str()));
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    tables->setFocus();
    QTest::keyClick(tables, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(tables, Qt::Key_C, Qt::ControlModifier);
    ASSERT_TRUE(pelorin.App().SelectDatabase(target.c_str()));
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    tables->setFocus();
    QTimer::singleShot(0, &frame, &QWidget::close);  // reaches the window while the copy runs
    QTest::keyClick(tables, Qt::Key_V, Qt::ControlModifier);
    RunQueuedEvents();  // a close asked for after the copy among them
  };
  auto copied = [&] { return NumTables(kServer, target.c_str()); };

  {
    BoxAnswers no(false);  // No: the copy goes on to its end and the window stays
    copyAndPaste();
    ASSERT_EQ(no.texts.size(), 1);
    EXPECT_TRUE(no.texts[0].contains("cancel the copy")) << no.texts[0].toStdString();
  }
  EXPECT_TRUE(frame.isVisible());
  EXPECT_EQ(copied(), kTables);

  for (int i = 0; i < kTables; ++i) DeleteTable(kServer, target.c_str(), ("T" + std::to_string(100 + i)).c_str());
  {
    BoxAnswers yes(true);  // Yes: the copy stops at a whole table, then the window closes
    copyAndPaste();
    EXPECT_EQ(yes.texts.size(), 1);
  }
  EXPECT_FALSE(frame.isVisible());
  EXPECT_LT(copied(), kTables);
  for (int i = 0; i < copied(); ++i) {
    char name[64] = "";
    ASSERT_EQ(GetTableName(kServer, target.c_str(), i, name, sizeof name), 1);
    OpenTable(kServer, target.c_str(), name);
    EXPECT_EQ(NumRecords(kServer, target.c_str(), name, FirstDateTime(kServer, target.c_str(), name),
                         LastDateTime(kServer, target.c_str(), name)),
              3)
        << name << " copied whole";
  }
  pelorin.ExitInstance();
  ASSERT_EQ(OpenModulePath(nvtest::kTestDriverFolder), 1);
  DeleteDatabase(kServer, target.c_str());
  CloseModulePath(nvtest::kTestDriverFolder);
}

// Answers the print dialog, when the next command opens one, by printing into the PDF file, and
// tells what it saw.
// What PrintToPdfWhenAsked saw when it looked for the dialog.
struct PrintAnswer {
  bool looked = false;  // it has looked: a dialog shown before then was answered
  bool asked = false;   // a print dialog was there
};

std::shared_ptr<const PrintAnswer> PrintToPdfWhenAsked(const std::filesystem::path& pdf) {
  std::filesystem::remove(pdf);
  auto answer = std::make_shared<PrintAnswer>();
  QTimer::singleShot(50, [pdf, answer] {
    if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
      answer->asked = true;
      dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
      dialog->printer()->setOutputFileName(QString::fromStdString(pdf.string()));
      dialog->done(QDialog::Accepted);
    }
    answer->looked = true;
  });
  return answer;
}

TEST_F(ExplorerCommandsTest, TheActiveChartPagePrintsAndCopiesItsChartThroughTheMainWindow) {
  PelorinApplication pelorin(nvtest::kTestDriverFolder);
  Start(pelorin);
  MakeTable("Alpha", {36526, 36527, 36528, 36529, 36530, 36531});
  pelorin.App().RefreshTables(true);
  ASSERT_TRUE(pelorin.App().SelectTable("Alpha"));
  CMainFrame& frame = *pelorin.MainFrame();
  frame.resize(1000, 700);
  frame.show();
  frame.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
  CTabView* tabs = frame.Container()->Tabs();
  QWidget* tables = frame.Container()->Tables();
  auto pick = [&](int page) {  // a click on the page's tab, as the user picks it
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(page).center());
    QCoreApplication::processEvents();
  };
  auto press = [&frame](Qt::Key key, Qt::KeyboardModifiers modifiers) {
    frame.activateWindow();  // back from the progress window of the last copy of tables
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QCoreApplication::processEvents();
  };

  // Print follows the page that is active; no page undoes.
  struct Pane {
    const char* name;
    std::function<void()> activate;
    QWidget* page;
    bool print;
  };
  const Pane panes[] = {
      {"tables", [&] { tables->setFocus(); }, nullptr, false},
      {"chart", [&] { pick(CTabView::Chart); }, tabs->GraphPage(), true},
      {"chart clicked",
       [&] {
         tables->setFocus();
         QTest::mouseClick(tabs->GraphPage()->findChild<QGraphicsView*>("chart")->viewport(), Qt::LeftButton);
       },
       tabs->GraphPage(), true},
      {"data", [&] { pick(CTabView::Data); }, tabs->DataPage(), false},
      {"notes", [&] { pick(CTabView::Notes); }, tabs->Page(CTabView::Notes), false},
      {"databases", [&] { frame.Container()->Databases()->Tree()->setFocus(); }, nullptr, false},
  };
  for (const Pane& pane : panes) {
    pane.activate();
    QCoreApplication::processEvents();
    if (pane.page) {
      EXPECT_TRUE(pane.page->isAncestorOf(QApplication::focusWidget())) << pane.name << " takes the focus";
    }
    EXPECT_EQ(frame.Command(ID_FILE_PRINT)->isEnabled(), pane.print) << pane.name;
    EXPECT_FALSE(frame.Command(ID_EDIT_UNDO)->isEnabled()) << pane.name;
  }

  // The chart copies its picture also when no table is selected to be copied.
  frame.Container()->Tables()->clearSelection();
  tables->setFocus();
  QCoreApplication::processEvents();
  EXPECT_FALSE(frame.Command(ID_EDIT_COPY)->isEnabled());
  pick(CTabView::Chart);
  EXPECT_TRUE(frame.Command(ID_EDIT_COPY)->isEnabled());
  ASSERT_TRUE(pelorin.App().SelectTable("Alpha"));

  // Ctrl+C on the tables list copies the table names; on the chart page its picture.
  tables->setFocus();
  press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "Alpha\n");
  pick(CTabView::Chart);
  press(Qt::Key_C, Qt::ControlModifier);
  const QImage picture = QApplication::clipboard()->image();
  EXPECT_EQ(picture.size(), tabs->GraphPage()->findChild<QWidget*>("chart")->size());
  EXPECT_EQ(QApplication::clipboard()->text(), "");
  QApplication::clipboard()->clear();
  press(Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_FALSE(QApplication::clipboard()->image().isNull()) << "Ctrl+Insert copies as Ctrl+C does";
  QApplication::clipboard()->clear();
  QMenu* edit = frame.menuBar()->actions().at(1)->menu();
  QTimer::singleShot(50, [edit, &frame] {  // the entry, clicked in the open menu
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(frame.Command(ID_EDIT_COPY)).center());
  });
  edit->exec(frame.mapToGlobal(QPoint(40, 20)));
  EXPECT_FALSE(QApplication::clipboard()->image().isNull()) << "Edit > Copy copies the picture";
  tables->setFocus();
  press(Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), "Alpha\n") << "the list copies its tables again";

  // Ctrl+P prints the chart; elsewhere it does nothing.
  const auto folder = nvtest::ArtifactFolder("explorer_commands");
  pick(CTabView::Chart);
  PrintToPdfWhenAsked(folder / "chart_ctrl_p.pdf");
  press(Qt::Key_P, Qt::ControlModifier);
  EXPECT_GT(nvtest::PdfInkShare(folder / "chart_ctrl_p.pdf"), 0.05);
  pick(CTabView::Data);
  const auto answer = PrintToPdfWhenAsked(folder / "data_ctrl_p.pdf");
  press(Qt::Key_P, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer->looked; }));
  EXPECT_FALSE(answer->asked);
  EXPECT_FALSE(std::filesystem::exists(folder / "data_ctrl_p.pdf"));
  pelorin.ExitInstance();
}

// Opaque pixels of the icon drawn at size x size logical pixels and the pixel ratio.
int InkedPixels(const QIcon& icon, int size, qreal ratio) {
  const QImage image = icon.pixmap(QSize(size, size), ratio).toImage();
  int inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 128;
  EXPECT_EQ(image.width(), qRound(size * ratio));
  return inked;
}

TEST_F(ExplorerCommandsTest, EveryToolbarButtonTreeItemAndServerHasADrawnIcon) {
  PelorinApplication pelorin(nvtest::kTestDriverFolder);
  Start(pelorin);
  CMainFrame& frame = *pelorin.MainFrame();
  auto* toolbar = frame.findChild<QToolBar*>("toolbar");
  ASSERT_NE(toolbar, nullptr);
  std::vector<std::pair<QString, QIcon>> icons;
  for (QAction* action : toolbar->actions())
    if (!action->isSeparator()) icons.emplace_back(action->objectName(), action->icon());
  EXPECT_EQ(icons.size(), 26u);
  for (int id : {128, 137, 138, 142, 143, 144, 145, 146, 147, 148, 149, 1000, 6000, 6001, 0})
    icons.emplace_back(QString("resource %1").arg(id), ResourceIcon(id));
  for (const auto& [name, icon] : icons) {
    ASSERT_FALSE(icon.isNull()) << name.toStdString();
    for (int size : {16, 24})
      for (qreal ratio : {1.0, 2.0})
        EXPECT_GT(InkedPixels(icon, size, ratio), size * size * ratio * ratio / 10)
            << name.toStdString() << " at " << size << " px, ratio " << ratio;
  }
  EXPECT_EQ(frame.ServersBar()->List()->item(0)->icon().cacheKey(), ResourceIcon(128).cacheKey())
      << "a test driver's server is no known kind";
  frame.resize(1100, 700);
  frame.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(nvtest::SaveArtifact(*toolbar, "pelorin-toolbar.png"));
  pelorin.ExitInstance();
}

TEST_F(ExplorerCommandsTest, AFolderWithoutDriversStopsWithTheMissingFolderMessage) {
  const auto folder = nvtest::TestFolder() / "DataDrv";
  std::filesystem::create_directories(folder);
  QString shown;
  nvtest::MessageBoxAnswer closer(shown);
  PelorinApplication pelorin(folder.string());
  EXPECT_FALSE(pelorin.InitInstance(0));
  EXPECT_EQ(pelorin.MainFrame(), nullptr);
  EXPECT_TRUE(shown.contains("cannot be loaded")) << shown.toStdString();
}

}  // namespace
