/*
 * Finds a module's file through dladdr and realpath, or the program's through /proc/self/exe, and
 * copies it into static buffers that each call overwrites.
 */
#include "common/ProgramPath.h"

#include "common/CopyBounded.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>

namespace {

char g_filePath[260];
char g_folder[260];

}  // namespace

const char* GetProgramFilePath(const void* moduleAddress) {
  char full[PATH_MAX] = {};
  if (moduleAddress) {
    Dl_info info{};
    char* resolved = nullptr;
    if (dladdr(moduleAddress, &info) && info.dli_fname && (resolved = realpath(info.dli_fname, nullptr))) {
      CopyBounded(full, resolved, sizeof full);
      free(resolved);
    }
  } else {
    // readlink writes no terminator, so one byte is kept for it; on failure its -1 leaves the text
    // empty.
    const ssize_t n = readlink("/proc/self/exe", full, sizeof full - 1);
    full[n > 0 ? n : 0] = '\0';
  }
  return CopyBounded(g_filePath, full, sizeof g_filePath);
}

const char* GetProgramFolder(const void* moduleAddress) {
  const char* path = GetProgramFilePath(moduleAddress);
  const char* slash = std::strrchr(path, '/');
  // The length keeps the final '/'; with no slash the folder is empty.
  const std::size_t length = slash ? static_cast<std::size_t>(slash - path) + 1 : 0;
  std::memcpy(g_folder, path, length);
  g_folder[length] = '\0';
  return g_folder;
}
