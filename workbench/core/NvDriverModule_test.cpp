// The binding over libraries that are not the data manager: one that exports only ModuleName, one
// without it, and one that does not exist.
#include "tests/support/NvTestSupport.h"
#include "workbench/core/FetchedName.h"
#include "workbench/core/NvDataManagerModule.h"
#include "workbench/core/NvSourceLists.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const std::string kNameOnly = std::string(PROBE_FOLDER) + "/ProbeNameOnly.so";
const std::string kNoName = std::string(PROBE_FOLDER) + "/ProbeNoName.so";

TEST(DriverModule, ModuleNameAloneOpensWithEveryEntryUnbound) {
  NvDataManagerModule module;
  ASSERT_TRUE(module.Open(kNameOnly.c_str()));
  EXPECT_TRUE(module.IsOpen());
  EXPECT_EQ(module.ModuleName(), "NameOnly");
  EXPECT_EQ(module.Path(), kNameOnly);

  char buffer[8] = "keep";
  double values[2] = {1, 2};
  EXPECT_EQ(module.NumServers(), 0);
  EXPECT_EQ(module.GetServerName(0, buffer, sizeof buffer), 0);
  EXPECT_EQ(module.OpenServer("S"), 0);
  EXPECT_EQ(module.GetColumn("S", "D", "T", "Close", 0, 1, values, 2), 0);
  EXPECT_EQ(module.OpenModule("/nowhere"), 0);
  EXPECT_EQ(module.SelectServerDlg(nullptr, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "keep");  // nothing was called
  // Unbound date functions answer the missing date, not day 0 (30 December 1899).
  EXPECT_TRUE(std::isinf(module.FirstDateTime("S", "D", "T")));
  EXPECT_TRUE(std::isinf(module.LastDateTime("S", "D", "T")));
  EXPECT_TRUE(std::isinf(module.GetRecordDate("S", "D", "T", 0)));
  EXPECT_EQ(module.PromptProviderSetter(), nullptr);

  EXPECT_FALSE(module.CanEditServers());
  EXPECT_FALSE(module.CanEditDatabases("S"));
  EXPECT_FALSE(module.CanEditRecords("S", "D", "T"));
  EXPECT_FALSE(module.CanEditComments("S", "D", "T"));

  NvServerList servers(module);
  EXPECT_EQ(servers.Count(), 0);
  EXPECT_EQ(servers.Name(0), nullptr);
  EXPECT_EQ(servers.SelectDialog(nullptr), nullptr);
  NvDatabaseList databases(module, "S");
  EXPECT_EQ(databases.Count(), 0);
  EXPECT_EQ(databases.Name(0), nullptr);
  EXPECT_FALSE(databases.Open("D"));
  NvTableList tables(module, "S", "D");
  EXPECT_EQ(tables.Count(), 0);
  EXPECT_EQ(tables.Name(0), nullptr);
  NvTableReader reader = tables.Reader(0);
  EXPECT_EQ(reader.NumRecords(), 0);
  EXPECT_EQ(reader.ColumnName(0), nullptr);
  EXPECT_EQ(reader.FindComment("Symbol"), -1);
  EXPECT_EQ(reader.CommentText(0), nullptr);
}

TEST(DriverModule, LibrariesThatAreNoDriverDoNotOpen) {
  NvDriverModule module;
  ASSERT_TRUE(module.Open(kNameOnly.c_str()));
  EXPECT_FALSE(module.Open(kNoName.c_str()));  // the open one is closed first
  EXPECT_FALSE(module.IsOpen());
  EXPECT_EQ(module.ModuleName(), "");
  EXPECT_EQ(module.NumServers(), 0);  // the library's own NumServers is not bound
  EXPECT_FALSE(module.Open((std::string(PROBE_FOLDER) + "/Missing.so").c_str()));
  EXPECT_FALSE(module.Open(nullptr));

  // A path longer than 260 bytes is kept whole.
  const std::string longPath = std::string(PROBE_FOLDER) + std::string(300, '/') + "ProbeNameOnly.so";
  ASSERT_TRUE(module.Open(longPath.c_str()));
  EXPECT_EQ(module.Path(), longPath);
}

// Tables that other programs named beyond the driver's maximum (35 for the test driver) are listed
// by their whole name, so that they can be opened; a name shorter than the maximum is asked once.
TEST(DriverModule, TableNamesLongerThanTheDriversMaximumComeWhole) {
  nvtest::KeepTestDriversLoaded();
  NvDriverModule module;  // the test driver itself: the data manager would refuse such a name
  ASSERT_TRUE(module.Open((nvtest::ProgramFolder() / nvtest::kTestDriverFolder / "TestDrv.so").c_str()));
  const std::string longName(40, 'N');
  ASSERT_EQ(module.CreateTable("TestDrv", "Seeded", longName.c_str()), 1);
  NvTableList tables(module, "TestDrv", "Seeded");
  std::vector<std::string> names;
  for (int i = 0; i < tables.Count(); ++i) names.emplace_back(tables.Name(i) ? tables.Name(i) : "<none>");
  EXPECT_EQ(names, (std::vector<std::string>{longName, "Quotes", "Throwing"}));
  EXPECT_TRUE(tables.Open(longName.c_str()));
  tables.Close(longName.c_str());
  EXPECT_EQ(module.DeleteTable("TestDrv", "Seeded", longName.c_str()), 1);
}

// The interface answers 1 for a name; 0, -1 and a failed call's code leave no name, even when the
// driver wrote into the buffer.
TEST(DriverModule, OnlyAnAnswerOfOneGivesAName) {
  for (int answer : {1, 0, -1, INT_MIN, 2}) {
    auto fetch = [answer](char* buffer, int) {
      std::strcpy(buffer, "Quotes");
      return answer;
    };
    EXPECT_EQ(FetchText(16, fetch), answer == 1 ? std::optional<std::string>("Quotes") : std::nullopt) << answer;
    EXPECT_EQ(FetchName(16, fetch).has_value(), answer == 1) << answer;
  }
}

// The MetaStock driver links the data manager: unloading the binding must take the drivers first,
// or the data manager is unmapped at exit while its own clean-up runs.
TEST(DriverModule, AProgramBindingTheDataManagerExitsCleanly) {
  const std::string command =
      std::string(PROBE_FOLDER) + "/DataManagerExitProbe " + DTMGR_LIBRARY + " " + METASTOCK_DRIVER;
  EXPECT_EQ(std::system(command.c_str()), 0);
}

}  // namespace
