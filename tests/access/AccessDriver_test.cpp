// Access.so loaded by the data manager on files below the test's folder, with a registry store of
// each test's own: the list of files across unloads and crashes, the edge cases of the exports,
// files it must not open, and the file chooser.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "drivers/framework/dao/NvTimeSeriesDaoDB.h"
#include "libs/dtmgr/NvDtMgr.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoTableDef.h"
#include "platform/registry/Profile.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/ScriptedPrompts.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kServer = "MS Access";
constexpr double kInf = std::numeric_limits<double>::infinity();

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class AccessDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = nvtest::TestFolder();
    setenv("NV_REGISTRY_PATH", (folder_ / "registry.db").c_str(), 1);
    Load();
  }
  void TearDown() override { CloseModule(nullptr); }

  static void Load() {
    ASSERT_EQ(OpenModule(ACCESS_DRIVER), 1);
    ASSERT_EQ(OpenServer(kServer), 1);
  }
  // Unloads the driver without CloseServer, as a program that ends would, and loads it again.
  static void UnloadAndLoad() {
    CloseModule(nullptr);
    Load();
  }
  std::string File(const std::string& name) const { return (folder_ / name).string(); }

  static std::vector<std::string> Databases() {
    std::vector<std::string> names;
    char name[261];
    for (int i = 0; i < NumDatabases(kServer); ++i)
      if (GetDatabaseName(kServer, i, name, sizeof name)) names.emplace_back(name);
    return names;
  }
  // The driver's list in the registry store.
  static std::string Listed(const std::string& path) {
    SetRegistryKey("Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\MS Access");
    SetProfileName("Access");
    return GetProfileString("Databases", path.c_str(), "");
  }
  // A series of days 1 .. records with Close = day * 10.
  static void WriteSeries(const std::string& db, const char* table, int records) {
    ASSERT_EQ(CreateTable(kServer, db.c_str(), table), 1);
    std::vector<double> block;
    for (int i = 1; i <= records; ++i) block.push_back(36525 + i);
    for (int i = 1; i <= records; ++i) block.push_back((36525 + i) * 10.0);
    ASSERT_EQ(SetData(kServer, db.c_str(), table, "Date,Close", kInf, kInf, block.data(), int(block.size())), 1);
  }
  static std::vector<double> Closes(const std::string& db, const char* table) {
    std::vector<double> values(std::size_t(std::max(NumRecords(kServer, db.c_str(), table, kInf, kInf), 0)));
    if (GetColumn(kServer, db.c_str(), table, "Close", kInf, kInf, values.data(), int(values.size())) != 1) return {};
    return values;
  }

  fs::path folder_;
};

// Files created in a run that crashes, and in one that ends without CloseServer, are listed in the
// next run with their tables; the list is in the store from the first file on.
TEST_F(AccessDriverTest, FilesAreRememberedWithoutCloseServerAndAcrossACrash) {
  const std::string crashed = File("crashed.mdb"), unloaded = File("unloaded.mdb");
  CloseModule(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (OpenModule(ACCESS_DRIVER) != 1 || CreateDatabase(kServer, crashed.c_str()) != 1 ||
        CreateTable(kServer, crashed.c_str(), "IBM") != 1)
      _exit(1);
    _exit(0);  // no unload, no CloseServer
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Listed(crashed), crashed);

  Load();
  ASSERT_EQ(CreateDatabase(kServer, unloaded.c_str()), 1);
  EXPECT_TRUE(fs::exists(unloaded));
  EXPECT_EQ(NumTables(kServer, unloaded.c_str()), 0);
  WriteSeries(unloaded, "MSFT", 5);
  UnloadAndLoad();

  EXPECT_EQ(Databases(), (std::vector<std::string>{crashed, unloaded}));
  ASSERT_EQ(OpenDatabase(kServer, unloaded.c_str()), 1);
  EXPECT_EQ(Closes(unloaded, "MSFT"), (std::vector<double>{365260, 365270, 365280, 365290, 365300}));
  ASSERT_EQ(OpenDatabase(kServer, crashed.c_str()), 1);
  EXPECT_EQ(NumTables(kServer, crashed.c_str()), 1);
}

// A listed file deleted meanwhile is dropped at OpenServer; DeleteDatabase deletes the file with
// SQLite's side files and drops its value at once; CloseTable without a table forgets a file.
TEST_F(AccessDriverTest, TheListFollowsTheFiles) {
  const std::string kept = File("kept.mdb"), gone = File("gone.mdb"), deleted = File("deleted.mdb"),
                    closed = File("closed.mdb");
  for (const std::string& path : {kept, gone, deleted, closed}) ASSERT_EQ(CreateDatabase(kServer, path.c_str()), 1);
  UnloadAndLoad();
  ASSERT_EQ(NumDatabases(kServer), 4);
  CloseModule(nullptr);
  fs::remove(gone);
  Load();
  EXPECT_EQ(Databases(), (std::vector<std::string>{closed, deleted, kept}));
  EXPECT_EQ(Listed(gone), "");

  std::ofstream(deleted + "-journal") << "left by a crash";
  EXPECT_EQ(DeleteDatabase(kServer, deleted.c_str()), 1);
  EXPECT_FALSE(fs::exists(deleted));
  EXPECT_FALSE(fs::exists(deleted + "-journal"));
  EXPECT_EQ(Listed(deleted), "");
  EXPECT_EQ(DeleteDatabase(kServer, deleted.c_str()), 0) << "no longer a database of the server";

  EXPECT_EQ(CloseTable(kServer, closed.c_str(), nullptr), 1);
  EXPECT_EQ(Listed(closed), "");
  EXPECT_TRUE(fs::exists(closed)) << "forgotten, not deleted";
  EXPECT_EQ(CloseTable(kServer, File("never.mdb").c_str(), nullptr), 1);
  EXPECT_EQ(Databases(), (std::vector<std::string>{kept}));
  EXPECT_EQ(Listed(kept), kept);
}

TEST_F(AccessDriverTest, DatabasesAreOpenedOnlyFromFullPathsOfExistingOrNewFiles) {
  const std::string missing = File("missing.mdb"), existing = File("existing.mdb");
  EXPECT_EQ(OpenDatabase(kServer, missing.c_str()), 0);
  EXPECT_FALSE(fs::exists(missing));
  EXPECT_EQ(NumDatabases(kServer), 0);

  ASSERT_EQ(CreateDatabase(kServer, existing.c_str()), 1);
  WriteSeries(existing, "IBM", 3);
  EXPECT_EQ(CloseDatabase(kServer, existing.c_str()), 1);
  EXPECT_EQ(CreateDatabase(kServer, existing.c_str()), 1) << "an existing file is opened";
  EXPECT_EQ(Closes(existing, "IBM").size(), 3u);
  EXPECT_EQ(CloseDatabase(kServer, missing.c_str()), 0);

  const std::string tooLong = File(std::string(260, 'x') + ".mdb");
  for (const std::string& refused : {std::string("relative.mdb"), tooLong}) {
    SCOPED_TRACE(refused);
    EXPECT_EQ(CreateDatabase(kServer, refused.c_str()), 0);
    EXPECT_NE(access(refused.c_str(), F_OK), 0);
  }
  EXPECT_EQ(NumDatabases(kServer), 1);
}

TEST_F(AccessDriverTest, ExportsAnswerAsTheDriverInterfaceAsks) {
  const std::string file = File("edge.mdb");
  const char* db = file.c_str();
  const char* nope = "/no/such.mdb";
  ASSERT_EQ(CreateDatabase(kServer, db), 1);
  WriteSeries(file, "IBM", 5);
  EXPECT_EQ(MaxServerName(), 260);
  EXPECT_EQ(MaxDatabaseName(kServer), 260);
  EXPECT_EQ(MaxTableName(kServer, db), 35);
  EXPECT_EQ(MaxColumnName(kServer, db, "IBM"), 64);
  EXPECT_EQ(MaxCommentText(kServer, db, "IBM"), 254);

  EXPECT_EQ(NumTables(kServer, nope), -1);
  EXPECT_EQ(CreateTable(kServer, nope, "X"), -1);
  EXPECT_EQ(DeleteTable(kServer, nope, "IBM"), -1);
  EXPECT_EQ(CreateRecord(kServer, db, "NOPE", 36600), -1);
  EXPECT_EQ(DeleteRecord(kServer, db, "NOPE", 36600), -1);
  EXPECT_EQ(CreateRecord(kServer, db, "IBM", 36527), 0) << "an existing date";
  EXPECT_EQ(CreateTable(kServer, db, std::string(35, 'T').c_str()), 0) << "longer than a name buffer";

  // Counts are limited to the records: nothing is written past them.
  std::vector<double> dates(8, -1);
  EXPECT_EQ(GetDates(kServer, db, "IBM", kInf, kInf, dates.data(), 8), 1);
  EXPECT_EQ(dates, (std::vector<double>{36526, 36527, 36528, 36529, 36530, -1, -1, -1}));

  // Columns of a closed series; a column created without opening.
  EXPECT_EQ(CloseTable(kServer, db, "IBM"), 1);
  EXPECT_EQ(NumColumns(kServer, db, "IBM"), 1);
  EXPECT_EQ(CreateColumn(kServer, db, "IBM", "Open"), 1);
  EXPECT_EQ(NumColumns(kServer, db, "IBM"), 2);
  // A closed series counts its range and gives its dates: it is opened first.
  EXPECT_EQ(CloseTable(kServer, db, "IBM"), 1);
  EXPECT_EQ(NumRecords(kServer, db, "IBM", 36527, 36528), 2);
  EXPECT_EQ(CloseTable(kServer, db, "IBM"), 1);
  EXPECT_EQ(GetRecordDate(kServer, db, "IBM", 1), 36527);

  // Comments belong to the file; one is stored only when it reads back whole.
  for (const char* reserved : {"File", "FILE", "seriesname"})
    EXPECT_EQ(SetCommentText(kServer, db, "IBM", reserved, "x", 0), 0) << reserved;
  EXPECT_EQ(NumComments(kServer, db, "IBM"), 0);
  const std::string longest(253, 'c');
  EXPECT_EQ(SetCommentText(kServer, db, "IBM", "SeriesNotes", longest.c_str(), 0), 1);
  EXPECT_EQ(SetCommentText(kServer, db, "IBM", "SeriesNotes", (longest + "d").c_str(), 0), 0);
  char text[254];
  EXPECT_EQ(GetCommentText(kServer, db, "IBM", "SeriesNotes", text, sizeof text), 1);
  EXPECT_EQ(std::string(text), longest);
  EXPECT_EQ(NumComments(kServer, db, "any table"), 1);
  EXPECT_EQ(NumComments(kServer, nope, "IBM"), 0);
  char name[64];
  EXPECT_EQ(GetCommentName(kServer, db, nullptr, 0, name, sizeof name), 1);
  EXPECT_EQ(std::string(name), "SeriesNotes");
}

// More series than the open-table queue holds: the first is closed by the queue, and its range is
// still counted as a range.
TEST_F(AccessDriverTest, ASubRangeIsCountedAfterTheQueueClosedTheSeries) {
  const std::string file = File("many.mdb");
  ASSERT_EQ(CreateDatabase(kServer, file.c_str()), 1);
  WriteSeries(file, "S00", 10);
  for (int i = 1; i < 60; ++i) WriteSeries(file, ("S" + std::to_string(i)).c_str(), 1);
  EXPECT_EQ(NumRecords(kServer, file.c_str(), "S00", 36527, 36530), 4);
  EXPECT_EQ(NumRecords(kServer, file.c_str(), "S00", kInf, kInf), 10);
}

// A real Access file is neither opened nor listed nor changed, and the log says why.
TEST_F(AccessDriverTest, ARealAccessFileIsRefusedUntouched) {
  const std::string jet = File("real.mdb");
  std::string page(4096, '\0');
  page.replace(0, 4, std::string("\x00\x01\x00\x00", 4));
  page.replace(4, 15, "Standard Jet DB");
  std::ofstream(jet, std::ios::binary) << page;

  EXPECT_EQ(OpenDatabase(kServer, jet.c_str()), 0);
  EXPECT_EQ(CreateDatabase(kServer, jet.c_str()), 0);
  // Listed by an earlier run: dropped when it fails to open.
  CloseModule(nullptr);
  SetRegistryKey("Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\MS Access");
  SetProfileName("Access");
  WriteProfileString("Databases", jet.c_str(), jet.c_str());
  Load();
  EXPECT_EQ(Databases(), std::vector<std::string>{jet});
  EXPECT_EQ(OpenDatabase(kServer, jet.c_str()), 0);
  EXPECT_EQ(DeleteDatabase(kServer, jet.c_str()), 0);
  EXPECT_TRUE(Databases().empty());
  EXPECT_EQ(Listed(jet), "");
  EXPECT_EQ(ReadAll(jet), page);
  const std::string log = ReadAll(nvtest::ProgramFolder() / "DataDrv" / "Log" / "Access.txt");
  EXPECT_NE(log.find("'" + jet + "' is a Microsoft Access (Jet) database"), std::string::npos) << log;
}

// A file written by another program of the store may hold names longer than the driver's limits.
// Such a name is given back as no name rather than cut, where it would name another table (here
// the 34-byte one) or column, or none.
TEST_F(AccessDriverTest, NamesBeyondTheLimitsOfAFileWrittenElsewhereAreNotCut) {
  const std::string file = File("elsewhere.mdb");
  const std::string shortName(34, 'A'), longName = shortName + "X", wideName = "\u00dc" + std::string(33, 'B');
  const std::string wideColumn = "\u00c4" + std::string(62, 'C');
  {
    NvTimeSeriesDaoDB db;
    db.SetName(file);
    ASSERT_EQ(db.Open(), 1);
    for (const std::string& name : {shortName, longName, wideName}) ASSERT_EQ(db.CreateSeries(name), 1);
    ASSERT_EQ(db.Find(shortName)->AddColumn("Close"), 1);
    ASSERT_EQ(db.Find(shortName)->AddColumn(wideColumn.c_str()), 1);
  }
  ASSERT_EQ(OpenDatabase(kServer, file.c_str()), 1);
  ASSERT_EQ(NumTables(kServer, file.c_str()), 3);
  std::vector<std::pair<int, std::string>> listed;
  char name[80];
  for (int i = 0; i < 3; ++i) {
    const int result = GetTableName(kServer, file.c_str(), i, name, MaxTableName(kServer, file.c_str()));
    listed.emplace_back(result, name);
  }
  EXPECT_EQ(listed, (std::vector<std::pair<int, std::string>>{{1, shortName}, {0, ""}, {0, ""}}));
  ASSERT_EQ(NumColumns(kServer, file.c_str(), shortName.c_str()), 2);
  EXPECT_EQ(GetColumnName(kServer, file.c_str(), shortName.c_str(), 0, name, 64), 1);
  EXPECT_STREQ(name, "Close");
  EXPECT_EQ(GetColumnName(kServer, file.c_str(), shortName.c_str(), 1, name, 64), 0);
  EXPECT_STREQ(name, "");
  // A copy cannot take the column it cannot name, so it fails instead of leaving it out.
  const std::string copy = File("copy.mdb");
  ASSERT_EQ(CreateDatabase(kServer, copy.c_str()), 1);
  ASSERT_EQ(CreateTable(kServer, copy.c_str(), "T"), 1);
  EXPECT_EQ(NvCopyTable(kServer, file.c_str(), shortName.c_str(), kServer, copy.c_str(), "T"), 0);
}

// A link whose source database path does not fit a comment of the table is not kept in part: the
// table keeps no link rather than the new server and table beside its old database.
TEST_F(AccessDriverTest, ALinkThatCannotBeStoredWholeLeavesNoLink) {
  const std::string target = File("target.mdb"), near = File("near.mdb");
  // A path of 256 bytes: a database name, but longer than a comment holds.
  const fs::path deep = folder_ / std::string(256 - folder_.string().size() - 2 - 7, 'd');
  fs::create_directories(deep);
  const std::string far = (deep / "far.mdb").string();
  ASSERT_EQ(far.size(), 256u);
  for (const std::string& db : {target, near, far}) {
    ASSERT_EQ(CreateDatabase(kServer, db.c_str()), 1);
    WriteSeries(db, db == target ? "Copy" : "Quotes", 3);
  }
  ASSERT_EQ(NvLinkTable(kServer, target.c_str(), "Copy", kServer, near.c_str(), "Quotes"), 1);
  EXPECT_EQ(NvLinkTable(kServer, target.c_str(), "Copy", kServer, far.c_str(), "Quotes"), 0);
  char text[300];
  for (const char* comment : {"LinkServer", "LinkDatabase", "LinkTable"}) {
    GetCommentText(kServer, target.c_str(), "Copy", comment, text, sizeof text);
    EXPECT_STREQ(text, "") << comment;
  }
  EXPECT_EQ(NvUpdateTable(kServer, target.c_str(), "Copy"), -1) << "no link to update from";
}

// The column names in their order and spelling, then the dates and each column's values.
std::pair<std::vector<std::string>, std::vector<std::vector<double>>> Exact(const std::string& db, const char* t) {
  std::pair<std::vector<std::string>, std::vector<std::vector<double>>> exact;
  OpenTable(kServer, db.c_str(), t);
  const int n = std::max(NumRecords(kServer, db.c_str(), t, kInf, kInf), 0);
  exact.second.emplace_back(std::size_t(n));
  GetDates(kServer, db.c_str(), t, kInf, kInf, exact.second.back().data(), n);
  char name[100];
  for (int c = 0; c < NumColumns(kServer, db.c_str(), t); ++c) {
    GetColumnName(kServer, db.c_str(), t, c, name, sizeof name);
    exact.first.push_back(name);
    exact.second.emplace_back(std::size_t(n));
    GetColumn(kServer, db.c_str(), t, name, kInf, kInf, exact.second.back().data(), n);
  }
  return exact;
}

// A copy over a table with a column of its own and one spelt otherwise lands as the source,
// columns in its order and spelling; when the driver cannot drop the table's own column (another
// program indexed it), the copy fails as a whole and the table keeps its rows and columns.
TEST_F(AccessDriverTest, ACopyOverATableWithColumnsOfItsOwnLandsWholeOrNotAtAll) {
  const std::string db = File("copy.mdb");
  ASSERT_EQ(CreateDatabase(kServer, db.c_str()), 1);
  WriteSeries(db, "A", 3);
  double old[] = {36000, 36001, /*Extra*/ 1, 2, /*close*/ 3, 4};
  for (const char* table : {"T", "U"}) {
    ASSERT_EQ(CreateTable(kServer, db.c_str(), table), 1);
    ASSERT_EQ(SetData(kServer, db.c_str(), table, "Date,Extra,close", kInf, kInf, old, 6), 1);
  }
  ASSERT_EQ(NvCopyTable(kServer, db.c_str(), "A", kServer, db.c_str(), "U"), 1);
  EXPECT_EQ(Exact(db, "U"), Exact(db, "A"));
  EXPECT_EQ(Exact(db, "U").first, std::vector<std::string>{"Close"});

  ASSERT_EQ(CloseDatabase(kServer, db.c_str()), 1);
  {
    dao::Database file;
    file.Open(db);
    dao::TableDef def(file);
    def.Open("T");
    def.CreateIndex({"ByExtra", {{"Extra"}}});
  }
  ASSERT_EQ(OpenDatabase(kServer, db.c_str()), 1);
  const auto before = Exact(db, "T");
  ASSERT_EQ(before.first, (std::vector<std::string>{"Extra", "close"}));
  EXPECT_EQ(NvCopyTable(kServer, db.c_str(), "A", kServer, db.c_str(), "T"), 0);
  char why[300] = "";
  EXPECT_EQ(NvGetLastError(why, sizeof why), 1);
  EXPECT_STREQ(why, "the destination refused the copy");
  EXPECT_EQ(Exact(db, "T"), before);
}

// The file chooser takes new names, starts at the file chosen last, and refuses a path that does
// not fit a database name rather than cutting it, telling the user why.
TEST_F(AccessDriverTest, TheFileChooserNamesNewFilesAndRefusesLongPaths) {
  nvtest::ScriptedPrompts prompts;
  EXPECT_EQ(OpenDatabaseDlg(nullptr, kServer, nullptr, 260), 1);
  EXPECT_TRUE(prompts.questions.empty());

  char buffer[260] = "";
  prompts.answers = {File("fresh")};
  ASSERT_EQ(OpenDatabaseDlg(nullptr, kServer, buffer, sizeof buffer), 1);
  EXPECT_EQ(std::string(buffer), File("fresh.mdb")) << "the default extension";
  ASSERT_EQ(prompts.questions.size(), 1u);
  EXPECT_EQ(prompts.questions[0].kind, "new path");
  EXPECT_EQ(prompts.questions[0].prompt, "Microsoft Access databases (*.mdb)|*.mdb||");

  buffer[0] = '\0';
  const std::string longPath = "/" + std::string(295, 'p') + ".mdb";
  prompts.answers = {longPath};
  EXPECT_EQ(OpenDatabaseDlg(nullptr, kServer, buffer, sizeof buffer), 0);
  EXPECT_EQ(std::string(buffer), "");
  ASSERT_EQ(prompts.questions.size(), 3u);
  EXPECT_EQ(prompts.questions[1].initial, File("fresh.mdb")) << "starts at the file chosen last";
  EXPECT_EQ(prompts.questions[2].kind, "notice") << "the user is told why, not only the log";
  EXPECT_NE(prompts.questions[2].prompt.find("too long"), std::string::npos) << prompts.questions[2].prompt;

  std::strcpy(buffer, File("given.mdb").c_str());
  prompts.answers = {File("other.mdb")};
  ASSERT_EQ(OpenDatabaseDlg(nullptr, kServer, buffer, sizeof buffer), 1);
  EXPECT_EQ(prompts.questions[3].initial, File("given.mdb"));
  EXPECT_EQ(std::string(buffer), File("other.mdb"));
  EXPECT_EQ(OpenDatabaseDlg(nullptr, kServer, buffer, sizeof buffer), 0) << "cancelled";
}

}  // namespace
