// Folder listing: every entry of a folder, "." and ".." included, in the file system's order.
#pragma once

struct KDirectoryListing;

// Starts listing the folder (its path shorter than 1020 characters); null when the folder is missing or
// cannot be read. The caller owns the listing until DirectoryClose.
KDirectoryListing* DirectoryOpen(const char* folderPath);

// The next entry name (at most 255 characters), null at the end. The text lives in the listing and is
// replaced by the next call.
const char* DirectoryNext(KDirectoryListing* listing);

// Ends the listing and frees it; null is allowed.
void DirectoryClose(KDirectoryListing* listing);
