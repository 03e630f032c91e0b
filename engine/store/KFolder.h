// A named folder of a model-file record: an ordered list of uniquely named sub-folders and files.
#pragma once

#include "engine/store/KFile.h"

#include <memory>
#include <string>
#include <vector>

class KFolder;

// One child of a folder: exactly one of the two is set.
struct KFolderSlot {
  std::unique_ptr<KFolder> folder;
  std::unique_ptr<KFile> file;

  const char* GetName() const;
};

class KFolder {
 public:
  // A folder named "UntitledFolder" when name is null; parent is not owned.
  explicit KFolder(const char* name = nullptr, KFolder* parent = nullptr);
  virtual ~KFolder();
  KFolder(const KFolder&) = delete;
  KFolder& operator=(const KFolder&) = delete;

  const char* GetName() const { return name_.c_str(); }
  void SetName(const char* name);
  KFolder* GetParent() const { return parent_; }

  // The child folder of that name: created when absent, and replacing a file of that name.
  KFolder* GetFolder(const char* name);
  // The child file of that name: created when absent, and replacing a folder of that name.
  KFile* GetFile(const char* name);
  // A new child, or null when the name is taken (names compare byte-wise) or null.
  KFolder* CreateFolder(const char* name);
  KFile* CreateFile(const char* name);
  // Deletes the child of that name; later children move up. False when absent.
  bool Remove(const char* name);
  KFolderSlot* Find(const char* name);
  const KFolderSlot* Find(const char* name) const;

  const std::vector<KFolderSlot>& Children() const { return children_; }

  // Two backslashes, then the names from the root down to this folder, each followed by a backslash.
  std::string GetPath() const;

 private:
  std::string name_;
  KFolder* parent_ = nullptr;
  std::vector<KFolderSlot> children_;
};
