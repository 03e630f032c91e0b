// File access for MetaStock folders. Folder paths end in '/'; real folders often carry upper-case
// names ("MASTER", "F1.DAT"), so fixed names are looked up ignoring case.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

// The path of the entry of folder whose name equals name ignoring ASCII case (an exact match
// preferred), or empty when there is none.
std::string FindFileIgnoringCase(const std::string& folder, std::string_view name);

// The existing file of that name ignoring case, else folder + name as given.
std::string ResolveFile(const std::string& folder, std::string_view name);

// Writes bytes to a temporary file of a fresh name beside path ("<name>.tmp" and six characters),
// with the mode of the file at path (a new file's mode when there is none), and syncs it. Returns
// the temporary file's path, or empty when that fails (nothing is left behind).
std::string WriteSyncedTemporary(const std::string& path, std::string_view bytes);

// Replaces the file at path with bytes: writes them to a synced temporary file beside it
// (WriteSyncedTemporary) and renames that over the target, so a failed write leaves the old file
// whole.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Adds a trailing '/' unless the path is empty or already ends in one.
std::string AppendSlash(std::string path);

// What a file's content was when last seen: a rewrite or replacement of the file (by this program
// or another) changes it. A missing file has a stamp of its own.
struct MsFileStamp {
  bool exists = false;
  unsigned long long device = 0, inode = 0;
  long long size = 0, modifiedNs = 0;
  bool operator==(const MsFileStamp&) const = default;
};
MsFileStamp StampOf(const std::string& path);
MsFileStamp StampOf(const struct stat& info);

// Reads the regular file at path whole (a FIFO or device is refused without blocking). False when
// it is missing, of another kind or cannot be read.
bool ReadRegularFile(const std::string& path, std::string& bytes);

// Makes a finished rename or removal in the folder of path durable.
void SyncFolderOf(const std::string& path);
