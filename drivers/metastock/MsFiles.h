// File access for MetaStock folders. Folder paths end in '/'; real folders often carry upper-case
// names ("MASTER", "F1.DAT"), so fixed names are looked up ignoring case.
#pragma once

#include <string>
#include <string_view>

// The path of the entry of folder whose name equals name ignoring ASCII case (an exact match
// preferred), or empty when there is none.
std::string FindFileIgnoringCase(const std::string& folder, std::string_view name);

// The existing file of that name ignoring case, else folder + name as given.
std::string ResolveFile(const std::string& folder, std::string_view name);

// Replaces the file at path with bytes: writes a temporary file of a fresh name beside it
// ("<name>.tmp" and six characters), with the old file's mode, syncs it and renames it over the
// target, so a failed write leaves the old file whole.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// Adds a trailing '/' unless the path is empty or already ends in one.
std::string AppendSlash(std::string path);
