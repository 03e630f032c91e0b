/*
 * Allocates blocks that each carry a TaggedBlock header in front of the caller's bytes. Every live
 * block is linked into a circular doubly linked list whose sentinel is a pool's head, or the
 * default pool's head when null is passed. TaggedFree checks the header's tag, unlinks the block
 * and releases it, and it aborts the process on a bad tag. Global counters in g_stats follow every
 * allocation and free, and SplitWords builds a word list from two tagged blocks that FreeWords
 * releases together.
 */
#include "drivers/framework/util/TaggedAlloc.h"

#include <cctype>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Callers get block + 1, so a header whose size is a multiple of the strictest alignment keeps
// their bytes aligned as malloc's are.
static_assert(sizeof(TaggedBlock) % alignof(std::max_align_t) == 0, "caller bytes must stay aligned");

namespace {

TaggedStats g_stats;

TaggedPool& DefaultPool() {
  // Built on first use.
  static TaggedPool pool;
  return pool;
}

void LinkToSelf(TaggedBlock* block) { block->next = block->previous = block; }

TaggedBlock* HeaderOf(void* p) { return static_cast<TaggedBlock*>(p) - 1; }

}  // namespace

// A head linked to itself is the empty list.
TaggedPool::TaggedPool() : head{} { LinkToSelf(&head); }

void* TaggedAlloc(TaggedPool* pool, int size, int word1, int word2) {
  if (size < 0) return nullptr;
  // A size of 0 gives a header only.
  auto* block = static_cast<TaggedBlock*>(std::malloc(sizeof(TaggedBlock) + static_cast<size_t>(size)));
  if (!block) return nullptr;
  block->tag = kTagLive;
  block->size = size;
  block->word1 = word1;
  // Only the low 16 bits of word2 are kept; for example, 0x12345 is stored as 0x2345.
  block->word2 = static_cast<uint16_t>(word2);
  TaggedBlock& head = (pool ? *pool : DefaultPool()).head;
  // The block is inserted just before the head, which is the end of the list.
  block->next = &head;
  block->previous = head.previous;
  head.previous->next = block;
  head.previous = block;
  g_stats.liveBytes += size;
  ++g_stats.allocations;
  // The caller's bytes start right after the header.
  return block + 1;
}

void* TaggedFree(void* p, const char* where, int line) {
  if (!p) return nullptr;
  TaggedBlock* block = HeaderOf(p);
  // Any pointer whose header lacks kTagLive stops the process after printing where the free came
  // from.
  if (block->tag != kTagLive) {
    // Only the low 16 bits of line are printed.
    std::printf("Memory tag error - %p - %s (%d)\n", static_cast<void*>(block), where ? where : "<Unknown>",
                line & 0xFFFF);
    std::fflush(stdout);
    std::abort();
  }
  block->tag = kTagFreed;
  g_stats.liveBytes -= block->size;
  ++g_stats.frees;
  block->previous->next = block->next;
  block->next->previous = block->previous;
  LinkToSelf(block);
  std::free(block);
  // Null is returned so callers can clear their pointer with the result.
  return nullptr;
}

char* TaggedStrDup(TaggedPool* pool, const char* s, int word1, int word2) {
  if (!s) return nullptr;
  const size_t length = std::strlen(s);
  // Keeps length + 1 within int for TaggedAlloc.
  if (length >= static_cast<size_t>(INT32_MAX)) return nullptr;
  auto* copy = static_cast<char*>(TaggedAlloc(pool, static_cast<int>(length + 1), word1, word2));
  if (copy) std::memcpy(copy, s, length + 1);
  return copy;
}

char** SplitWords(const char* s) {
  if (!s) return nullptr;
  // The text block: every run of white space becomes one terminator, leading white space goes.
  char* text = TaggedStrDup(nullptr, s, 0, 0);
  if (!text) return nullptr;
  int count = 0;
  char* out = text;
  for (const char* in = s; *in;) {
    if (std::isspace(static_cast<unsigned char>(*in))) {
      while (std::isspace(static_cast<unsigned char>(*in))) ++in;
      // A terminator follows only a word that was written, so leading blanks add none and each run
      // of blanks adds one.
      if (out != text && out[-1] != '\0') *out++ = '\0';
      continue;
    }
    // A character right at the start or right after a terminator begins a new word.
    if (out == text || out[-1] == '\0') ++count;
    *out++ = *in++;
  }
  *out = '\0';
  // There are two extra slots: one in front that holds the text block, and a null one at the end.
  // For example, "  ab  c " gives a text block holding ab and c, and the list {text, "ab", "c",
  // null}, returned starting at "ab".
  auto** list = static_cast<char**>(TaggedAlloc(nullptr, static_cast<int>((count + 2) * sizeof(char*)), 0, 0));
  if (!list) {
    TaggedFree(text, __FILE__, __LINE__);
    return nullptr;
  }
  list[0] = text;
  char* word = text;
  for (int i = 1; i <= count; ++i, word += std::strlen(word) + 1) list[i] = word;
  list[count + 1] = nullptr;
  return list + 1;
}

void FreeWords(char** words) {
  if (!words) return;
  // words[-1] is the text block, and words - 1 is the list block itself.
  TaggedFree(words[-1], __FILE__, __LINE__);
  TaggedFree(words - 1, __FILE__, __LINE__);
}

// Returns a copy of the counters as they are at the time of the call.
TaggedStats GetTaggedStats() { return g_stats; }
