/*
 * Opens the folder and takes an exclusive flock on it, retrying after signal interruptions; if
 * either step fails, fd_ is -1 and nothing is held.
 */
#include "drivers/metastock/MsFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

MsFolderLock::MsFolderLock(const std::string& folder) {
  fd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  int result;
  while ((result = flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {
  }
  if (result != 0) {
    close(fd_);
    fd_ = -1;
  }
}

MsFolderLock::~MsFolderLock() {
  if (fd_ >= 0) close(fd_);  // releases the lock
}
