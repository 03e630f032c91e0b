/*
 * Tests the tagged heap through its public calls: block headers and pool lists after allocating
 * and freeing, the running totals in GetTaggedStats, the abort on freeing an untagged block, and
 * the string helpers built on tagged blocks. Totals are compared as differences from a snapshot,
 * so blocks allocated elsewhere in the process do not disturb the checks.
 */
#include "drivers/framework/util/TaggedAlloc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

TEST(TaggedAlloc, CountsLiveBytesAndKeepsTheHeader) {
  const TaggedStats before = GetTaggedStats();
  TaggedPool pool;
  void* a = TaggedAlloc(&pool, 10, 7, 0x12345);
  void* b = TaggedAlloc(nullptr, 0, 0, 0);
  ASSERT_TRUE(a && b);
  // The 16-byte-aligned header is followed directly by the caller's bytes, so the returned address
  // keeps that alignment.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % alignof(std::max_align_t), 0u);
  // The header sits immediately before the returned address.
  const TaggedBlock* header = static_cast<TaggedBlock*>(a) - 1;
  EXPECT_EQ(header->tag, kTagLive);
  EXPECT_EQ(header->size, 10);
  EXPECT_EQ(header->word1, 7);
  // word2 is stored as 16 bits, so 0x12345 keeps only 0x2345.
  EXPECT_EQ(header->word2, 0x2345);
  // Only a went into this pool (b went to the default pool), so the sentinel's next and previous
  // both point at a's header.
  EXPECT_EQ(pool.head.next, header);
  EXPECT_EQ(pool.head.previous, header);

  const TaggedStats during = GetTaggedStats();
  // b asked for 0 bytes, so only a's 10 bytes count, while both calls count as allocations.
  EXPECT_EQ(during.liveBytes - before.liveBytes, 10);
  EXPECT_EQ(during.allocations - before.allocations, 2);

  EXPECT_EQ(TaggedFree(a, __FILE__, __LINE__), nullptr);
  EXPECT_EQ(TaggedFree(b, __FILE__, __LINE__), nullptr);
  EXPECT_EQ(TaggedFree(nullptr, __FILE__, __LINE__), nullptr);
  EXPECT_EQ(pool.head.next, &pool.head);  // the pool's list is empty again
  const TaggedStats after = GetTaggedStats();
  EXPECT_EQ(after.liveBytes, before.liveBytes);
  EXPECT_EQ(after.frees - before.frees, 2);
  // A negative size is refused before anything is allocated or counted.
  EXPECT_EQ(TaggedAlloc(nullptr, -1, 0, 0), nullptr);
}

TEST(TaggedAlloc, FreeingFromTheMiddleKeepsTheListIntact) {
  TaggedPool pool;
  void* blocks[3];
  for (void*& b : blocks) b = TaggedAlloc(&pool, 4, 0, 0);
  TaggedFree(blocks[1], "", 0);
  const TaggedBlock* first = static_cast<TaggedBlock*>(blocks[0]) - 1;
  const TaggedBlock* last = static_cast<TaggedBlock*>(blocks[2]) - 1;
  // Removing the middle block must join its neighbours; first->next being last also shows that
  // blocks are appended after earlier ones.
  EXPECT_EQ(first->next, last);
  EXPECT_EQ(last->previous, first);
  TaggedFree(blocks[0], "", 0);
  TaggedFree(blocks[2], "", 0);
  EXPECT_EQ(pool.head.next, &pool.head);
}

TEST(TaggedAllocDeathTest, FreeingABlockWithoutTheLiveTagAborts) {
  // The zeroed header has no live tag, so freeing it must abort. Only the low 16 bits of the line
  // reach the message: 0x10042 prints as 66.
  alignas(TaggedBlock) unsigned char fake[sizeof(TaggedBlock) + 8] = {};
  // The message goes to standard output; the dying child sends it where the death test looks.
  EXPECT_DEATH((dup2(2, 1), TaggedFree(fake + sizeof(TaggedBlock), "reader.cpp", 0x10042)),
               "Memory tag error - 0x[0-9a-f]+ - reader.cpp \\(66\\)");
  // A null location prints as "<Unknown>".
  EXPECT_DEATH((dup2(2, 1), TaggedFree(fake + sizeof(TaggedBlock), nullptr, 1)), "<Unknown> \\(1\\)");
}

TEST(TaggedStrings, StrDupAndSplitWords) {
  char* copy = TaggedStrDup(nullptr, "text", 0, 0);
  EXPECT_STREQ(copy, "text");
  TaggedFree(copy, "", 0);
  EXPECT_EQ(TaggedStrDup(nullptr, nullptr, 0, 0), nullptr);

  // The snapshot shows that FreeWords gives back every byte SplitWords took.
  const long long live = GetTaggedStats().liveBytes;
  const struct {
    const char* text;
    std::vector<std::string> words;
  } cases[] = {
      {"  one\t two\n\nthree  ", {"one", "two", "three"}},
      {"single", {"single"}},
      {"   ", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    char** words = SplitWords(c.text);
    // Blank and empty text give an empty list, not null.
    ASSERT_NE(words, nullptr);
    std::vector<std::string> got;
    for (char** w = words; *w; ++w) got.emplace_back(*w);
    EXPECT_EQ(got, c.words);
    FreeWords(words);
  }
  EXPECT_EQ(GetTaggedStats().liveBytes, live);
  EXPECT_EQ(SplitWords(nullptr), nullptr);
}
