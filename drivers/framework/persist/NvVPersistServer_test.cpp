#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "common/NvRegistryKey.h"
#include "drivers/framework/persist/NvVPersistServer.h"
#include "platform/registry/Profile.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/RegistryTestStore.h"

namespace {

struct Db {
  void SetName(std::string n) { name = std::move(n); }
  int Close() { return ++closes; }
  std::string name;
  int closes = 0;
};

struct Server : NvVPersistServer<Db> {
  Server() : NvVPersistServer("Databases") {}
  int AddDatabase(const std::string& name) override { return AddNamedDatabase(name); }
  int DatabaseExists(const std::string& name) override {
    ++existsCalls;
    return existing.count(name) > 0;
  }
  std::set<std::string> existing;
  int existsCalls = 0;
};

class PersistServerTest : public RegistryTestStore {
 protected:
  void SetUp() override {
    RegistryTestStore::SetUp();
    SetRegistryKey("Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\Test");
  }
  static std::vector<std::string> Listed() {
    NvRegistryKey key;
    key.SetAppPath("Databases\\");
    std::vector<std::string> names;
    if (!key.Open({})) return names;
    for (int i = 0; i < key.NumValues(); ++i) names.push_back(key.EnumValue(i));
    return names;
  }
  static void List(const char* name) { WriteProfileString("Databases", name, name); }
};

TEST_F(PersistServerTest, FirstUseCreatesTheList) {
  Server server;
  EXPECT_EQ(server.Open(), 1);
  EXPECT_EQ(server.NumDatabases(), 0);
  EXPECT_TRUE(Listed().empty());
  server.AddDatabase("/data/a/");
  EXPECT_EQ(server.Close(), 1);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"/data/a/"}));
  EXPECT_EQ(GetProfileString("Databases", "/data/a/"), "/data/a/");
  EXPECT_EQ(server.Find("/data/a/")->closes, 1);
  EXPECT_EQ(server.NumDatabases(), 1);  // closing keeps the databases
}

TEST_F(PersistServerTest, OpenDropsStaleEntries) {
  for (const char* name : {"/a/", "/gone1/", "/gone2/", "/b/"}) List(name);
  Server server;
  server.existing = {"/a/", "/b/"};
  EXPECT_EQ(server.Open(), 1);
  EXPECT_EQ(server.NumDatabases(), 2);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"/a/", "/b/"}));

  // Every Open reads the list again: a name another program listed since joins, the databases
  // held are not looked at again, and one removed here and not yet written stays out.
  const int calls = server.existsCalls;
  server.Close();
  List("/c/");
  server.existing.insert("/c/");
  server.RemoveDatabase("/b/");
  EXPECT_EQ(server.Open(), 1);
  EXPECT_EQ(server.existsCalls, calls + 1);
  EXPECT_TRUE(server.Find("/c/"));
  EXPECT_FALSE(server.Find("/b/"));
  server.SaveList();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"/a/", "/c/"}));
}

TEST_F(PersistServerTest, CloseDropsRemovedDatabases) {
  Server server;
  server.AddDatabase("/a/");
  server.AddDatabase("/b/");
  server.AddDatabase("/c/");
  server.Close();
  server.RemoveDatabase("/a/");
  server.RemoveDatabase("/c/");
  server.Close();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"/b/"}));
}

}  // namespace

namespace {

// Unloading a server that was never opened keeps the names it never read, and adds its own.
TEST_F(PersistServerTest, CloseOnUnloadKeepsAnUnreadList) {
  List("/listed/");
  {
    Server server;
    server.AddDatabase("/new/");
    EXPECT_EQ(server.CloseOnUnload(), 1);
    EXPECT_EQ(server.Find("/new/")->closes, 1);
  }
  EXPECT_EQ(Listed(), (std::vector<std::string>{"/listed/", "/new/"}));
  // Once opened, unloading is a Close: names of databases that left the server are dropped.
  Server server;
  server.existing = {"/listed/", "/new/"};
  server.Open();
  server.RemoveDatabase("/listed/");
  EXPECT_EQ(server.CloseOnUnload(), 1);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"/new/"}));
}

}  // namespace

namespace {

// SaveList keeps the list current while the databases stay open; Open still reads the list when
// databases were added before it, keeping those as they are.
TEST_F(PersistServerTest, SaveListWritesWithoutClosingAndOpenReadsAfterEarlyAdds) {
  List("/listed/");
  List("/gone/");
  Server server;
  server.existing = {"/listed/", "/early/"};
  server.AddDatabase("/early/");
  server.SaveList();  // the list not read yet: nothing is dropped
  const std::vector<std::string> listed = Listed();
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()),
            (std::set<std::string>{"/early/", "/gone/", "/listed/"}));
  EXPECT_EQ(server.Find("/early/")->closes, 0);

  EXPECT_EQ(server.Open(), 1);
  EXPECT_EQ(server.NumDatabases(), 2);
  EXPECT_EQ(server.Find("/early/")->closes, 0);
  server.RemoveDatabase("/early/");
  server.SaveList();
  EXPECT_EQ(Listed(), (std::vector<std::string>{"/listed/"}));
  EXPECT_EQ(server.Find("/listed/")->closes, 0);
}

}  // namespace

namespace {

std::set<std::string> AsSet(const std::vector<std::string>& names) { return {names.begin(), names.end()}; }

// Two programs open and forget databases while both run: each write keeps what the other listed,
// and removes only what the writer itself removed.
TEST_F(PersistServerTest, TwoProgramsKeepEachOthersNames) {
  List("/shared/");
  Server first;
  first.existing = {"/shared/", "/first/", "/second/", "/late/"};
  first.Open();
  first.AddDatabase("/first/");
  first.SaveList();

  EXPECT_EQ(nvtest::RunInChild([] {
              Server second;
              second.existing = {"/shared/", "/first/", "/second/"};
              second.Open();
              second.AddDatabase("/second/");
              second.RemoveDatabase("/shared/");
              second.Close();
              return 0;
            }),
            0);
  EXPECT_EQ(AsSet(Listed()), (std::set<std::string>{"/first/", "/second/"}));

  // The first program still holds "/shared/", which the other removed: its own writes neither
  // bring it back nor drop the other's "/second/".
  first.AddDatabase("/late/");
  first.RemoveDatabase("/first/");
  first.Close();
  EXPECT_EQ(AsSet(Listed()), (std::set<std::string>{"/second/", "/late/"}));
}

// A program that ends without ever reading the list (the workbench closes every server at exit)
// leaves the list as it is.
TEST_F(PersistServerTest, AServerThatNeverReadTheListLeavesIt) {
  List("/registered/");
  List("/other/");
  EXPECT_EQ(nvtest::RunInChild([] {
              Server server;
              server.Close();
              server.CloseOnUnload();
              return 0;
            }),
            0);
  EXPECT_EQ(AsSet(Listed()), (std::set<std::string>{"/registered/", "/other/"}));
}

}  // namespace
