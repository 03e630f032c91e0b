// MetaStockDrv.so loaded by the data manager, on folders made by the Python writer (upper-case
// file names, a MASTER-only folder) and on folders it creates itself.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NvDtMgr.h"
#include "OleDate.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kServer = "MetaStock";

double Date(int y, int m, int d) { return *ole::FromDateTime({y, m, d, 0, 0, 0}); }

class MetaStockDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* base = std::getenv("NV_TEST_ROOT");
    root_ = fs::path(base ? base : "/tmp/metastock_driver_test") /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root_);
    fs::create_directories(root_);
    // The driver remembers folders in the registry store: one store per test.
    setenv("NV_REGISTRY_PATH", (root_ / "registry.db").c_str(), 1);
    ASSERT_EQ(OpenModule(METASTOCK_DRIVER), 1);
    ASSERT_EQ(OpenServer(kServer), 1);
  }
  void TearDown() override {
    CloseServer(kServer);
    CloseModule(nullptr);
  }

  void MakeFixture() {
    const std::string command = std::string("python3 ") + MAKE_FIXTURE + " " + root_.string();
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // Unloads and loads the driver again: only the files and the registry carry over. The
  // remembered folders come back unread; opening one reads it.
  void Reload(const std::string& db = {}) {
    CloseServer(kServer);
    CloseModule(nullptr);
    ASSERT_EQ(OpenModule(METASTOCK_DRIVER), 1);
    ASSERT_EQ(OpenServer(kServer), 1);
    if (!db.empty()) ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  }
  std::string Folder(const std::string& name) const { return (root_ / name).string() + "/"; }

  static std::vector<std::string> Databases() {
    std::vector<std::string> names;
    char name[261];
    for (int i = 0; i < NumDatabases(kServer); ++i)
      if (GetDatabaseName(kServer, i, name, sizeof name)) names.emplace_back(name);
    return names;
  }
  static std::vector<std::string> Tables(const std::string& db) {
    std::vector<std::string> names;
    char name[46];
    for (int i = 0; i < NumTables(kServer, db.c_str()); ++i)
      if (GetTableName(kServer, db.c_str(), i, name, sizeof name)) names.emplace_back(name);
    return names;
  }
  static std::vector<double> Column(const std::string& db, const char* table, const char* column) {
    const double first = FirstDateTime(kServer, db.c_str(), table), last = LastDateTime(kServer, db.c_str(), table);
    EXPECT_EQ(OpenTable(kServer, db.c_str(), table), 1);
    std::vector<double> values(std::size_t(std::max(NumRecords(kServer, db.c_str(), table, first, last), 0)));
    GetColumn(kServer, db.c_str(), table, column, first, last, values.data(), int(values.size()));
    return values;
  }
  static std::string Comment(const std::string& db, const char* table, const char* comment, int size = 261) {
    std::vector<char> text(std::size_t(size), '\0');
    GetCommentText(kServer, db.c_str(), table, comment, text.data(), size);
    return text.data();
  }

  fs::path root_;
};

TEST_F(MetaStockDriverTest, ReadsFoldersOfTheIndependentWriter) {
  MakeFixture();
  ASSERT_EQ(OpenDatabase(kServer, root_.string().c_str()), 1);  // the root itself holds no index
  EXPECT_EQ(Databases(), (std::vector<std::string>{Folder("MASTERONLY"), Folder("UPPER")}));

  const std::string upper = Folder("UPPER");
  EXPECT_EQ(Tables(upper), (std::vector<std::string>{"ACME", "CRUDE OIL FUTURES MARCH", "PLAIN"}));
  EXPECT_EQ(Column(upper, "ACME", "Close"), (std::vector<double>{10.5, 11.75, 12.25, 12, 12.5}));
  EXPECT_EQ(Column(upper, "ACME", "open"), (std::vector<double>{10, 10.5, 11.75, 12.25, 12}));
  EXPECT_EQ(Column(upper, "CRUDE OIL FUTURES MARCH", "OI"), (std::vector<double>{5000, 5100}));
  EXPECT_EQ(NumColumns(kServer, upper.c_str(), "CRUDE OIL FUTURES MARCH"), 6);
  EXPECT_EQ(NumColumns(kServer, upper.c_str(), "PLAIN"), 4);
  EXPECT_EQ(FirstDateTime(kServer, upper.c_str(), "ACME"), Date(2004, 1, 2));
  EXPECT_EQ(LastDateTime(kServer, upper.c_str(), "ACME"), Date(2004, 1, 8));
  EXPECT_EQ(Comment(upper, "ACME", "Symbol"), "ACM");
  EXPECT_EQ(Comment(upper, "ACME", "Frame"), "Day");
  EXPECT_EQ(Comment(upper, "ACME", "NumberOfColumns"), "5");
  EXPECT_EQ(Comment(upper, "ACME", "FirstDateTime", 19), "");
  EXPECT_NE(Comment(upper, "ACME", "FirstDateTime"), "");
  EXPECT_EQ(Comment(upper, "ACME", "File"), upper + "F1.DAT");
  double record[5];
  EXPECT_EQ(GetRecord(kServer, upper.c_str(), "ACME", Date(2004, 1, 5), record, 5), 1);
  EXPECT_EQ(record[4], 2500);

  const std::string masterOnly = Folder("MASTERONLY");
  EXPECT_EQ(Tables(masterOnly), (std::vector<std::string>{"ACME", "PLAIN"}));  // no "<DIR>" entry
  EXPECT_EQ(Column(masterOnly, "PLAIN", "Close"), (std::vector<double>{1.5}));
}

TEST_F(MetaStockDriverTest, ReadsTheSampleData) {
  fs::copy(SAMPLE_FOLDER, root_ / "sample");  // a copy: saving rewrites the headers
  const std::string db = Folder("sample");
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  const auto tables = Tables(db);
  ASSERT_EQ(tables.size(), 4u);
  for (const auto& table : tables) {
    SCOPED_TRACE(table);
    const auto close = Column(db, table.c_str(), "Close");
    EXPECT_GT(close.size(), 1200u);
    EXPECT_EQ(Comment(db, table.c_str(), "Frame"), "Day");
    EXPECT_EQ(NumColumns(kServer, db.c_str(), table.c_str()), 5);
    EXPECT_EQ(FirstDateTime(kServer, db.c_str(), table.c_str()), Date(2019, 1, 2));
  }
}

TEST_F(MetaStockDriverTest, CreateWriteReopen) {
  const std::string db = Folder("new");
  ASSERT_EQ(CreateDatabase(kServer, db.c_str()), 1);
  ASSERT_EQ(CreateTable(kServer, db.c_str(), "ACME CORPORATION HOLDINGS"), 1);
  const char* t = "ACME CORPORATION HOLDINGS";
  ASSERT_EQ(OpenTable(kServer, db.c_str(), t), 1);
  EXPECT_EQ(CreateColumn(kServer, db.c_str(), t, "Open"), 1);
  std::vector<double> dates;
  for (double d = Date(2010, 3, 1); dates.size() < 20; ++d)
    if (ole::DayOfWeek(d) % 6 != 0) dates.push_back(d);
  ASSERT_EQ(SetDates(kServer, db.c_str(), t, dates.front(), dates.back(), dates.data(), int(dates.size())), 1);
  std::vector<double> close(dates.size());
  for (std::size_t i = 0; i < close.size(); ++i) close[i] = 100 + 0.25 * double(i);
  EXPECT_EQ(SetColumn(kServer, db.c_str(), t, "Close", dates.front(), dates.back(), close.data(), int(close.size())), 1);
  EXPECT_EQ(SetCommentText(kServer, db.c_str(), t, "Symbol", "ACME", 0), 1);
  EXPECT_EQ(SetCommentText(kServer, db.c_str(), t, "File", "/etc/passwd", 0), 0);

  Reload();
  ASSERT_EQ(Databases(), (std::vector<std::string>{db}));
  EXPECT_EQ(NumTables(kServer, db.c_str()), 0);
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  EXPECT_EQ(Column(db, t, "Close"), close);
  EXPECT_EQ(Comment(db, t, "Symbol"), "ACME");
  EXPECT_EQ(Comment(db, t, "CTFrequency"), "D");
  EXPECT_EQ(NumColumns(kServer, db.c_str(), t), 5);

  // A comment alone is saved too.
  EXPECT_EQ(SetCommentText(kServer, db.c_str(), t, "Symbol", "ACM2", 0), 1);
  Reload(db);
  EXPECT_EQ(Comment(db, t, "Symbol"), "ACM2");

  // Closing the folder forgets it for good.
  EXPECT_EQ(CloseDatabase(kServer, db.c_str()), 1);
  Reload();
  EXPECT_TRUE(Databases().empty());
}

TEST_F(MetaStockDriverTest, FolderWithoutEmasterKeepsItsIndexCurrent) {
  MakeFixture();
  const std::string db = Folder("MASTERONLY");
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  ASSERT_EQ(OpenTable(kServer, db.c_str(), "PLAIN"), 1);
  ASSERT_EQ(CreateColumn(kServer, db.c_str(), "PLAIN", "Open"), 1);
  double open = 1.25;
  const double day = Date(2004, 1, 2);
  ASSERT_EQ(SetColumn(kServer, db.c_str(), "PLAIN", "Open", day, day, &open, 1), 1);
  Reload(db);
  EXPECT_EQ(NumColumns(kServer, db.c_str(), "PLAIN"), 5);
  EXPECT_EQ(Column(db, "PLAIN", "Open"), (std::vector<double>{1.25}));
  EXPECT_EQ(Column(db, "PLAIN", "Close"), (std::vector<double>{1.5}));
  EXPECT_FALSE(fs::exists(root_ / "MASTERONLY" / "emaster"));
}

TEST_F(MetaStockDriverTest, OpensEveryIndexedFolderBelowAndEndsOnLinkLoops) {
  MakeFixture();
  fs::create_directories(root_ / "UPPER" / "Old");
  fs::copy(root_ / "MASTERONLY", root_ / "UPPER" / "Old");
  fs::create_directory_symlink(root_ / "UPPER", root_ / "UPPER" / "loop");
  ASSERT_EQ(OpenDatabase(kServer, Folder("UPPER").c_str()), 1);
  EXPECT_EQ(Databases(), (std::vector<std::string>{Folder("UPPER"), Folder("UPPER") + "Old/"}));
  fs::create_directories(root_ / "empty");
  EXPECT_EQ(OpenDatabase(kServer, Folder("empty").c_str()), 0);
  EXPECT_EQ(OpenDatabase(kServer, nullptr), 0);
}

TEST_F(MetaStockDriverTest, CreateAndDeleteTouchOnlyMetaStockFiles) {
  const fs::path folder = root_ / "shared";
  fs::create_directories(folder / "keep");
  std::ofstream(folder / "notes.txt") << "mine";
  std::ofstream(folder / "keep" / "more.txt") << "mine too";
  const std::string db = Folder("shared");
  ASSERT_EQ(CreateDatabase(kServer, db.c_str()), 1);
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  ASSERT_EQ(CreateTable(kServer, db.c_str(), "ONE"), 1);

  // A folder the server does not know is never deleted.
  const fs::path other = root_ / "other";
  fs::create_directories(other);
  std::ofstream(other / "MASTER") << "x";
  EXPECT_EQ(DeleteDatabase(kServer, Folder("other").c_str()), 0);
  EXPECT_TRUE(fs::exists(other / "MASTER"));

  EXPECT_EQ(DeleteDatabase(kServer, db.c_str()), 1);
  EXPECT_TRUE(Databases().empty());
  EXPECT_TRUE(fs::exists(folder / "notes.txt"));
  EXPECT_TRUE(fs::exists(folder / "keep" / "more.txt"));
  EXPECT_FALSE(fs::exists(folder / "emaster"));
  EXPECT_FALSE(fs::exists(folder / "f1.dat"));

  // An emptied folder goes as well.
  const std::string empty = Folder("alone");
  ASSERT_EQ(CreateDatabase(kServer, empty.c_str()), 1);
  EXPECT_EQ(DeleteDatabase(kServer, empty.c_str()), 1);
  EXPECT_FALSE(fs::exists(root_ / "alone"));
}

TEST_F(MetaStockDriverTest, DamagedFilesFailCleanly) {
  MakeFixture();
  const std::string upper = Folder("UPPER");
  fs::resize_file(root_ / "UPPER" / "F2.DAT", 3);  // shorter than its header
  ASSERT_EQ(OpenDatabase(kServer, upper.c_str()), 1);
  EXPECT_EQ(OpenTable(kServer, upper.c_str(), "CRUDE OIL FUTURES MARCH"), 0);
  double dates[4];
  EXPECT_EQ(GetDates(kServer, upper.c_str(), "CRUDE OIL FUTURES MARCH", 0, 1e6, dates, 4), 0);
  EXPECT_EQ(OpenTable(kServer, upper.c_str(), "ACME"), 1);
  EXPECT_EQ(NumTables(kServer, "/no/such/folder/"), -1);
}

// The folder browser: a prompt provider stands in for the user.
struct ChosenFolder {
  static int OpenPath(void*, void*, const char* caption, const char*, int form, char* path, int size) {
    lastCaption = caption;
    initial = path;
    if (form != NV_PATH_FOLDER || answer.empty()) return 0;
    std::snprintf(path, std::size_t(size), "%s", answer.c_str());
    return 1;
  }
  static inline std::string answer, initial, lastCaption;
};

TEST_F(MetaStockDriverTest, FolderDialogRemembersTheChoice) {
  NvPromptProvider provider{};
  provider.openPath = &ChosenFolder::OpenPath;
  NvSetPromptProvider(&provider);
  char folder[261] = "";
  EXPECT_EQ(OpenDatabaseDlg(nullptr, kServer, nullptr, 0), 1);
  ChosenFolder::answer = "/data/quotes";
  ASSERT_EQ(OpenDatabaseDlg(nullptr, kServer, folder, sizeof folder), 1);
  EXPECT_STREQ(folder, "/data/quotes/");
  EXPECT_EQ(ChosenFolder::lastCaption, "Please choose MetaStock directory");

  folder[0] = '\0';  // an empty buffer starts at the folder chosen last
  ChosenFolder::answer.clear();
  EXPECT_EQ(OpenDatabaseDlg(nullptr, kServer, folder, sizeof folder), 0);
  EXPECT_EQ(ChosenFolder::initial, "/data/quotes/");
  NvSetPromptProvider(nullptr);
}

}  // namespace
