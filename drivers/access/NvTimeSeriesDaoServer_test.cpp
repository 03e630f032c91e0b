#include "drivers/access/NvTimeSeriesDaoServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "drivers/framework/core/NvNameQueue.h"
#include "platform/registry/Profile.h"
#include "tests/support/RegistryTestStore.h"

namespace {

class DaoServerTest : public RegistryTestStore {
 protected:
  void SetUp() override {
    RegistryTestStore::SetUp();
    SetRegistryKey("Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\MS Access");
  }
  std::string File(const char* name) const { return folder_ + "/" + name; }
  // Opens count new series of the file.
  static void OpenSeries(NvTimeSeriesDaoDB& db, int count) {
    for (int i = 0; i < count; ++i) {
      const std::string name = "S" + std::to_string(db.Names().size());
      ASSERT_EQ(db.CreateSeries(name), 1);
      ASSERT_EQ(db.Find(name)->Open(), 1);
    }
  }
  NvTimeSeriesDaoServer server_;
};

// A file that closes or leaves the server leaves the open-table queue, so that the queue never
// counts, nor later closes, tables of a file that was closed and opened again.
TEST_F(DaoServerTest, FilesThatCloseOrLeaveLeaveTheOpenTableQueue) {
  const std::string a = File("a.mdb"), b = File("b.mdb");
  ASSERT_EQ(server_.OpenOrAddDatabase(a), 1);
  ASSERT_EQ(server_.OpenOrAddDatabase(b), 1);
  OpenSeries(*server_.Find(a), 3);
  OpenSeries(*server_.Find(b), 2);
  EXPECT_EQ(OpenTableQueue().GetCount(), 5);

  server_.Find(a)->Close();
  EXPECT_EQ(OpenTableQueue().GetCount(), 2);
  ASSERT_EQ(server_.OpenOrAddDatabase(a), 1);
  ASSERT_EQ(server_.Find(a)->Find("S0")->Open(), 1);
  EXPECT_EQ(OpenTableQueue().GetCount(), 3);

  server_.ForgetDatabase(a);
  EXPECT_EQ(OpenTableQueue().GetCount(), 2);
  EXPECT_EQ(server_.DeleteDatabaseFile(b), 1);
  EXPECT_EQ(OpenTableQueue().GetCount(), 0);
}

// DeleteDatabase deletes only a file of the store: another file at a listed path stays, listed.
TEST_F(DaoServerTest, OnlyTheStoresOwnFilesAreDeleted) {
  const std::string path = File("notes.mdb");
  std::ofstream(path) << "someone's notes";
  ASSERT_EQ(server_.AddDatabase(path), 1);  // as a listed name of an earlier run comes back
  EXPECT_EQ(server_.DeleteDatabaseFile(path), 0);
  std::ifstream in(path);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "someone's notes");
  EXPECT_NE(server_.Find(path), nullptr);
  EXPECT_FALSE(server_.Find(path)->IsOpen());
}

}  // namespace
