// Tagged heap blocks: each allocation carries a header with a live tag, its size and two caller
// words, and sits in its pool's list. Freeing a block whose tag is not live is a corrupted heap:
// the library prints "Memory tag error - <header> - <where> (<line>)" and aborts the process.
// Not thread-safe.
#pragma once

#include <cstdint>

struct alignas(16) TaggedBlock {
  TaggedBlock* next;
  TaggedBlock* previous;
  uint16_t tag;   // kTagLive or kTagFreed
  int32_t size;   // requested bytes
  int32_t word1;  // caller words, stored for the caller only
  uint16_t word2;
};

constexpr uint16_t kTagLive = 0xA55A;
constexpr uint16_t kTagFreed = 0x5AA5;

// A pool of live blocks: a circular list around a sentinel. Pools must outlive their blocks.
struct TaggedPool {
  TaggedPool();
  TaggedPool(const TaggedPool&) = delete;
  TaggedPool& operator=(const TaggedPool&) = delete;
  TaggedBlock head;
};

struct TaggedStats {
  long long liveBytes = 0;  // sum of the requested sizes of live blocks
  long long allocations = 0;
  long long frees = 0;
};

// size bytes behind a live header in pool (the default pool when null); null for a negative size
// or when the heap is exhausted.
void* TaggedAlloc(TaggedPool* pool, int size, int word1, int word2);

// Frees a TaggedAlloc block (null is fine) and returns null; aborts on a block without the live tag.
void* TaggedFree(void* p, const char* where, int line);

// Tagged copy of s; null for a null s or when allocation fails.
char* TaggedStrDup(TaggedPool* pool, const char* s, int word1, int word2);

// The white-space separated words of s as a null-terminated list (null for a null s); free it with FreeWords.
char** SplitWords(const char* s);
void FreeWords(char** words);

TaggedStats GetTaggedStats();
