// MetaStockDrv.so loaded by the data manager, on folders made by the Python writer (upper-case
// file names, a MASTER-only folder) and on folders it creates itself.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include "tests/support/NvTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "libs/dtmgr/NvDtMgr.h"
#include "platform/oledate/OleDate.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kServer = "MetaStock";

double Date(int y, int m, int d) { return *ole::FromDateTime({y, m, d, 0, 0, 0}); }

class MetaStockDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = nvtest::TestFolder();
    // The driver remembers folders in the registry store: one store per test.
    setenv("NV_REGISTRY_PATH", (root_ / "registry.db").c_str(), 1);
    ASSERT_EQ(OpenModule(METASTOCK_DRIVER), 1);
    ASSERT_EQ(OpenServer(kServer), 1);
  }
  void TearDown() override {
    CloseServer(kServer);
    CloseModule(nullptr);
  }

  void MakeFixture(const char* set = "") {
    const std::string command = std::string("python3 ") + MAKE_FIXTURE + " " + root_.string() + " " + set;
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  // Unloads the driver without closing anything, as a program that exits would, and loads it again.
  void UnloadAndLoad() {
    CloseModule(nullptr);
    ASSERT_EQ(OpenModule(METASTOCK_DRIVER), 1);
    ASSERT_EQ(OpenServer(kServer), 1);
  }
  // Unloads and loads the driver again: only the files and the registry carry over. The
  // remembered folders come back unread; opening one reads it.
  void Reload(const std::string& db = {}) {
    CloseServer(kServer);
    CloseModule(nullptr);
    ASSERT_EQ(OpenModule(METASTOCK_DRIVER), 1);
    ASSERT_EQ(OpenServer(kServer), 1);
    if (!db.empty()) {
      ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
    }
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

  // Every file below the root but the registry store, by path, with its bytes.
  std::map<std::string, std::string> Snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root_)) {
      if (!entry.is_regular_file() || entry.path().filename().string().rfind("registry.db", 0) == 0) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }
  std::string Bytes(const std::string& relative) const {
    std::ifstream in(root_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path root_;
};

// A plain fixture security (see make_fixture.py): Close on row k is base + k.
std::vector<double> Closes(double base, int count) {
  std::vector<double> values;
  for (int k = 0; k < count; ++k) values.push_back(base + k);
  return values;
}

TEST_F(MetaStockDriverTest, ReadsFoldersOfTheIndependentWriter) {
  MakeFixture();
  ASSERT_EQ(OpenDatabase(kServer, root_.string().c_str()), 1);  // the root itself holds no index
  EXPECT_EQ(Databases(), (std::vector<std::string>{Folder("GAPPED"), Folder("GAPPEDMASTER"), Folder("MASTERONLY"),
                                                   Folder("UPPER")}));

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
  EXPECT_EQ(SetColumn(kServer, db.c_str(), t, "Close", dates.front(), dates.back(), close.data(), int(close.size())),
            1);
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

// MBF singles hold magnitudes below 2^127: a larger value, or one that is no number, would come
// back as 0 or as the missing value. Such writes answer 0 and change nothing.
TEST_F(MetaStockDriverTest, ValuesTheFileCannotHoldAreRefused) {
  MakeFixture();
  const std::string db = Folder("UPPER");
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  const double day = Date(2004, 1, 5), inf = INFINITY;
  const struct {
    double value;
    int stored;
  } cases[] = {{1e39, 0}, {-1e39, 0}, {0x1p127, 0}, {-inf, 0}, {NAN, 0}, {0x1p126, 1}, {-0x1.8p-98, 1}, {inf, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    double close = c.value;
    EXPECT_EQ(SetColumn(kServer, db.c_str(), "ACME", "Close", day, day, &close, 1), c.stored);
    double record[5] = {1, 2, 3, c.value, 5};
    EXPECT_EQ(SetRecord(kServer, db.c_str(), "ACME", day, record, 5), c.stored);
    double back[5] = {};
    ASSERT_EQ(GetRecord(kServer, db.c_str(), "ACME", day, back, 5), 1);
    EXPECT_EQ(back[3], c.stored ? c.value : 11.75);
    if (c.stored) {  // the next case starts from the file's own value again
      double old[5] = {10.5, 12.0, 10.0, 11.75, 2500.0};
      ASSERT_EQ(SetRecord(kServer, db.c_str(), "ACME", day, old, 5), 1);
    }
  }
  double big = 1e39;
  ASSERT_EQ(SetRecord(kServer, db.c_str(), "ACME", day, &big, 1), 0);
  ASSERT_EQ(CloseTable(kServer, db.c_str(), "ACME"), 1);
  Reload(db);
  EXPECT_EQ(Column(db, "ACME", "Close"), (std::vector<double>{10.5, 11.75, 12.25, 12, 12.5}));
  EXPECT_EQ(Column(db, "ACME", "High")[1], 12.0);
}

// Another program's security name may fill the 45 bytes of its EMASTER field: the driver's name
// buffers take it whole, rather than cutting it to a name no table has.
TEST_F(MetaStockDriverTest, NamesThatFillTheLongNameFieldAreGivenBackWhole) {
  const std::string db = Folder("long");
  const std::string written(44, 'N'), name = written + "X";
  ASSERT_EQ(CreateDatabase(kServer, db.c_str()), 1);
  ASSERT_EQ(CreateTable(kServer, db.c_str(), written.c_str()), 1);
  CloseServer(kServer);
  CloseModule(nullptr);
  {
    std::fstream emaster(db + "emaster", std::ios::in | std::ios::out | std::ios::binary);
    emaster.seekp(192 + 139 + 44);  // the first record's long name, after the name written
    emaster.put('X');
    ASSERT_TRUE(emaster.good());
  }
  UnloadAndLoad();
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  const int size = MaxTableName(kServer, db.c_str());
  std::vector<char> listed(std::size_t(std::max(size, 1)), '#');
  ASSERT_EQ(GetTableName(kServer, db.c_str(), 0, listed.data(), size), 1);
  EXPECT_EQ(std::string(listed.data()), name);
  EXPECT_EQ(OpenTable(kServer, db.c_str(), listed.data()), 1);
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

TEST_F(MetaStockDriverTest, BrowsingChangesNoFile) {
  MakeFixture();
  const auto before = Snapshot();
  ASSERT_EQ(OpenDatabase(kServer, root_.string().c_str()), 1);
  const auto databases = Databases();
  ASSERT_EQ(databases.size(), 4u);
  for (const auto& db : databases) {
    for (const auto& table : Tables(db)) {
      SCOPED_TRACE(db + table);
      for (const char* column : {"High", "Close", "Open"}) Column(db, table.c_str(), column);
      Comment(db, table.c_str(), "Symbol");
      Comment(db, table.c_str(), "LastDateTime");
      EXPECT_EQ(CloseTable(kServer, db.c_str(), table.c_str()), 1);
    }
  }
  EXPECT_EQ(CloseDatabase(kServer, Folder("UPPER").c_str()), 1);
  CloseServer(kServer);
  UnloadAndLoad();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(MetaStockDriverTest, TablesKeepTheirOwnFileNumbers) {
  MakeFixture();
  const std::string db = Folder("GAPPED");
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  EXPECT_EQ(Tables(db), (std::vector<std::string>{"ALPHA", "BETA", "GAMMA"}));  // the second BETA is not shown
  EXPECT_EQ(Column(db, "ALPHA", "Close"), Closes(100, 4));
  EXPECT_EQ(Column(db, "BETA", "Close"), Closes(200, 5));
  EXPECT_EQ(Column(db, "GAMMA", "Close"), Closes(300, 3));
  EXPECT_EQ(Comment(db, "ALPHA", "File"), db + "F7.DAT");

  // An edit rewrites the table's own data file only.
  const auto before = Snapshot();
  double close = 555;
  ASSERT_EQ(SetColumn(kServer, db.c_str(), "ALPHA", "Close", Date(2004, 1, 5), Date(2004, 1, 5), &close, 1), 1);
  ASSERT_EQ(CloseTable(kServer, db.c_str(), "ALPHA"), 1);
  for (const char* name : {"F2.DAT", "F5.DAT", "F9.DAT", "F2.DOP", "F5.DOP", "F9.DOP", "F7.DOP"})
    EXPECT_EQ(Bytes(std::string("GAPPED/") + name), before.at(db + name)) << name;
  EXPECT_NE(Bytes("GAPPED/F7.DAT"), before.at(db + "F7.DAT"));

  // A new table takes the lowest free number; the header keeps the highest one in use.
  ASSERT_EQ(CreateTable(kServer, db.c_str(), "DELTA"), 1);
  EXPECT_EQ(Comment(db, "DELTA", "File"), db + "f1.dat");
  const std::string master = Bytes("GAPPED/MASTER");
  EXPECT_EQ(master[0], 5);  // four records of the other program and the new one
  EXPECT_EQ(master[2], 9);
  EXPECT_EQ(Bytes("GAPPED/EMASTER")[0], 5);
  EXPECT_EQ(Bytes("GAPPED/EMASTER")[2], 9);

  // Deleting removes the table's own files only.
  ASSERT_EQ(DeleteTable(kServer, db.c_str(), "BETA"), 1);
  EXPECT_FALSE(fs::exists(root_ / "GAPPED" / "F2.DAT"));
  for (const char* name : {"F5.DAT", "F9.DAT"}) EXPECT_EQ(Bytes(std::string("GAPPED/") + name), before.at(db + name));

  Reload(db);
  EXPECT_EQ(Tables(db), (std::vector<std::string>{"ALPHA", "BETA", "GAMMA", "DELTA"}));  // BETA: the second record
  EXPECT_EQ(Column(db, "ALPHA", "Close"), (std::vector<double>{555, 101, 102, 103}));
  EXPECT_EQ(Column(db, "BETA", "Close"), Closes(900, 2));
  EXPECT_EQ(Column(db, "GAMMA", "Close"), Closes(300, 3));
  EXPECT_EQ(NumRecords(kServer, db.c_str(), "DELTA", FirstDateTime(kServer, db.c_str(), "DELTA"),
                       LastDateTime(kServer, db.c_str(), "DELTA")),
            0);
}

TEST_F(MetaStockDriverTest, MasterOnlyFoldersKeepEveryRecord) {
  MakeFixture();
  const std::string db = Folder("GAPPEDMASTER");
  ASSERT_EQ(CreateDatabase(kServer, db.c_str()), 1);  // an existing folder: nothing hides its securities
  EXPECT_FALSE(fs::exists(root_ / "GAPPEDMASTER" / "emaster"));
  EXPECT_EQ(Tables(db), (std::vector<std::string>{"ALPHA", "BETA", "GAMMA"}));
  EXPECT_EQ(Column(db, "GAMMA", "Close"), Closes(300, 3));
  const std::string sub = Bytes("GAPPEDMASTER/MASTER").substr(2 * 53, 53);  // the "<DIR>" record

  ASSERT_EQ(CreateTable(kServer, db.c_str(), "DELTA"), 1);  // MASTER alone: its success is reported
  EXPECT_EQ(Comment(db, "DELTA", "File"), db + "f4.dat");
  double close = 7;
  ASSERT_EQ(SetColumn(kServer, db.c_str(), "BETA", "Close", Date(2004, 1, 6), Date(2004, 1, 6), &close, 1), 1);
  Reload(db);
  EXPECT_EQ(Tables(db), (std::vector<std::string>{"ALPHA", "BETA", "GAMMA", "DELTA"}));
  EXPECT_EQ(Column(db, "BETA", "Close"), (std::vector<double>{200, 7, 202, 203, 204}));
  EXPECT_EQ(Column(db, "ALPHA", "Close"), Closes(100, 4));
  EXPECT_EQ(Bytes("GAPPEDMASTER/MASTER").substr(2 * 53, 53), sub);
  EXPECT_FALSE(fs::exists(root_ / "GAPPEDMASTER" / "emaster"));
}

// What a reader of MASTER alone finds, decoded here from the format: after a 53-byte header whose
// first u16 counts them, one 53-byte record per security with its file number (byte 0), record
// length (byte 3), field count (byte 4) and the first 16 bytes of its name (byte 7).
struct MasterEntry {
  unsigned file, recordLength, fields;
  std::string name;
};
std::vector<MasterEntry> MasterEntries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  const auto byte = [&](std::size_t at) { return unsigned(static_cast<unsigned char>(bytes.at(at))); };
  std::vector<MasterEntry> entries;
  for (unsigned i = 0; i < (byte(0) | byte(1) << 8); ++i) {
    const std::size_t at = (i + 1) * 53;
    const std::string name = bytes.substr(at + 7, 16);
    entries.push_back({byte(at), byte(at + 3), byte(at + 4), name.substr(0, name.find('\0'))});
  }
  return entries;
}

// Every MASTER record names a data file of its layout (the file's size is its own record count,
// header included, times the record's length), and every data file of the folder has a record.
void ExpectMasterDescribesTheDataFiles(const std::string& folder) {
  std::set<std::string> named;
  for (const MasterEntry& entry : MasterEntries(folder + "master")) {
    SCOPED_TRACE(entry.name);
    EXPECT_EQ(entry.recordLength, 4 * entry.fields);
    const std::string file = "f" + std::to_string(entry.file) + ".dat";
    named.insert(file);
    std::ifstream in(folder + file, std::ios::binary);
    unsigned char header[4] = {};
    ASSERT_TRUE(in.read(reinterpret_cast<char*>(header), 4)) << file;
    EXPECT_EQ(fs::file_size(folder + file), (header[2] | header[3] << 8) * entry.recordLength) << file;
  }
  std::set<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".dat") files.insert(entry.path().filename().string());
  EXPECT_EQ(files, named);
}

// MASTER keeps 16 bytes of a name: a security of a longer name (the sample's "NORTHWIND TRADERS")
// still has its MASTER record changed with its data file and removed with it.
TEST_F(MetaStockDriverTest, MasterStaysInStepForLongNames) {
  fs::copy(SAMPLE_FOLDER, root_ / "sample");
  const std::string db = Folder("sample");
  const char* t = "NORTHWIND TRADERS";
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  ASSERT_EQ(OpenTable(kServer, db.c_str(), t), 1);
  ASSERT_EQ(DeleteColumn(kServer, db.c_str(), t, "Open"), 1);
  ASSERT_EQ(CloseTable(kServer, db.c_str(), t), 1);
  auto entries = MasterEntries(db + "master");
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].name, "NORTHWIND TRADER");
  EXPECT_EQ(entries[0].fields, 5u);
  ExpectMasterDescribesTheDataFiles(db);

  ASSERT_EQ(DeleteTable(kServer, db.c_str(), t), 1);
  entries = MasterEntries(db + "master");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name, "CONTOSO");
  ExpectMasterDescribesTheDataFiles(db);
}

// Where MASTER alone lists the securities, a new name must come back from it as given: a longer
// name would be cut to a namesake's 16 bytes (and then be hidden behind it), a trailing blank
// dropped.
TEST_F(MetaStockDriverTest, MasterOnlyFoldersRefuseNamesTheyCannotGiveBack) {
  fs::copy(SAMPLE_FOLDER, root_ / "sample");
  fs::remove(root_ / "sample" / "emaster");
  const std::string db = Folder("sample");
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  const auto tables = Tables(db);
  ASSERT_EQ(tables.front(), "NORTHWIND TRADER");
  const std::string master = Bytes("sample/master");
  for (const char* name : {"NORTHWIND TRADERS", "CONTOSO "}) {
    EXPECT_EQ(CreateTable(kServer, db.c_str(), name), 0) << name;
    EXPECT_EQ(Bytes("sample/master"), master);
  }
  ASSERT_EQ(CreateTable(kServer, db.c_str(), "CONTOSO II"), 1);
  Reload(db);
  auto listed = tables;
  listed.push_back("CONTOSO II");
  EXPECT_EQ(Tables(db), listed);
  ExpectMasterDescribesTheDataFiles(db);
}

// An empty EMASTER, as an earlier version of this driver left beside MASTER, hides nothing, and a
// new table goes where the others are listed.
TEST_F(MetaStockDriverTest, AnEmptyEmasterHidesNoSecurity) {
  MakeFixture();
  std::ofstream(root_ / "MASTERONLY" / "emaster", std::ios::binary) << std::string(192, '\0');
  const std::string db = Folder("MASTERONLY");
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  EXPECT_EQ(Tables(db), (std::vector<std::string>{"ACME", "PLAIN"}));
  ASSERT_EQ(CreateTable(kServer, db.c_str(), "NEW"), 1);
  Reload(db);
  EXPECT_EQ(Tables(db), (std::vector<std::string>{"ACME", "PLAIN", "NEW"}));
  EXPECT_EQ(Column(db, "PLAIN", "Close"), (std::vector<double>{1.5}));
}

TEST_F(MetaStockDriverTest, DataFilesOfMoreThan32767Records) {
  MakeFixture("big");
  const std::string db = Folder("BIG");
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  const auto values = Column(db, "LONG", "Close");
  ASSERT_EQ(values.size(), 40000u);
  EXPECT_EQ(values.back(), 39999 % 1000);
  double close = 12345;
  const double last = LastDateTime(kServer, db.c_str(), "LONG");
  ASSERT_EQ(SetColumn(kServer, db.c_str(), "LONG", "Close", last, last, &close, 1), 1);
  Reload(db);
  const auto reread = Column(db, "LONG", "Close");
  ASSERT_EQ(reread.size(), 40000u);
  EXPECT_EQ(reread.back(), 12345);
  EXPECT_EQ(reread[20000], 0);

  // A data file can count no more rows: the table refuses to grow, and keeps what it holds.
  ASSERT_EQ(Column(db, "FULL", "Close").size(), 65534u);
  EXPECT_NE(CreateRecord(kServer, db.c_str(), "FULL", LastDateTime(kServer, db.c_str(), "FULL") + 1), 1);
  std::ifstream log(fs::path(METASTOCK_DRIVER).parent_path() / "Log" / "MetaStockDrv.txt");
  EXPECT_NE(
      std::string(std::istreambuf_iterator<char>(log), {}).find(db + "FULL not changed: a data file holds at most"),
      std::string::npos);
  Reload(db);
  EXPECT_EQ(Column(db, "FULL", "Close").size(), 65534u);
}

TEST_F(MetaStockDriverTest, EditsAndNewFoldersSurviveAnUnload) {
  MakeFixture();
  const std::string created = Folder("created");
  ASSERT_EQ(CreateDatabase(kServer, created.c_str()), 1);
  ASSERT_EQ(CreateTable(kServer, created.c_str(), "NEW"), 1);
  ASSERT_EQ(OpenTable(kServer, created.c_str(), "NEW"), 1);
  ASSERT_EQ(CreateRecord(kServer, created.c_str(), "NEW", Date(2020, 5, 4)), 1);
  double close = 42;
  ASSERT_EQ(SetColumn(kServer, created.c_str(), "NEW", "Close", Date(2020, 5, 4), Date(2020, 5, 4), &close, 1), 1);
  const std::string upper = Folder("UPPER");
  ASSERT_EQ(OpenDatabase(kServer, upper.c_str()), 1);
  ASSERT_EQ(SetColumn(kServer, upper.c_str(), "ACME", "Close", Date(2004, 1, 2), Date(2004, 1, 2), &close, 1), 1);

  UnloadAndLoad();
  EXPECT_EQ(Databases(), (std::vector<std::string>{upper, created}));
  ASSERT_EQ(OpenDatabase(kServer, created.c_str()), 1);
  EXPECT_EQ(Column(created, "NEW", "Close"), (std::vector<double>{42}));
  ASSERT_EQ(OpenDatabase(kServer, upper.c_str()), 1);
  EXPECT_EQ(Column(upper, "ACME", "Close"), (std::vector<double>{42, 11.75, 12.25, 12, 12.5}));
}

TEST_F(MetaStockDriverTest, IndexAndDataFileAgreeAfterAPeriodEdit) {
  MakeFixture();
  const std::string db = Folder("UPPER");
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  // A comment-only save of a new period: the index must still describe the data file's layout.
  ASSERT_EQ(SetCommentText(kServer, db.c_str(), "ACME", "CTFrequency", "I", 0), 1);
  ASSERT_EQ(CloseTable(kServer, db.c_str(), "ACME"), 1);
  Reload(db);
  EXPECT_EQ(Column(db, "ACME", "Close"), (std::vector<double>{10.5, 11.75, 12.25, 12, 12.5}));
  EXPECT_EQ(Column(db, "ACME", "Open"), (std::vector<double>{10, 10.5, 11.75, 12.25, 12}));
}

TEST_F(MetaStockDriverTest, WritesThroughAUniqueTemporaryFileKeepingTheMode) {
  MakeFixture();
  const std::string db = Folder("UPPER");
  const fs::path outside = root_ / "outside.txt";
  std::ofstream(outside) << "keep";
  fs::create_symlink(outside, root_ / "UPPER" / "F1.DAT.tmp");  // a planted link at a guessable name
  ASSERT_EQ(chmod((root_ / "UPPER" / "F1.DAT").c_str(), 0640), 0);
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  double close = 1;
  ASSERT_EQ(SetColumn(kServer, db.c_str(), "ACME", "Close", Date(2004, 1, 2), Date(2004, 1, 2), &close, 1), 1);
  ASSERT_EQ(CloseTable(kServer, db.c_str(), "ACME"), 1);
  EXPECT_EQ(Bytes("outside.txt"), "keep");
  EXPECT_EQ(fs::status(root_ / "UPPER" / "F1.DAT").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Column(db, "ACME", "Close").front(), 1);
}

TEST_F(MetaStockDriverTest, XmasterFoldersAreReadOnly) {
  MakeFixture();
  std::ofstream(root_ / "UPPER" / "XMASTER") << "index of more than 255 securities";
  const auto before = Snapshot();
  const std::string db = Folder("UPPER");
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  EXPECT_EQ(Column(db, "ACME", "Close"), (std::vector<double>{10.5, 11.75, 12.25, 12, 12.5}));
  double close = 1;
  EXPECT_EQ(SetColumn(kServer, db.c_str(), "ACME", "Close", Date(2004, 1, 2), Date(2004, 1, 2), &close, 1), 0);
  EXPECT_NE(CreateRecord(kServer, db.c_str(), "ACME", Date(2004, 1, 9)), 1);
  EXPECT_EQ(SetCommentText(kServer, db.c_str(), "ACME", "Symbol", "X", 0), 0);
  EXPECT_EQ(CreateTable(kServer, db.c_str(), "NEW"), 0);
  EXPECT_EQ(DeleteTable(kServer, db.c_str(), "PLAIN"), 0);
  EXPECT_EQ(Column(db, "ACME", "Close").front(), 10.5);
  CloseServer(kServer);
  UnloadAndLoad();
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(MetaStockDriverTest, FoldersWithoutWritePermissionAreReadOnly) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  MakeFixture();
  const fs::path folder = root_ / "UPPER";
  for (const auto& entry : fs::directory_iterator(folder)) fs::permissions(entry.path(), fs::perms::owner_read);
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  const auto before = Snapshot();
  const std::string db = Folder("UPPER");
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  EXPECT_EQ(Column(db, "ACME", "Close").size(), 5u);
  double close = 1;
  EXPECT_EQ(SetColumn(kServer, db.c_str(), "ACME", "Close", Date(2004, 1, 2), Date(2004, 1, 2), &close, 1), 0);
  EXPECT_EQ(CreateTable(kServer, db.c_str(), "NEW"), 0);
  CloseServer(kServer);
  EXPECT_EQ(Snapshot(), before);
  fs::permissions(folder, fs::perms::owner_all);
}

TEST_F(MetaStockDriverTest, DamagedFoldersAndOddCalls) {
  MakeFixture();
  // EMASTER counts more records than it holds: the complete ones are read.
  {
    std::fstream emaster(root_ / "UPPER" / "EMASTER", std::ios::in | std::ios::out | std::ios::binary);
    emaster.write("\x09", 1);
  }
  fs::resize_file(root_ / "UPPER" / "EMASTER", 3 * 192 + 100);
  const std::string db = Folder("UPPER");
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  EXPECT_EQ(Tables(db), (std::vector<std::string>{"ACME", "CRUDE OIL FUTURES MARCH"}));
  // A folder link out of the tree is not followed.
  fs::create_directory_symlink(root_ / "MASTERONLY", root_ / "UPPER" / "linked");
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  EXPECT_EQ(Databases(), (std::vector<std::string>{db}));
  // An empty table name closes no folder.
  EXPECT_NE(CloseTable(kServer, db.c_str(), ""), 1);
  EXPECT_EQ(Databases(), (std::vector<std::string>{db}));
  // An index the driver cannot read is not replaced by a new database.
  fs::create_directories(root_ / "broken");
  std::ofstream(root_ / "broken" / "MASTER") << "damaged";
  EXPECT_EQ(CreateDatabase(kServer, Folder("broken").c_str()), 0);
  EXPECT_EQ(Bytes("broken/MASTER"), "damaged");
  EXPECT_FALSE(fs::exists(root_ / "broken" / "emaster"));
  // Every comment: a buffer below 20 characters gets nothing.
  EXPECT_EQ(Comment(db, "ACME", "Symbol", 19), "");
  char text[19] = "x";
  EXPECT_EQ(GetCommentText(kServer, db.c_str(), "ACME", "Symbol", text, sizeof text), 0);
  EXPECT_STREQ(text, "");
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
