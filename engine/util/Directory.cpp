/*
 * Wraps POSIX opendir and readdir in a listing that owns the folder handle and a name buffer; each
 * DirectoryNext copies the entry name into that buffer, so a returned name stays valid only until
 * the next call or DirectoryClose.
 */
#include "engine/util/Directory.h"

#include "common/CopyBounded.h"

#include <dirent.h>

#include <cstring>
#include <string>

struct KDirectoryListing {
  DIR* handle = nullptr;
  char name[256] = {};
};

KDirectoryListing* DirectoryOpen(const char* folderPath) {
  if (!folderPath) return nullptr;
  // The path is read up to 1020 characters.
  const std::string path(folderPath, strnlen(folderPath, 1020));
  // An empty path lists the current folder.
  DIR* handle = opendir(path.empty() ? "." : path.c_str());
  if (!handle) return nullptr;
  auto* listing = new KDirectoryListing;
  listing->handle = handle;
  return listing;
}

const char* DirectoryNext(KDirectoryListing* listing) {
  if (!listing) return nullptr;
  const dirent* entry = readdir(listing->handle);
  if (!entry) return nullptr;
  return CopyBounded(listing->name, entry->d_name, sizeof listing->name);
}

void DirectoryClose(KDirectoryListing* listing) {
  if (!listing) return;
  closedir(listing->handle);
  delete listing;
}
