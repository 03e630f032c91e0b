/*
 * Tests the two name-based containers of the data server using minimal element types. Db counts
 * live instances so that destruction can be checked, and Table carries only a name. NamingServer
 * stores each database's key inside the object and logs every removal by name, so a test can see
 * which removals pass through the name overload.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drivers/framework/dataserver/NvVDataServer.h"
#include "drivers/framework/dataserver/NvVDatabaseIdx.h"

namespace {

// This is shared by all tests in the file, so each test expects its databases to be destroyed
// before it ends, bringing the count back to zero.
int liveDatabases = 0;

struct Db {
  Db() { ++liveDatabases; }
  Db(const Db&) = delete;
  ~Db() { --liveDatabases; }
  void SetName(std::string n) { name = std::move(n); }
  std::string name;
};

// AddDatabase goes through AddNamedDatabase, which calls Db::SetName with the key. The using
// declaration brings back the index overload of RemoveDatabase, which the name override would
// otherwise hide.
struct NamingServer : NvVDataServer<Db> {
  int AddDatabase(const std::string& name) override { return AddNamedDatabase(name); }
  int RemoveDatabase(const std::string& name) override {
    removed.push_back(name);
    return NvVDataServer::RemoveDatabase(name);
  }
  using NvVDataServer::RemoveDatabase;
  std::vector<std::string> removed;
};

std::vector<std::string> Names(const NvVDataServer<Db>& server) {
  std::vector<std::string> names;
  for (int i = 0; i < server.NumDatabases(); ++i) names.push_back(*server.DatabaseName(i));
  return names;
}

TEST(NvVDataServer, KeepsDatabasesInByteOrder) {
  NamingServer server;
  EXPECT_EQ(server.AddDatabase("B"), 1);
  EXPECT_EQ(server.AddDatabase("a"), 1);
  EXPECT_EQ(server.AddDatabase("AB"), 1);
  EXPECT_EQ(server.AddDatabase("A"), 1);
  EXPECT_EQ(server.AddDatabase(""), 1);
  EXPECT_EQ(server.AddDatabase("A"), 0);
  // The order is byte order: "" comes before "A", "A" comes before its extension "AB", and "B"
  // comes before "a" because capitals have lower codes. The second "A" is refused and no Db is
  // built for it, which is why five are alive.
  EXPECT_EQ(Names(server), (std::vector<std::string>{"", "A", "AB", "B", "a"}));
  EXPECT_EQ(liveDatabases, 5);
  ASSERT_NE(server.Find("AB"), nullptr);
  EXPECT_EQ(server.Find("AB")->name, "AB");
  EXPECT_EQ(server.Find("ab"), nullptr);
  EXPECT_EQ(server.NumDatabases(), 5);
  EXPECT_EQ(server.DatabaseName(5), nullptr);
}

TEST(NvVDataServer, RemovesByNameAndIndex) {
  {
    NamingServer server;
    for (const char* name : {"C", "A", "B"}) server.AddDatabase(name);
    Db* c = server.Find("C");
    // Index 3 equals the count and -1 is negative, so both are rejected before any name is looked
    // up. That is why only "Z" and "A" (index 0 in name order) reach the override.
    EXPECT_EQ(server.RemoveDatabase(3), 0);
    EXPECT_EQ(server.RemoveDatabase(-1), 0);
    EXPECT_EQ(server.RemoveDatabase("Z"), 0);
    EXPECT_EQ(server.RemoveDatabase(0), 1);  // goes through the override
    EXPECT_EQ(server.removed, (std::vector<std::string>{"Z", "A"}));
    // Removing another entry from the std::map does not move the remaining nodes.
    EXPECT_EQ(server.Find("C"), c);  // addresses stay put
    EXPECT_EQ(Names(server), (std::vector<std::string>{"B", "C"}));
    EXPECT_EQ(liveDatabases, 2);
  }
  EXPECT_EQ(liveDatabases, 0);
}

struct Table {
  void SetName(std::string n) { name = std::move(n); }
  const std::string& Name() const { return name; }
  std::string name;
};

TEST(NvVDatabaseIdx, IndexFollowsRebuilds) {
  NvVDatabaseIdx<Table> db;
  EXPECT_EQ(db.AddTable("A", true), 1);
  EXPECT_EQ(db.AddTable("B", false), 1);
  // "B" was appended without a rebuild, so the index does not hold it yet. The duplicate "A" below
  // is refused only because "A" was indexed.
  EXPECT_EQ(db.IndexOf("B"), -1);  // not indexed until rebuilt
  EXPECT_EQ(db.AddTable("A", false), 0);
  db.RebuildIndex();
  EXPECT_EQ(db.IndexOf("B"), 1);
  EXPECT_EQ(db.AddTable("C", true), 1);
  EXPECT_EQ(db.IndexOf("C"), 2);

  EXPECT_EQ(db.RemoveTable(3, true), 0);
  EXPECT_EQ(db.RemoveTable(-1, true), 0);
  EXPECT_EQ(db.RemoveTable("Z"), 0);
  // Position 0 held "A". Erasing it moves "B" to 0 and "C" to 1, and the rebuild makes the index
  // agree.
  EXPECT_EQ(db.RemoveTable(0, true), 1);
  EXPECT_EQ(db.TableAt(0).name, "B");
  EXPECT_EQ(db.TableAt(1).name, "C");
  EXPECT_EQ(db.IndexOf("C"), 1);
  EXPECT_EQ(db.IndexOf("A"), -1);
  EXPECT_EQ(db.RemoveTable("B"), 1);
  EXPECT_EQ(db.NumTables(), 1);
}

}  // namespace
