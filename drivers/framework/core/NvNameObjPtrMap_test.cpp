/*
 * Tests the named child map: byte-order listing and case-sensitive lookup, refusal of duplicate or
 * null names, index names staying stale until a rebuild, and deletion of children on Remove and on
 * destruction.
 */
#include "drivers/framework/core/NvNameObjPtrMap.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts its own destruction through the shared counter, so tests can see when the map deletes a
// child.
struct Child {
  int value = 0;
  std::shared_ptr<int> deaths;
  ~Child() {
    if (deaths) ++*deaths;
  }
};

TEST(NameObjPtrMap, NamesAreByteWiseAndListedInByteOrder) {
  NvNameObjPtrMap<Child> map;
  EXPECT_EQ(map.Add("abc", 1), 1);
  EXPECT_EQ(map.Add("ABC", 1), 1);
  EXPECT_EQ(map.Add("B", 1), 1);
  EXPECT_EQ(map.Add("\xC3\xA9t\xC3\xA9", 1), 1);  // UTF-8 sorts after ASCII
  EXPECT_EQ(map.Count(), 4);
  // Byte order puts uppercase before lowercase, so "ABC" and "B" precede "abc".
  EXPECT_STREQ(map.NameAt(0), "ABC");
  EXPECT_STREQ(map.NameAt(1), "B");
  EXPECT_STREQ(map.NameAt(2), "abc");
  EXPECT_STREQ(map.NameAt(3), "\xC3\xA9t\xC3\xA9");
  EXPECT_EQ(map.NameAt(4), nullptr);
  EXPECT_EQ(map.NameAt(-1), nullptr);
  EXPECT_NE(map.Find("abc"), map.Find("ABC"));
  EXPECT_EQ(map.Find("Abc"), nullptr);
  EXPECT_EQ(map.Find(nullptr), nullptr);
}

TEST(NameObjPtrMap, AddingAnExistingNameKeepsTheObject) {
  NvNameObjPtrMap<Child> map;
  map.Add("x", 1);
  map.Find("x")->value = 7;
  EXPECT_EQ(map.Add("x", 1), 0);
  EXPECT_EQ(map.Add("x", std::make_unique<Child>(), 1), 0);
  EXPECT_EQ(map.Find("x")->value, 7);
  EXPECT_EQ(map.Add(nullptr, 1), 0);
}

TEST(NameObjPtrMap, BatchInsertionsRebuildTheIndexOnce) {
  NvNameObjPtrMap<Child> map;
  map.Add("b", 0);
  map.Add("a", 0);
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(map.NameAt(0), nullptr);  // stale until rebuilt
  map.RebuildNames();
  EXPECT_STREQ(map.NameAt(0), "a");
}

TEST(NameObjPtrMap, RemovingAndDestroyingDeleteTheChildren) {
  auto deaths = std::make_shared<int>(0);
  {
    NvNameObjPtrMap<Child> map;
    for (const char* name : {"a", "b", "c"}) {
      auto child = std::make_unique<Child>();
      child->deaths = deaths;
      map.Add(name, std::move(child), 1);
    }
    EXPECT_EQ(map.Remove("zz"), 0);
    EXPECT_EQ(map.Remove("b"), 1);
    // Only the removed child is destroyed here; the other two die with the map at the end of the
    // scope, making three.
    EXPECT_EQ(*deaths, 1);
    EXPECT_STREQ(map.NameAt(1), "c");
  }
  EXPECT_EQ(*deaths, 3);
}

}  // namespace
