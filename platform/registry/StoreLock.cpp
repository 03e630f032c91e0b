/*
 * Takes an exclusive flock on the store's lock file for the object's life, or holds nothing when
 * the file cannot be opened.
 */
#include "platform/registry/StoreLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/registry/RegistryStore.h"

namespace nvreg {

StoreLock::StoreLock() {
  const std::string path = StorePath() + ".lock";
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  // Retries only on EINTR; another failure leaves the file open but unlocked.
  while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
  }
}

StoreLock::~StoreLock() {
  if (fd_ >= 0) close(fd_);  // closing the descriptor releases the lock
}

}  // namespace nvreg
