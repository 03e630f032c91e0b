// The advisory lock of a MetaStock folder: flock on the folder itself, so it needs no file of its
// own and works in folders the user may only read. Every program using this driver holds it
// around each read-modify-write of the folder's files and each table save, and only inside one
// call. Where the file system cannot lock folders the object holds nothing.
#pragma once

#include <string>

class MsFolderLock {
 public:
  // Waits until no other holder is left, then holds the lock until destruction.
  explicit MsFolderLock(const std::string& folder);
  ~MsFolderLock();
  MsFolderLock(const MsFolderLock&) = delete;
  MsFolderLock& operator=(const MsFolderLock&) = delete;

 private:
  int fd_ = -1;
};
