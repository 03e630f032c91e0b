/*
 * Tests the data manager against copies of the test drivers, each placed in a fresh folder for
 * each test. The tests cover loading a folder of modules, routing calls by server name, the
 * failure values for unknown servers and missing exports, name checks, evicting open tables, and
 * copying and linking tables between modules. Each test fills its ModuleFolder, loads it with
 * OpenModulePath relative to the program folder, and checks results through the manager's exported
 * functions. Direct bypasses the manager to call one module's own export. The drivers write
 * "<module>\t<what>" lines to the file named by NV_TESTDRV_LOG, so a test can see which driver
 * calls happened.
 */
#include <dlfcn.h>
#include <stdlib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "libs/dtmgr/NvDtMgr.h"
#include "tests/dtmgr/ModuleFolder.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Serves as the open upper end of date ranges, as the missing-value marker in tables, and as the
// failure value of the date functions.
constexpr double kInf = std::numeric_limits<double>::infinity();

// Empty when GetModuleName answers 0 for index i, so an index out of range compares as "".
std::string ModuleNameAt(int i) {
  char name[300];
  return GetModuleName(i, name, sizeof name) ? name : "";
}

// An index whose name GetServerName does not give is skipped, not listed as an empty name.
std::vector<std::string> ServerNames() {
  std::vector<std::string> names;
  char name[300];
  for (int i = 0; i < NumServers(); ++i)
    if (GetServerName(i, name, sizeof name)) names.push_back(name);
  return names;
}

// Calls a function of one loaded module directly, around the data manager.
template <class F>
F Direct(const std::filesystem::path& module, const char* function) {
  // RTLD_NOLOAD only finds a module the manager already loaded and never loads a second copy. The
  // dlclose below drops just the reference this call took, so the manager's own load keeps the
  // returned function callable.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(handle, nullptr);
  F f = reinterpret_cast<F>(dlsym(handle, function));
  dlclose(handle);
  return f;
}

// Every test gets its own module folder and call log; folder_ is destroyed after TearDown, and its
// destructor closes the modules and deletes the folder.
class DataManager : public ::testing::Test {
 protected:
  void SetUp() override {
    log_ = folder_.Path("calls.log");
    // The overwrite flag 1 replaces a path left by an earlier test, so the drivers log into this
    // test's folder.
    setenv("NV_TESTDRV_LOG", log_.c_str(), 1);
  }
  void TearDown() override { unsetenv("NV_TESTDRV_LOG"); }
  // ReadLog of a missing file gives no lines, so after ClearLog the log reads as empty until a
  // driver writes again.
  void ClearLog() { std::filesystem::remove(log_); }

  // Built when the fixture is constructed, when the running test already has its info, so the
  // folder is named after that test and starts empty.
  ModuleFolder folder_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  std::filesystem::path log_;
};

// The folder also holds a non-library ending in .so, a directory named .so, a dangling link and a
// text file. The whole load still answers 1 with the two real drivers, which shows those entries
// are skipped. TestA.so is added second but gets index 0, because modules are ordered by file
// name.
TEST_F(DataManager, LoadsTheLibrariesOfAFolderInNameOrderOnce) {
  folder_.AddDriver("TestDrv", "TestB.so");
  folder_.AddDriver("TestDrvRO", "TestA.so");
  folder_.AddFile("Notes.so", "not a library");
  folder_.AddFile("readme.txt", "ignored");
  std::filesystem::create_directory(folder_.Path("Folder.so"));
  std::filesystem::create_symlink(folder_.Path("Gone.so"), folder_.Path("Dangling.so"));
  ASSERT_EQ(OpenModulePath(folder_.BelowProgram().c_str()), 1);
  EXPECT_EQ(NumModules(), 2);
  EXPECT_EQ(ModuleNameAt(0), "TestA");
  EXPECT_EQ(ModuleNameAt(1), "TestB");
  EXPECT_THAT(ServerNames(), ElementsAre("TestA", "TestB"));
  char path[4096];
  ASSERT_EQ(GetModulePath(1, path, sizeof path), 1);
  // The module path comes back canonical, with the relative folder resolved.
  EXPECT_EQ(std::filesystem::path(path), std::filesystem::canonical(folder_.Path("TestB.so")));

  // Already loaded: by folder again or by path, nothing is loaded twice.
  EXPECT_EQ(OpenModulePath(folder_.BelowProgram().c_str()), 1);
  EXPECT_EQ(OpenModule(folder_.Path("TestB.so").c_str()), 1);
  std::filesystem::create_directory(folder_.Path("links"));
  std::filesystem::create_symlink(folder_.Path("TestB.so"), folder_.Path("links/Other.so"));
  // The link has another file name but resolves to TestB.so, so it counts as already loaded and
  // NumModules stays 2.
  EXPECT_EQ(OpenModule(folder_.Path("links/Other.so").c_str()), 1);
  EXPECT_EQ(NumModules(), 2);
  // A file that dlopen cannot load answers 0 when it is named directly.
  EXPECT_EQ(OpenModule(folder_.Path("Notes.so").c_str()), 0);
  EXPECT_EQ(OpenModulePath("no/such/folder"), 0);
  std::filesystem::create_directory(folder_.Path("empty"));
  std::filesystem::create_directory(folder_.Path("nodrivers"));
  std::filesystem::copy_file(folder_.Path("Notes.so"), folder_.Path("nodrivers/Notes.so"));
  // A folder with no loadable driver answers 0, like the missing folder just above.
  EXPECT_EQ(OpenModulePath((folder_.BelowProgram() + "/empty").c_str()), 0) << "no driver: as if missing";
  EXPECT_EQ(OpenModulePath((folder_.BelowProgram() + "/nodrivers").c_str()), 0);

  // Answers the number of modules it closed; their servers leave the list with them.
  EXPECT_EQ(CloseModulePath(folder_.BelowProgram().c_str()), 2);
  EXPECT_EQ(NumModules(), 0);
  EXPECT_EQ(NumServers(), 0);
}

// Case.so and case.so can sit side by side only on a case-sensitive file system. The file name
// order puts "Case" before "case", which makes Case.so the first module for case-less matching.
TEST_F(DataManager, RoutesByExactNameThenWithoutCaseAndTheFirstModuleWins) {
  folder_.AddDriver("TestDrv", "Case.so");
  folder_.AddDriver("TestDrv", "case.so");
  std::filesystem::create_directory(folder_.Path("later"));
  folder_.AddDriver("TestDrv", "later/Case.so");
  ASSERT_EQ(OpenModulePath(folder_.BelowProgram().c_str()), 1);
  ASSERT_EQ(OpenModule(folder_.Path("later/Case.so").c_str()), 1);
  EXPECT_EQ(NumModules(), 3);
  // later/Case.so is loaded and counted as a module, but its server name is already taken by the
  // first Case.so.
  EXPECT_THAT(ServerNames(), ElementsAre("Case", "case"));  // the later "Case" is not listed again

  ASSERT_EQ(CreateDatabase("case", "OnlyLower"), 1);
  ASSERT_EQ(CreateDatabase("CASE", "OnlyUpper"), 1);  // no exact match: the first module, "Case"
  using NumDbs = int (*)(const char*);
  // Each copy starts with one seeded database, so a count of 2 means one creation reached it.
  // case.so got OnlyLower and Case.so got OnlyUpper, while later/Case.so is shadowed by the first
  // "Case" and still has 1.
  EXPECT_EQ(Direct<NumDbs>(folder_.Path("case.so"), "NumDatabases")("case"), 2);
  EXPECT_EQ(Direct<NumDbs>(folder_.Path("Case.so"), "NumDatabases")("Case"), 2);
  EXPECT_EQ(Direct<NumDbs>(folder_.Path("later/Case.so"), "NumDatabases")("Case"), 1);
  // Only server names fall back to a case-less match here: the database name "onlyupper" answers
  // 0.
  EXPECT_EQ(NvExistsDatabase("Case", "OnlyUpper"), 1);
  EXPECT_EQ(NvExistsDatabase("Case", "OnlyLower"), 0);
  EXPECT_EQ(NvExistsDatabase("Case", "onlyupper"), 0);
}

// Each function has its own failure value: 0 for OpenServer and the database calls, -1 for
// table-level counts and opens, and kInf for dates.
TEST_F(DataManager, AnUnknownServerOrAMissingFunctionGivesTheFailureValue) {
  folder_.AddDriver("TestDrvRO", "ReadOnly.so");
  ASSERT_EQ(OpenModulePath(folder_.BelowProgram().c_str()), 1);
  double values[4];
  struct Case {
    const char* what;
    std::function<double(const char* server)> call;
    double failure;
  };
  const Case cases[] = {
      {"OpenServer", [](const char* s) { return OpenServer(s); }, 0},
      {"NumDatabases", [](const char* s) { return NumDatabases(s); }, 0},
      {"MaxDatabaseName", [](const char* s) { return MaxDatabaseName(s); }, 0},
      {"NumTables", [](const char* s) { return NumTables(s, "Seeded"); }, -1},
      {"OpenTable", [](const char* s) { return OpenTable(s, "Seeded", "Quotes"); }, -1},
      {"NumColumns", [](const char* s) { return NumColumns(s, "Seeded", "Quotes"); }, -1},
      {"NumRecords", [](const char* s) { return NumRecords(s, "Seeded", "Quotes", 0, kInf); }, -1},
      {"FirstDateTime", [](const char* s) { return FirstDateTime(s, "Seeded", "Quotes"); }, kInf},
      {"GetRecordDate", [](const char* s) { return GetRecordDate(s, "Seeded", "Quotes", 0); }, kInf},
      {"GetDates", [&](const char* s) { return GetDates(s, "Seeded", "Quotes", 0, kInf, values, 4); }, 0},
  };
  // "No Server" matches no module, either exactly or without case.
  for (const Case& c : cases) EXPECT_EQ(c.call("No Server"), c.failure) << c.what;

  // The read-only module lacks the writing functions.
  const struct {
    // The calls run while the array is initialised, before any check, all against the read-only
    // module.
    const char* what;
    int result, failure;
  } missing[] = {
      {"CreateDatabase", CreateDatabase("ReadOnly", "New"), 0},
      {"CreateTable", CreateTable("ReadOnly", "Seeded", "New"), -1},
      {"DeleteRecord", DeleteRecord("ReadOnly", "Seeded", "Quotes", 36526), -1},
      {"SetColumn", SetColumn("ReadOnly", "Seeded", "Quotes", "Open", 0, kInf, values, 4), 0},
      {"SetCommentText", SetCommentText("ReadOnly", "Seeded", "Quotes", "Symbol", "X", 0), 0},
      {"GetData", GetData("ReadOnly", "Seeded", "Quotes", "Open", 0, kInf, values, 4), 0},
  };
  // Each call lacks its export in TestDrvRO, so the manager answers the failure value without
  // reaching the driver.
  for (const auto& m : missing) EXPECT_EQ(m.result, m.failure) << m.what;

  // Names asked of an unknown server or a missing function come back empty.
  for (auto get : std::vector<std::function<int(char*, int)>>{
           [](char*b, int n) { return GetDatabaseName("No Server", 0, b, n); },
           [](char*b, int n) { return GetTableName("No Server", "Seeded", 0, b, n); },
           [](char*b, int n) { return GetCommentText("No Server", "Seeded", "Quotes", "Symbol", b, n); },
           [](char*b, int n) { return GetComments("ReadOnly", "Seeded", "Quotes", "Symbol", b, n); },
       }) {
    // The buffer starts non-empty to show that the manager itself writes the empty string on
    // failure.
    char buffer[16] = "untouched";
    EXPECT_EQ(get(buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
  }
  // Failed calls to unknown servers register no server.
  EXPECT_EQ(NumServers(), 1);
}

TEST_F(DataManager, CapabilitiesComeFromTheExportsWithoutCallingTheDriver) {
  folder_.AddDriver("TestDrv", "Full.so");
  folder_.AddDriver("TestDrvRO", "ReadOnly.so");
  ASSERT_EQ(OpenModulePath(folder_.BelowProgram().c_str()), 1);
  // The log is cleared after loading, so any line from here on would be a driver call made by a
  // capability query.
  ASSERT_THAT(ReadLog(log_), Not(IsEmpty()));  // loading asked each module for its servers
  ClearLog();
  EXPECT_EQ(NvCanCreateDatabase("Full"), 1);
  EXPECT_EQ(NvCanCreateTable("Full", "Seeded"), 1);
  EXPECT_EQ(NvCanCreateColumn("Full", "Seeded", "Quotes"), 1);
  // Lower-case "full" reaches Full through the case-less fallback.
  EXPECT_EQ(NvCanCreateRecord("full", "Seeded", "Quotes"), 1);
  EXPECT_EQ(NvCanCreateDatabase("ReadOnly"), 0);
  EXPECT_EQ(NvCanCreateTable("ReadOnly", "Seeded"), 0);
  EXPECT_EQ(NvCanCreateColumn("ReadOnly", "Seeded", "Quotes"), 0);
  EXPECT_EQ(NvCanCreateRecord("ReadOnly", "Seeded", "Quotes"), 0);
  EXPECT_EQ(NvCanCreateTable("No Server", "Seeded"), 0);
  // All nine queries are answered from the exports alone, without calling the driver.
  EXPECT_THAT(ReadLog(log_), IsEmpty());
}

TEST_F(DataManager, NamesAreCheckedBeforeTheyReachTheDriver) {
  folder_.AddDriver("TestDrv", "Full.so");
  ASSERT_EQ(OpenModulePath(folder_.BelowProgram().c_str()), 1);
  const std::string longest(34, 't');  // MaxTableName is 35 with the terminator
  // The rejected names are an empty name, a tab, a line feed, DEL and a null pointer; every one
  // must be refused for tables, databases and columns alike.
  const char* rejected[] = {"", "tab\there", "line\nfeed", "del\x7f", nullptr};
  for (const char* name : rejected) {
    EXPECT_EQ(CreateTable("Full", "Seeded", name), 0) << (name ? name : "null");
    EXPECT_EQ(CreateDatabase("Full", name), 0);
    EXPECT_EQ(CreateColumn("Full", "Seeded", "Quotes", name), 0);
  }
  EXPECT_EQ(CreateTable("Full", "Seeded", (longest + "t").c_str()), 0);
  // The seeded database still holds only its two tables, so no rejected or 35-character name was
  // created.
  EXPECT_EQ(NumTables("Full", "Seeded"), 2);
  EXPECT_EQ(CreateTable("Full", "Seeded", longest.c_str()), 1);
  // Column names allow 29 characters: 30 is refused and 29 is accepted.
  EXPECT_EQ(CreateColumn("Full", "Seeded", "Quotes", std::string(30, 'c').c_str()), 0);
  EXPECT_EQ(CreateColumn("Full", "Seeded", "Quotes", std::string(29, 'c').c_str()), 1);
  // Bytes above 0x7F pass, so only ASCII control characters are refused.
  EXPECT_EQ(CreateTable("Full", "Seeded", "caf\xC3\xA9"), 1);  // UTF-8 is not a control character
  // The destination name of a copy goes through the same length check as CreateTable.
  EXPECT_EQ(NvCopyTable("Full", "Seeded", "Quotes", "Full", "Seeded", (longest + "t").c_str()), 0);
}

// Source and Target run the full driver, ReadOnly lacks the writes, and Parts (TestDrvNoBlock)
// takes only the per-part calls. Target and Parts each start with an empty Copy table.
class CopyAndLink : public DataManager {
 protected:
  void SetUp() override {
    DataManager::SetUp();
    folder_.AddDriver("TestDrv", "Source.so");
    folder_.AddDriver("TestDrv", "Target.so");
    folder_.AddDriver("TestDrvRO", "ReadOnly.so");
    folder_.AddDriver("TestDrvNoBlock", "Parts.so");
    ASSERT_EQ(OpenModulePath(folder_.BelowProgram().c_str()), 1);
    ASSERT_EQ(CreateTable("Target", "Seeded", "Copy"), 1);
    ASSERT_EQ(CreateTable("Parts", "Seeded", "Copy"), 1);
  }

  // A destination as a user leaves it: records before, inside and after the source's dates, a
  // column the source lacks, one it shares spelt in other case and one it shares, out of order.
  static void FillOld(const char* s) {
    double dates[] = {36500, 36528.5, 36540, 36600};
    ASSERT_EQ(OpenTable(s, "Seeded", "Copy"), 1);
    ASSERT_EQ(SetDates(s, "Seeded", "Copy", 36500, 36600, dates, 4), 1);
    // The third close is kInf, a missing value the copy must not keep.
    double open[] = {9, 10, 11, 12}, extra[] = {1, 2, 3, 4}, close[] = {5, 6, kInf, 8};
    // "close" differs from the source's "Close" only in case, so the copy must replace it with the
    // source's spelling.
    for (const char* column : {"Open", "Extra", "close"}) ASSERT_EQ(CreateColumn(s, "Seeded", "Copy", column), 1);
    ASSERT_EQ(SetColumn(s, "Seeded", "Copy", "Open", 36500, 36600, open, 4), 1);
    ASSERT_EQ(SetColumn(s, "Seeded", "Copy", "Extra", 36500, 36600, extra, 4), 1);
    ASSERT_EQ(SetColumn(s, "Seeded", "Copy", "close", 36500, 36600, close, 4), 1);
  }
  // The column names in their order and spelling, and the content.
  static std::pair<std::vector<std::string>, std::vector<std::vector<double>>> Exact(const char* s, const char* d,
                                                                                     const char* t) {
    // Content opens the table first, which NumColumns and GetColumnName need: a closed table
    // reports 0 columns.
    auto content = Content(s, d, t);  // opens the table
    std::vector<std::string> names;
    char name[64];
    for (int c = 0; c < NumColumns(s, d, t); ++c)
      if (GetColumnName(s, d, t, c, name, sizeof name)) names.push_back(name);
    return {names, content};
  }
  static std::string LastError() {
    // Starts as "?" so that a call which writes nothing shows as "?" instead of an empty reason.
    char text[300] = "?";
    NvGetLastError(text, sizeof text);
    return text;
  }

  // Every value of the table, column by column, with its dates first.
  static std::vector<std::vector<double>> Content(const char* s, const char* d, const char* t) {
    OpenTable(s, d, t);
    // The range runs from the table's first to its last date, so n counts every record.
    const double first = FirstDateTime(s, d, t), last = LastDateTime(s, d, t);
    const int n = NumRecords(s, d, t, first, last);
    // Row 0 holds the dates, then one row per column follows in column order, each with n values.
    std::vector<std::vector<double>> content(1, std::vector<double>(n));
    GetDates(s, d, t, first, last, content[0].data(), n);
    char name[64];
    for (int c = 0; c < NumColumns(s, d, t); ++c) {
      GetColumnName(s, d, t, c, name, sizeof name);
      content.emplace_back(n);
      GetColumn(s, d, t, name, first, last, content.back().data(), n);
    }
    return content;
  }
  static std::string Comment(const char* name) {
    char text[300];
    GetCommentText("Target", "Seeded", "Copy", name, text, sizeof text);
    return text;
  }
};

// A full TestDrv-to-TestDrv copy must match the source value for value, the dates included.
TEST_F(CopyAndLink, CopiesDatesValuesAndMissingValuesBetweenModules) {
  ASSERT_EQ(NvCopyTable("Source", "Seeded", "Quotes", "Target", "Seeded", "Copy"), 1);
  const auto copied = Content("Target", "Seeded", "Copy");
  EXPECT_EQ(copied, Content("Source", "Seeded", "Quotes"));
  // There are six rows: the dates plus the five standard columns.
  ASSERT_EQ(copied.size(), 6u);
  // Row 5 is Volume and index 2 is its third record, the one StandardSeries leaves missing.
  EXPECT_EQ(copied[5][2], kInf);  // the missing volume stays missing
  // "source" resolves to Source without case, so source and destination are the same table; the
  // copy answers 1 and changes nothing.
  EXPECT_EQ(NvCopyTable("Source", "Seeded", "Quotes", "source", "Seeded", "Quotes"), 1);  // itself: no-op
  // A missing destination table is not created: the copy answers 0.
  EXPECT_EQ(NvCopyTable("Source", "Seeded", "Quotes", "Target", "Seeded", "Absent"), 0);
  EXPECT_EQ(NvCopyTable("Source", "Seeded", "Absent", "Target", "Seeded", "Copy"), 0);
  EXPECT_EQ(NvCopyTable("Source", "Seeded", "Quotes", "ReadOnly", "Seeded", "Quotes"), 0);
}

// A copy over an existing table, whether the driver takes a block write (Target) or only the
// per-part calls (Parts), leaves the source's dates, columns (in its order and spelling) and values
// and nothing else; an empty source leaves an empty table.
TEST_F(CopyAndLink, CopyOverATableLeavesAnExactReplica) {
  ASSERT_EQ(CreateTable("Source", "Seeded", "Empty"), 1);
  for (const char* server : {"Target", "Parts"}) {
    SCOPED_TRACE(server);
    FillOld(server);
    ASSERT_EQ(NvCopyTable("Source", "Seeded", "Quotes", server, "Seeded", "Copy"), 1);
    EXPECT_EQ(Exact(server, "Seeded", "Copy"), Exact("Source", "Seeded", "Quotes"));
    // A successful copy leaves NvGetLastError answering 0.
    EXPECT_EQ(NvGetLastError(nullptr, 0), 0);

    ASSERT_EQ(NvCopyTable("Source", "Seeded", "Empty", server, "Seeded", "Copy"), 1);
    OpenTable(server, "Seeded", "Copy");
    // The range 0 to 1e6 covers every date used here, so 0 means no record survived the empty
    // copy.
    EXPECT_EQ(NumRecords(server, "Seeded", "Copy", 0, 1e6), 0);
    EXPECT_EQ(NumColumns(server, "Seeded", "Copy"), 0);
  }
}

// A write the driver refuses part-way leaves the destination as it was, dates, columns and all,
// and the reason tells what the destination would not do.
TEST_F(CopyAndLink, AFailedCopyLeavesTheDestinationAsItWasAndSaysWhy) {
  // Writing a "TestRefuse" comment makes the test driver refuse the named call. Target refuses its
  // block write. Parts refuses only Volume, the last standard column, so the copy fails after the
  // earlier columns were written.
  const struct {
    const char* server;
    const char* refused;
    const char* why;
  } cases[] = {
      {"Target", "SetData", "the destination refused the records"},
      {"Parts", "SetColumn Volume", "the destination cannot hold the values of column \"Volume\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.server);
    FillOld(c.server);
    const auto old = Exact(c.server, "Seeded", "Copy");
    // The refusal is stored on the destination table itself, after the snapshot of its old state.
    ASSERT_EQ(SetCommentText(c.server, "Seeded", "Copy", "TestRefuse", c.refused, 0), 1);
    EXPECT_EQ(NvCopyTable("Source", "Seeded", "Quotes", c.server, "Seeded", "Copy"), 0);
    EXPECT_EQ(LastError(), c.why);
    EXPECT_EQ(Exact(c.server, "Seeded", "Copy"), old);
  }
  EXPECT_EQ(NvCopyTable("Source", "Seeded", "Absent", "Target", "Seeded", "Copy"), 0);
  // A source that cannot be opened fails before anything is written to the destination.
  EXPECT_EQ(LastError(), "the source table cannot be opened");
}

TEST_F(CopyAndLink, LinksUpdateFromTheirSourceAndUnlink) {
  // Linking a table to itself answers 0.
  EXPECT_EQ(NvLinkTable("Target", "Seeded", "Copy", "Target", "Seeded", "Copy"), 0);  // itself
  // NvUpdateTable answers -1 for a table with no link and 0 for a link that fails.
  EXPECT_EQ(NvUpdateTable("Target", "Seeded", "Copy"), -1);                           // no link yet
  EXPECT_EQ(LastError(), "the table has no link");
  // The link is stored as three comments on the linked table, which the next lines read back.
  ASSERT_EQ(NvLinkTable("Target", "Seeded", "Copy", "Source", "Seeded", "Quotes"), 1);
  EXPECT_EQ(Comment("LinkServer"), "Source");
  EXPECT_EQ(Comment("LinkDatabase"), "Seeded");
  EXPECT_EQ(Comment("LinkTable"), "Quotes");

  // A record is changed and another is added at the source, and the next update must carry both.
  double record[5] = {1, 2, 3, 4, kInf};
  ASSERT_EQ(SetRecord("Source", "Seeded", "Quotes", 36527, record, 5), 1);
  ASSERT_EQ(CreateRecord("Source", "Seeded", "Quotes", 36531), 1);
  ASSERT_EQ(NvUpdateTable("Target", "Seeded", "Copy"), 1);
  EXPECT_EQ(Content("Target", "Seeded", "Copy"), Content("Source", "Seeded", "Quotes"));
  // A record deleted at the source goes at the next update too, also from inside its dates.
  ASSERT_EQ(DeleteRecord("Source", "Seeded", "Quotes", 36528), 1);
  ASSERT_EQ(NvUpdateTable("Target", "Seeded", "Copy"), 1);
  EXPECT_EQ(Content("Target", "Seeded", "Copy"), Content("Source", "Seeded", "Quotes"));

  // A null source in all three names removes the link and its three comments.
  ASSERT_EQ(NvLinkTable("Target", "Seeded", "Copy", nullptr, nullptr, nullptr), 1);
  char text[260];
  for (const char* link : {"LinkServer", "LinkDatabase", "LinkTable"})
    EXPECT_EQ(GetCommentText("Target", "Seeded", "Copy", link, text, sizeof text), 0) << link << " removed";
  EXPECT_EQ(NvUpdateTable("Target", "Seeded", "Copy"), -1);
  EXPECT_EQ(NvLinkTable("Target", "Seeded", "Copy", nullptr, nullptr, nullptr), 1) << "nothing left to remove";
  // Naming only some of the source answers 0.
  EXPECT_EQ(NvLinkTable("Target", "Seeded", "Copy", "Source", nullptr, "Quotes"), 0);

  // A source that went, and a table that cannot store a link, say so.
  ASSERT_EQ(NvLinkTable("Target", "Seeded", "Copy", "Source", "Seeded", "Gone"), 1);
  EXPECT_EQ(NvUpdateTable("Target", "Seeded", "Copy"), 0);
  EXPECT_EQ(LastError(), "its source \"Gone\" in \"Seeded\" does not exist");
  // With SetCommentText refused, the link comments cannot be written, so linking fails with its
  // own reason.
  ASSERT_EQ(SetCommentText("Target", "Seeded", "Copy", "TestRefuse", "SetCommentText", 0), 1);
  EXPECT_EQ(NvLinkTable("Target", "Seeded", "Copy", "Source", "Seeded", "Quotes"), 0);
  EXPECT_EQ(LastError(), "the table cannot store a link");
}

// Both modules share every export name, yet each must evict only through its own CloseTable.
TEST_F(DataManager, ModulesWithTheSameExportsEvictThroughTheirOwnCloseTable) {
  folder_.AddDriver("TestDrv", "First.so");
  folder_.AddDriver("TestDrv", "Second.so");
  ASSERT_EQ(OpenModulePath(folder_.BelowProgram().c_str()), 1);
  for (const char* server : {"First", "Second"}) {
    for (int i = 0; i < 50; ++i) ASSERT_EQ(CreateTable(server, "Seeded", ("t" + std::to_string(i)).c_str()), 1);
    // Opening t0 in both modules makes it the oldest open table in each.
    ASSERT_EQ(CreateColumn(server, "Seeded", "t0", "Close"), 1);  // opens t0
  }
  ClearLog();
  // t0 plus t1 to t49 makes 50 open tables in First, the point where its oldest is closed.
  for (int i = 1; i < 50; ++i) ASSERT_EQ(OpenTable("First", "Seeded", ("t" + std::to_string(i)).c_str()), 1);
  // The 50th open table of First closed its oldest, in First only.
  EXPECT_THAT(ReadLog(log_), Contains("First\tevict Seeded/t0"));
  EXPECT_THAT(ReadLog(log_), Not(Contains(HasSubstr("Second\tevict"))));
  // A closed table reports 0 columns, while Second's t0 keeps the Close column it was given.
  EXPECT_EQ(NumColumns("First", "Seeded", "t0"), 0);   // closed
  EXPECT_EQ(NumColumns("Second", "Seeded", "t0"), 1);  // still open in the other module
}

}  // namespace
