#include "drivers/framework/core/NvNameQueue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(NameQueue, OldestIsTheLeastRecentlyPushed) {
  NvNameQueue q;
  EXPECT_EQ(q.GetOldest(), nullptr);
  q.Push("a");
  q.Push("b");
  q.Push("c");
  EXPECT_STREQ(q.GetOldest(), "a");
  q.Push("a");  // pushed again: newest, still counted once
  EXPECT_EQ(q.GetCount(), 3);
  EXPECT_STREQ(q.GetOldest(), "b");
  EXPECT_TRUE(q.Remove("b"));
  EXPECT_FALSE(q.Remove("b"));
  EXPECT_STREQ(q.GetOldest(), "c");
}

// The tables this module "opened" and the closes the queue asked for.
std::vector<std::string> g_closed;
void RecordClose(const char* database, const char* table) {
  g_closed.push_back(std::string(database) + "/" + table);
  ForgetOpenTable(database, table);  // as a real table's Close does
}

class OpenTables : public ::testing::Test {
 protected:
  void SetUp() override {
    g_closed.clear();
    SetOpenTableCloser(&RecordClose);
    while (const char* key = OpenTableQueue().GetOldest()) OpenTableQueue().Remove(key);
  }
  void Open(int n) { TrackOpenTable("db", ("t" + std::to_string(n)).c_str(), 50); }
};

TEST_F(OpenTables, TheBoundHoldsBeyondTheFirstEviction) {
  for (int i = 1; i <= 49; ++i) Open(i);
  EXPECT_THAT(g_closed, IsEmpty());
  Open(49);  // the same table again counts once
  EXPECT_THAT(g_closed, IsEmpty());
  Open(50);
  EXPECT_THAT(g_closed, ElementsAre("db/t1"));
  Open(51);
  EXPECT_THAT(g_closed, ElementsAre("db/t1", "db/t2"));
  Open(1);  // reopened: the third is now the oldest
  EXPECT_THAT(g_closed, ElementsAre("db/t1", "db/t2", "db/t3"));
  for (int i = 52; i <= 200; ++i) Open(i);
  EXPECT_EQ(OpenTableQueue().GetCount(), 49);
  EXPECT_EQ(g_closed.size(), 3u + 149u);
}

TEST_F(OpenTables, AClosedTableLeavesTheQueue) {
  for (int i = 1; i <= 49; ++i) Open(i);
  ForgetOpenTable("db", "t1");
  Open(50);  // 49 open again: nothing to close
  EXPECT_THAT(g_closed, IsEmpty());
  Open(51);
  EXPECT_THAT(g_closed, ElementsAre("db/t2"));
}

TEST_F(OpenTables, DatabaseAndTableAreSplitAtTheFirstLineFeed) {
  TrackOpenTable("d1", "a\nb", 2);
  TrackOpenTable("d2", "c", 2);
  EXPECT_THAT(g_closed, ElementsAre("d1/a\nb"));
}

}  // namespace
