/*
 * Keeps a capped list of paths, newest first, with no path twice, and moves it to and from a
 * profile through read and write functions the caller supplies. Add and Remove change the list
 * only in memory; only WriteList stores it.
 */
#include "libs/kshell/VRecentFileList.h"

#include <algorithm>

namespace {
const char kSection[] = "Recent File List";

// Entry names count from 1, so index 0 is "File1".
std::string EntryName(int index) { return "File" + std::to_string(index + 1); }
}  // namespace

void VRecentFileList::ReadList(const Reader& read) {
  files_.clear();
  for (int i = 0; i < size_; ++i) {
    std::string path = read(kSection, EntryName(i).c_str());
    // A path repeated in the profile is kept once, at its first position, so the list read in can
    // be shorter than size_.
    if (!path.empty() && std::find(files_.begin(), files_.end(), path) == files_.end()) files_.push_back(path);
  }
}

void VRecentFileList::WriteList(const Writer& write) const {
  for (int i = 0; i < size_; ++i)
    write(kSection, EntryName(i).c_str(), i < static_cast<int>(files_.size()) ? files_[i].c_str() : nullptr);
}

void VRecentFileList::Add(const std::string& path) {
  if (path.empty() || size_ <= 0) return;
  files_.erase(std::remove(files_.begin(), files_.end(), path), files_.end());
  files_.insert(files_.begin(), path);
  if (static_cast<int>(files_.size()) > size_) files_.resize(size_);
}

void VRecentFileList::Remove(int index) {
  if (index >= 0 && index < static_cast<int>(files_.size())) files_.erase(files_.begin() + index);
}
