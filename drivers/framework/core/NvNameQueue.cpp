/*
 * Implements the recency queue as two maps, key to push stamp and stamp to key, so the oldest key
 * is the one with the smallest stamp. A module-wide instance bounds the open tables and evicts
 * through the closer that the driver registers with SetOpenTableCloser.
 */
#include "drivers/framework/core/NvNameQueue.h"

#include <string>

bool NvNameQueue::Push(const char* key) {
  if (!key) return false;
  auto it = stamps_.find(std::string_view(key));
  if (it == stamps_.end()) {
    it = stamps_.emplace(key, 0).first;
  } else {
    // A repeated push drops the old stamp entry before a new one is made, so each key appears only
    // once in order_.
    order_.erase(it->second);
  }
  it->second = next_++;
  order_.emplace(it->second, it->first);
  return true;
}

bool NvNameQueue::Remove(const char* key) {
  if (!key) return false;
  auto it = stamps_.find(std::string_view(key));
  if (it == stamps_.end()) return false;
  order_.erase(it->second);
  stamps_.erase(it);
  return true;
}

const char* NvNameQueue::GetOldest() const { return order_.empty() ? nullptr : order_.begin()->second.c_str(); }

namespace {

NvOpenTableCloser g_closer = nullptr;

std::string OpenTableKey(const char* database, const char* table) {
  // TrackOpenTable splits the key at the first line feed, so that is where the database part is
  // taken to end.
  return std::string(database ? database : "") + '\n' + (table ? table : "");
}

}  // namespace

NvNameQueue& OpenTableQueue() {
  static NvNameQueue queue;
  return queue;
}

void SetOpenTableCloser(NvOpenTableCloser closer) { g_closer = closer; }

bool TrackOpenTable(const char* database, const char* table, int limit) {
  NvNameQueue& queue = OpenTableQueue();
  queue.Push(OpenTableKey(database, table).c_str());
  if (limit < 2) return true;  // no room for even one open table: no bound
  // With limit 50, the 50th distinct table brings the count to 50 and evicts the oldest once,
  // leaving 49.
  while (queue.GetCount() >= limit) {
    const char* oldest = queue.GetOldest();
    if (!oldest || !g_closer) return false;
    // The key leaves the queue before the close, which may come back through ForgetOpenTable.
    std::string key = oldest;
    queue.Remove(oldest);
    size_t split = key.find('\n');
    if (split == std::string::npos) continue;
    g_closer(key.substr(0, split).c_str(), key.substr(split + 1).c_str());
  }
  return true;
}

void ForgetOpenTable(const char* database, const char* table) {
  OpenTableQueue().Remove(OpenTableKey(database, table).c_str());
}
