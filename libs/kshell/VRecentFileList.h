// The most recently opened or saved files, newest first, kept in the profile section
// "Recent File List" as "File1", "File2", ...
#pragma once

#include "libs/kshell/KShellApi.h"

#include <functional>
#include <string>
#include <vector>

class KSHELL_API VRecentFileList {
 public:
  explicit VRecentFileList(int size = 4) : size_(size) {}

  // Profile access: read(section, entry) -> value ("" when missing); write(section, entry, value),
  // a null value deleting the entry.
  using Reader = std::function<std::string(const char*, const char*)>;
  using Writer = std::function<void(const char*, const char*, const char*)>;

  // Reads the list from the profile (empty and missing entries skipped).
  void ReadList(const Reader& read);
  // Writes the list into the profile; entries beyond it are deleted.
  void WriteList(const Writer& write) const;
  // Puts path first, removing an earlier entry of the same path, and drops the oldest beyond size.
  void Add(const std::string& path);
  void Remove(int index);
  const std::vector<std::string>& Files() const { return files_; }
  int Size() const { return size_; }

 private:
  int size_;
  std::vector<std::string> files_;
};
