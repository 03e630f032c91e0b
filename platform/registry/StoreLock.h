// An exclusive lock beside the registry store, for a read-change-write of several calls that
// other processes must not interleave with (each store call alone is already one transaction).
// Held for the object's life; processes that do not take it are not held back.
#pragma once

namespace nvreg {

class StoreLock {
 public:
  // Waits for the lock on the file "<store>.lock" (made when missing). Without a lock file (a
  // folder that cannot be written) the object holds nothing and the calls run unguarded.
  StoreLock();
  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace nvreg
