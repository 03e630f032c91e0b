/*
 * Holds children as slots in a vector, each owning a sub-folder or a file, with names unique
 * within the folder and found by a linear byte-wise search. GetFolder and GetFile find or create
 * and replace a child of the other kind, while CreateFolder and CreateFile refuse a taken name.
 * Slot pointers from Find go stale after any later create or remove, but the owned folders and
 * files stay put until removed.
 */
#include "engine/store/KFolder.h"

#include <algorithm>
#include <cstring>

// When both were set, the folder's name would win.
const char* KFolderSlot::GetName() const { return folder ? folder->GetName() : file->GetName(); }

KFolder::KFolder(const char* name, KFolder* parent) : name_(name ? name : "UntitledFolder"), parent_(parent) {}

KFolder::~KFolder() = default;

void KFolder::SetName(const char* name) { name_ = name ? name : ""; }

KFolderSlot* KFolder::Find(const char* name) {
  return const_cast<KFolderSlot*>(static_cast<const KFolder*>(this)->Find(name));
}

const KFolderSlot* KFolder::Find(const char* name) const {
  if (!name) return nullptr;
  for (const auto& slot : children_) {
    if (std::strcmp(slot.GetName(), name) == 0) return &slot;
  }
  return nullptr;
}

KFolder* KFolder::GetFolder(const char* name) {
  if (KFolderSlot* slot = Find(name)) {
    if (slot->folder) return slot->folder.get();
    // The file must go first because CreateFolder rejects a taken name.
    Remove(name);
  }
  return CreateFolder(name);
}

KFile* KFolder::GetFile(const char* name) {
  if (KFolderSlot* slot = Find(name)) {
    if (slot->file) return slot->file.get();
    Remove(name);
  }
  return CreateFile(name);
}

KFolder* KFolder::CreateFolder(const char* name) {
  if (!name || Find(name)) return nullptr;
  KFolderSlot& slot = children_.emplace_back();
  slot.folder = std::make_unique<KFolder>(name, this);
  return slot.folder.get();
}

KFile* KFolder::CreateFile(const char* name) {
  if (!name || Find(name)) return nullptr;
  KFolderSlot& slot = children_.emplace_back();
  slot.file = std::make_unique<KFile>(name, this);
  return slot.file.get();
}

bool KFolder::Remove(const char* name) {
  KFolderSlot* slot = Find(name);
  if (!slot) return false;
  // The slot pointer becomes an index; erasing destroys the child and everything under it.
  children_.erase(children_.begin() + (slot - children_.data()));
  return true;
}

std::string KFolder::GetPath() const {
  // Only the root adds the two leading backslashes: a root named M gives \\M\.
  std::string path = parent_ ? parent_->GetPath() : "\\\\";
  path += name_;
  path += '\\';
  return path;
}
