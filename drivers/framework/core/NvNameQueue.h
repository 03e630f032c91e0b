// The queue of open tables that bounds how many tables a driver keeps open. One per driver module.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Keys by recency of their last push. Pushes are numbered, so keys pushed in the same second
// still keep their order and a clock that steps back cannot reorder them.
class NvNameQueue {
 public:
  virtual ~NvNameQueue() = default;

  // Makes key the newest; true.
  bool Push(const char* key);
  // Forgets the key; false when it was not queued.
  bool Remove(const char* key);
  // Number of distinct keys queued.
  int GetCount() const { return static_cast<int>(stamps_.size()); }
  // The least recently pushed key, or null when empty. Valid until the next change.
  const char* GetOldest() const;

 private:
  std::map<std::string, std::uint64_t, std::less<>> stamps_;
  std::map<std::uint64_t, std::string> order_;
  std::uint64_t next_ = 0;
};

// Closes one table of this driver: (database, table). Set by the driver's export layer so that the
// queue closes through the driver's own CloseTable.
using NvOpenTableCloser = void (*)(const char* database, const char* table);
void SetOpenTableCloser(NvOpenTableCloser closer);

// Called by a table on each successful open, also of an open table (every use opens it): queues it
// as the most recently used open table and, when limit or more tables are queued, closes the least
// recently used ones so that at most limit - 1 stay open. The bound holds for ever: a closed table leaves the queue.
// False when a closer is missing.
bool TrackOpenTable(const char* database, const char* table, int limit);
// Called by a table when it closes; keeps the queue to tables that are really open.
void ForgetOpenTable(const char* database, const char* table);
// The queue of this module, for tests.
NvNameQueue& OpenTableQueue();
