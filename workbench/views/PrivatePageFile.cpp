/*
 * Keeps one page file in a new mode-0700 folder made by mkdtemp, rewrites it by deleting and
 * creating it, and removes both in the destructor.
 */
#include "workbench/views/PrivatePageFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

PrivatePageFile::PrivatePageFile(unsigned long long modelId, int pageIndex) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kestrix-page-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // If mkdtemp fails, folder_ and path_ stay empty, so Write returns false and the destructor does
  // nothing.
  if (!mkdtemp(name.data())) return;  // a new folder, mode 0700: nothing of another user's is reused
  folder_ = name.data();
  path_ = folder_ + "/" + std::to_string(modelId) + std::to_string(pageIndex) + ".html";
}

PrivatePageFile::~PrivatePageFile() {
  if (folder_.empty()) return;
  unlink(path_.c_str());
  rmdir(folder_.c_str());
}

bool PrivatePageFile::Write(const std::string& text) const {
  if (path_.empty()) return false;
  // Removing the file first lets O_EXCL create it anew. With O_NOFOLLOW, open fails rather than
  // follow a link put there after the unlink.
  unlink(path_.c_str());
  const int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // Returns true only when every byte went out and close succeeded; a write that returns zero or
  // an error stops the loop.
  return close(fd) == 0 && done == text.size();
}
