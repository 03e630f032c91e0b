// Each kind of change made in the explorer's data grid (a value, a date, Insert Record, Insert and
// Delete Column, a paste, a cut) is on disk when the command returns: a second program reads the
// table as the grid shows it at once, and after a SIGKILL of the explorer right after the change
// the table still reads so. On a copy of the sample MetaStock folder (which the driver writes when
// a table is saved) and on an Access file; the explorer runs in a program of its own, driven
// through its window.
#include "explorer/app/PelorinApplication.h"
#include "explorer/ui/CommandIds.h"
#include "explorer/ui/ContainerView.h"
#include "explorer/ui/MainFrame.h"
#include "explorer/ui/TabView.h"
#include "explorer/views/ui/DataView.h"
#include "explorer/views/ui/InfoNoteViews.h"
#include "libs/dtmgr/NvDtMgr.h"
#include "tests/explorer_store/ExplorerProcess.h"
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kJan2nd2024 = 45293, kJan3rd2024 = 45294, kJan5th2024 = 45296;

// A table as the grid shows it and as a program reads it: the value columns, then the records.
struct Content {
  std::vector<std::string> columns;
  std::vector<double> dates;
  std::vector<std::vector<double>> rows;  // rows[record][column]
  friend bool operator==(const Content&, const Content&) = default;

  int Column(const std::string& name) const {
    const auto it = std::find(columns.begin(), columns.end(), name);
    return it == columns.end() ? -1 : static_cast<int>(it - columns.begin());
  }
  std::string Text() const {
    std::ostringstream out;
    out.precision(17);
    for (const std::string& c : columns) out << c << '\t';
    out << '\n';
    for (std::size_t r = 0; r < dates.size(); ++r) {
      out << dates[r];
      for (double v : rows[r]) out << '\t' << v;
      out << '\n';
    }
    return out.str();
  }
  static Content FromText(const std::string& text) {
    Content content;
    std::istringstream in(text);
    std::string line, cell;
    std::getline(in, line);
    for (std::istringstream names(line); std::getline(names, cell, '\t');) content.columns.push_back(cell);
    while (std::getline(in, line)) {
      std::istringstream cells(line);
      std::vector<double> values;
      while (std::getline(cells, cell, '\t')) values.push_back(std::strtod(cell.c_str(), nullptr));
      content.dates.push_back(values.front());
      content.rows.emplace_back(values.begin() + 1, values.end());
    }
    return content;
  }
};

std::ostream& operator<<(std::ostream& out, const Content& c) { return out << c.Text(); }

Content FromSheet(const DataSheet& sheet) {
  Content content;
  if (sheet.IsEmpty()) return content;
  for (int c = 1; c < sheet.ColumnCount(); ++c) content.columns.push_back(sheet.Heading(c));
  for (int r = 0; r < sheet.RowCount(); ++r) {
    content.dates.push_back(sheet.Date(r));
    content.rows.emplace_back();
    for (int c = 1; c < sheet.ColumnCount(); ++c) content.rows.back().push_back(sheet.Value(r, c));
  }
  return content;
}

// Where the table lives: a driver, its server, the database and the table, and the columns that
// Insert and Delete Column name there (MetaStock's layouts hold only "Open" and "OI" beside the
// fixed columns).
struct Store {
  const char* label;
  const char* driver;
  const char* server;
  const char* table;
  const char* newColumn;
  const char* deletedColumn;
  bool notesStored;  // MetaStock keeps only the comments of its index records
};

const Store kMetaStock{"MetaStock", METASTOCK_DRIVER, "MetaStock", "CONTOSO", "OI", "Open", false};
const Store kAccess{"Access", ACCESS_DRIVER, "MS Access", "IBM", "Extra", "Open", true};

// The table as a program that just started reads it from the store.
Content ReadStore(const Store& store, const std::string& database) {
  return Content::FromText(nvtest::InProgram([&] {
    const char *s = store.server, *d = database.c_str(), *t = store.table;
    if (OpenModule(store.driver) != 1 || OpenServer(s) != 1 || OpenDatabase(s, d) != 1 || OpenTable(s, d, t) != 1)
      return std::string();
    Content content;
    const double first = FirstDateTime(s, d, t), last = LastDateTime(s, d, t);
    const int n = std::max(NumRecords(s, d, t, first, last), 0);
    content.dates.resize(static_cast<std::size_t>(n));
    if (n) GetDates(s, d, t, first, last, content.dates.data(), n);
    content.rows.assign(static_cast<std::size_t>(n), {});
    char name[300];
    std::vector<double> values(static_cast<std::size_t>(n));
    for (int c = 0; c < NumColumns(s, d, t); ++c) {
      GetColumnName(s, d, t, c, name, sizeof name);
      content.columns.push_back(name);
      std::fill(values.begin(), values.end(), kInf);
      if (n) GetColumn(s, d, t, name, first, last, values.data(), n);
      for (int r = 0; r < n; ++r) content.rows[r].push_back(values[r]);
    }
    return content.Text();
  }));
}

// An Access file with one table of ten daily quotes.
std::string MakeAccessFile(const fs::path& folder) {
  const std::string file = (folder / "quotes.mdb").string();
  nvtest::InProgram([&] {
    const char* s = kAccess.server;
    if (OpenModule(ACCESS_DRIVER) != 1 || OpenServer(s) != 1 || CreateDatabase(s, file.c_str()) != 1 ||
        CreateTable(s, file.c_str(), kAccess.table) != 1)
      return std::string("no file");
    std::vector<double> block;
    for (int c = 0; c < 5; ++c)
      for (int r = 0; r < 10; ++r) block.push_back(c == 0 ? 45280 + r : 100.0 * c + r + 0.25);
    SetData(s, file.c_str(), kAccess.table, "Date,Open,High,Low,Close", kInf, kInf, block.data(),
            static_cast<int>(block.size()));
    return std::string();
  });
  return file;
}

// A copy of the sample folder: the driver names it by its path with a final slash.
std::string CopySampleFolder(const fs::path& folder) {
  const fs::path copy = folder / "quotes";
  fs::create_directories(copy);
  fs::copy(SAMPLE_FOLDER, copy);
  return copy.string() + "/";
}

enum class Change { Value, Date, InsertRecord, InsertColumn, DeleteColumn, Paste, Cut };

struct Case {
  const Store* store;
  Change change;
  const char* name;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Each change through the window: keys in the grid, the Edit menu's commands and their dialogs.
// An empty answer when the change was made.
std::string MakeChange(Change change, const Store& store, CMainFrame& frame, CDataView& data) {
  QTableView* grid = data.Grid();
  const int last = data.Model()->rowCount() - 1;
  const auto column = [&](const char* name) {
    for (int c = 1; c < data.Model()->columnCount(); ++c)
      if (data.Sheet().Heading(c) == name) return c;
    return -1;
  };
  const int close = column("Close");
  const auto click = [&](int row, int col, Qt::KeyboardModifiers keys = {}) {
    const QModelIndex cell = data.Model()->index(row, col);
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, keys, grid->visualRect(cell).center());
  };
  const auto pick = [&](int row, int col) { click(row, col); };
  const auto type = [&](int row, int col, const char* text) {
    pick(row, col);
    QTest::keyClick(grid, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor == grid) return false;
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
  };
  const auto command = [&](int id) {
    frame.UpdateCommands();
    if (!frame.Command(id)->isEnabled()) return false;
    frame.Command(id)->trigger();
    return true;
  };
  QTimer answer;  // the dialogs a command opens: the new column's name, the question before a delete
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* input = qobject_cast<QInputDialog*>(modal)) {
      input->setTextValue(store.newColumn);
      input->accept();
    } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      if (QAbstractButton* ok = box->button(QMessageBox::Ok)) ok->click();
    }
  });
  answer.start(20);

  switch (change) {
    case Change::Value:
      return type(last, close, "99") ? "" : "no cell editor";
    case Change::Date:
      return type(last, 0, "2024-01-05") ? "" : "no cell editor";
    case Change::InsertRecord:
      pick(last, 1);
      return command(ID_INSERT_RECORD) ? "" : "Insert Record is disabled";
    case Change::InsertColumn:
      pick(last, 1);
      return command(ID_INSERT_COLUMN) ? "" : "Insert Column is disabled";
    case Change::DeleteColumn:
      pick(last, column(store.deletedColumn));
      return command(ID_DELETE_COLUMN) ? "" : "Delete Column is disabled";
    case Change::Paste: {
      // Over the last record and two new ones after it: a value in every column.
      std::string text;
      for (const char* date : {"", "2024-01-02", "2024-01-03"}) {
        text += *date ? date : data.Sheet().EditText(last, 0);
        for (int c = 1; c < data.Model()->columnCount(); ++c) text += "\t" + std::to_string(10 + c);
        text += "\n";
      }
      QApplication::clipboard()->setText(QString::fromStdString(text));
      pick(last, 0);
      QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
      return "";
    }
    case Change::Cut:
      pick(last - 1, close);
      click(last, close, Qt::ShiftModifier);
      QTest::keyClick(grid, Qt::Key_X, Qt::ControlModifier);
      return "";
  }
  return "unknown change";
}

// What the change must have done to the table (before -> after), beyond reaching the store.
::testing::AssertionResult Made(Change change, const Store& store, const Content& before, const Content& after) {
  const std::size_t n = before.dates.size();
  const int close = before.Column("Close");
  bool made = false;
  switch (change) {
    case Change::Value:
      made = after.dates == before.dates && after.rows[n - 1][close] == 99;
      break;
    case Change::Date:
      made = after.dates.size() == n && after.dates.back() == kJan5th2024 && after.rows.back() == before.rows.back();
      break;
    case Change::InsertRecord:
      made = after.dates.size() == n + 1 && after.dates[n] > before.dates[n - 1];
      break;
    case Change::InsertColumn:
      made = after.Column(store.newColumn) >= 0 && after.dates == before.dates;
      break;
    case Change::DeleteColumn:
      made = after.Column(store.deletedColumn) < 0 && after.columns.size() == before.columns.size() - 1;
      break;
    case Change::Paste:
      made = after.dates.size() == n + 2 && after.dates[n] == kJan2nd2024 && after.dates[n + 1] == kJan3rd2024 &&
             after.rows[n + 1][0] == 11;
      break;
    case Change::Cut:
      made = after.rows[n - 2][close] == kInf && after.rows[n - 1][close] == kInf && after.dates == before.dates;
      break;
  }
  return made ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "not made:\n" << after;
}

class ExplorerGridStore : public ::testing::TestWithParam<Case> {
 protected:
  nvtest::TestRegistry registry_;
};

TEST_P(ExplorerGridStore, AChangeIsOnDiskWhenTheGridShowsIt) {
  const Case& c = GetParam();
  const Store& store = *c.store;
  const fs::path folder = nvtest::TestFolder();
  const std::string database = store.driver == kMetaStock.driver ? CopySampleFolder(folder) : MakeAccessFile(folder);
  const Content before = ReadStore(store, database);
  ASSERT_GE(before.dates.size(), 3u) << "the table to change";

  nvtest::ExplorerProgram explorer;
  const std::string report = explorer.Start([&](PelorinApplication& pelorin, CMainFrame& frame) -> std::string {
    CPelorinApp& app = pelorin.App();
    if (OpenDatabase(store.server, database.c_str()) != 1) return "error: the database does not open";
    app.ServerClicked(store.server);
    app.ConnectServer(true);
    if (!app.SelectDatabase(database.c_str()) || !app.SelectTable(store.table)) return "error: no table";
    frame.resize(1100, 700);
    frame.show();
    frame.activateWindow();
    if (!QTest::qWaitForWindowActive(&frame)) return "error: the window is not active";
    CTabView* tabs = frame.Container()->Tabs();
    if (tabs->findChild<QPlainTextEdit*>("note")->isReadOnly() == store.notesStored)
      return "error: the Notes page is editable where no note is stored, or the other way round";
    tabs->setCurrentWidget(tabs->Page(CTabView::Data));
    CDataView& data = *tabs->DataPage();
    data.Grid()->setFocus();
    if (!QTest::qWaitFor([&] { return data.Grid()->hasFocus(); })) return "error: the grid has no focus";
    const std::string made = MakeChange(c.change, store, frame, data);
    if (!made.empty()) return "error: " + made;
    QCoreApplication::processEvents();  // the editor commits through a queued call
    return FromSheet(data.Sheet()).Text();
  });
  ASSERT_EQ(report.rfind("error", 0), std::string::npos) << report;
  const Content shown = Content::FromText(report);
  EXPECT_TRUE(Made(c.change, store, before, shown));
  EXPECT_EQ(ReadStore(store, database), shown) << "a second program, while the explorer runs";
  ASSERT_TRUE(explorer.Kill());
  EXPECT_EQ(ReadStore(store, database), shown) << "after the explorer was killed";
}

// Another program changes the last record of the table and saves while the explorer shows it;
// the explorer's user then types a new Close in that record. The same cell changed by both cannot
// be saved: the user is told, and the grid shows the other program's value, the one on disk.
// Another cell of the record is kept beside the user's value.
TEST(ExplorerGridStoreConflict, AnotherProgramsSaveOfTheSameValueWinsAndTheGridShowsIt) {
  const struct {
    const char* what;
    const char* theirColumn;  // the cell the other program changes to 77
    const char* message;      // what the explorer's user is told ("" for nothing)
    double close, their;      // the record's Close and the other program's column afterwards
  } cases[] = {
      {"the same cell", "Close", "The changes to the table \"CONTOSO\" could not be saved.", 77, 77},
      {"another cell of the record", "High", "", 99, 77},
  };
  nvtest::TestRegistry registry;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string database = CopySampleFolder(nvtest::TestFolder() / c.what);
    const char *s = kMetaStock.server, *d = database.c_str(), *t = kMetaStock.table;
    // The other program, started before the explorer: it saves its change when a byte arrives on
    // go, and answers on done.
    int go[2], done[2];
    ASSERT_EQ(pipe(go), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t other = fork();
    if (other == 0) {
      char byte;
      const bool started = read(go[0], &byte, 1) == 1;
      const char* saved = "not saved";
      if (started && OpenModule(METASTOCK_DRIVER) == 1 && OpenServer(s) == 1 && OpenDatabase(s, d) == 1) {
        double last = LastDateTime(s, d, t), value = 77;
        if (SetColumn(s, d, t, c.theirColumn, last, last, &value, 1) == 1 && CloseTable(s, d, t) == 1) saved = "saved";
      }
      nvtest::WriteMessage(done[1], saved);
      _exit(0);
    }
    close(go[0]);
    close(done[1]);
    nvtest::ExplorerProgram explorer;
    const std::string report = explorer.Start([&](PelorinApplication& pelorin, CMainFrame& frame) -> std::string {
      CPelorinApp& app = pelorin.App();
      if (OpenDatabase(s, d) != 1) return "error: the database does not open";
      app.ServerClicked(s);
      app.ConnectServer(true);
      if (!app.SelectDatabase(d) || !app.SelectTable(t)) return "error: no table";
      frame.resize(1100, 700);
      frame.show();
      frame.activateWindow();
      if (!QTest::qWaitForWindowActive(&frame)) return "error: the window is not active";
      CTabView* tabs = frame.Container()->Tabs();
      tabs->setCurrentWidget(tabs->Page(CTabView::Data));
      CDataView& data = *tabs->DataPage();
      QTableView* grid = data.Grid();
      grid->setFocus();
      if (!QTest::qWaitFor([&] { return grid->hasFocus(); })) return "error: the grid has no focus";

      if (write(go[1], "g", 1) != 1) return "error: the other program did not start";
      const std::string saved = nvtest::ReadMessage(done[0], std::chrono::seconds(60));
      if (saved != "saved") return "error: the other program's change is " + saved;

      std::string told;
      QTimer answer;
      QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          told += box->text().toStdString();
          box->button(QMessageBox::Ok)->click();
        }
      });
      answer.start(20);
      const int last = data.Model()->rowCount() - 1;
      int closeColumn = 1;
      while (closeColumn < data.Model()->columnCount() && data.Sheet().Heading(closeColumn) != "Close") ++closeColumn;
      const double before = data.Sheet().Value(last, closeColumn);
      const QModelIndex cell = data.Model()->index(last, closeColumn);
      grid->scrollTo(cell);
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
      QTest::keyClick(grid, Qt::Key_F2);
      QWidget* editor = QApplication::focusWidget();
      if (!editor || editor == grid) return "error: no cell editor";
      QTest::keyClicks(editor, "99");
      QTest::keyClick(editor, Qt::Key_Return);
      if (!QTest::qWaitFor([&] { return data.Sheet().Value(last, closeColumn) != before; }))
        return "error: the cell still shows its old value";
      return told + "\f" + FromSheet(data.Sheet()).Text();
    });
    close(go[1]);
    close(done[0]);
    ASSERT_EQ(report.rfind("error", 0), std::string::npos) << report;
    const std::size_t split = report.find('\f');
    ASSERT_NE(split, std::string::npos);
    EXPECT_EQ(report.substr(0, split), c.message);
    const Content shown = Content::FromText(report.substr(split + 1));
    ASSERT_FALSE(shown.dates.empty());
    EXPECT_EQ(shown.rows.back()[shown.Column("Close")], c.close);
    EXPECT_EQ(shown.rows.back()[shown.Column(c.theirColumn)], c.their);
    EXPECT_EQ(ReadStore(kMetaStock, database), shown) << "a third program, while the explorer runs";
    EXPECT_TRUE(explorer.Kill());
    waitpid(other, nullptr, 0);
  }
}

const Case kCases[] = {
    {&kMetaStock, Change::Value, "MetaStockValue"},
    {&kMetaStock, Change::Date, "MetaStockDate"},
    {&kMetaStock, Change::InsertRecord, "MetaStockInsertRecord"},
    {&kMetaStock, Change::InsertColumn, "MetaStockInsertColumn"},
    {&kMetaStock, Change::DeleteColumn, "MetaStockDeleteColumn"},
    {&kMetaStock, Change::Paste, "MetaStockPaste"},
    {&kMetaStock, Change::Cut, "MetaStockCut"},
    {&kAccess, Change::Value, "AccessValue"},
    {&kAccess, Change::Date, "AccessDate"},
    {&kAccess, Change::InsertRecord, "AccessInsertRecord"},
    {&kAccess, Change::InsertColumn, "AccessInsertColumn"},
    {&kAccess, Change::DeleteColumn, "AccessDeleteColumn"},
    {&kAccess, Change::Paste, "AccessPaste"},
    {&kAccess, Change::Cut, "AccessCut"},
};

INSTANTIATE_TEST_SUITE_P(Changes, ExplorerGridStore, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
