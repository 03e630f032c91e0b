// Path and file helpers of the data drivers. Paths use '/'.
#pragma once

#include <sys/stat.h>

#include <cstdio>

// Bits of GetFileMode's low word.
constexpr int kFileModeFile = 0x8000;
constexpr int kFileModeFolder = 0x4000;
constexpr int kFileModeReadable = 0x0100;
constexpr int kFileModeWritable = 0x0080;
constexpr int kFileModeExecutable = 0x0040;  // an "MZ" program file
// What GetFileMode answers for a path that does not exist: negative, low 16 bits 0.
constexpr int kFileModeMissing = static_cast<int>(0xFFFF0000u);

// path := its file name without folder and extension; empty when it has none.
char* PathToTitle(char* path);

// path := its folder with the trailing '/'; empty when it has none.
char* PathToFolder(char* path);

// Size in bytes, or -1 when the file cannot be opened for reading.
long long FileLength(const char* path);

// File or folder bit plus readable, writable and executable bits; kFileModeMissing when absent.
int GetFileMode(const char* path);

// 1 when a file or folder exists at path, else 0.
int FileExists(const char* path);

// Opens path for reading only when it is a regular file: the open does not block (a FIFO or
// device never hangs the caller) and the check is made on the opened file, so nothing can be
// swapped in between. The descriptor (blocking again, close-on-exec), or -1 with errno set
// (EINVAL for a file of another kind). When info is given it receives the file's status.
int OpenRegularFile(const char* path, struct stat* info = nullptr);

// Opens for binary reading ('r'), writing ('w') or appending ('a', after TrimCtrlZ); null for any
// other mode, for a DOS device name and for anything that exists but is not a regular file.
FILE* SafeOpenFile(const char* path, char mode);

// 1 when a word of the path (ignoring case, folders and extensions) is a DOS device name such as
// "con", "nul" or "lpt1".
int IsDosDeviceName(const char* path);

// Removes one trailing Ctrl-Z (byte 26) from the file, creating it when missing; 1 on success, else 0.
int TrimCtrlZ(const char* path);

// 1 when the file opens and starts with the bytes "MZ".
int IsExecutableFile(const char* path);
