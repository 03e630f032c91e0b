/*
 * File helpers for MetaStock folders. They look up fixed names ignoring case, record stamps of a
 * file's identity, size and modification time, and read regular files whole. For writes, they
 * replace files in two steps: WriteSyncedTemporary creates a fresh, synced temporary beside the
 * target with the target's mode. WriteFileAtomically then renames it over the target and syncs the
 * folder so the rename itself is durable.
 */
#include "drivers/metastock/MsFiles.h"

#include "drivers/framework/util/FileUtil.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string FindFileIgnoringCase(const std::string& folder, std::string_view name) {
  std::error_code ec;
  const std::string exact = folder + std::string(name);
  // Errors are swallowed into ec, so a failed check just falls through to the scan.
  if (fs::exists(exact, ec)) return exact;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    // Sizes are compared first so strncasecmp covers the whole name; the first match in directory
    // order wins.
    if (entry.size() == name.size() && strncasecmp(entry.c_str(), name.data(), name.size()) == 0) return folder + entry;
  }
  return {};
}

std::string ResolveFile(const std::string& folder, std::string_view name) {
  std::string found = FindFileIgnoringCase(folder, name);
  return found.empty() ? folder + std::string(name) : found;
}

namespace {

// The mode a new file gets: 0666 less the process's umask.
mode_t NewFileMode() {
  // The umask can only be read by setting it, so it is set to 0 and restored at once.
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as failure, so the loop cannot spin forever.
    if (n <= 0) return false;
    bytes.remove_prefix(std::size_t(n));
  }
  return true;
}

}  // namespace

void SyncFolderOf(const std::string& path) {
  const std::string folder = fs::path(path).parent_path().string();
  // A bare file name has an empty parent, which means the current folder.
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

MsFileStamp StampOf(const struct stat& info) {
  return {true, info.st_dev, info.st_ino, info.st_size,
          (long long)info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
}

MsFileStamp StampOf(const std::string& path) {
  struct stat info;
  // A missing or unreadable path gives the default stamp, so all missing files compare equal.
  return stat(path.c_str(), &info) == 0 ? StampOf(info) : MsFileStamp{};
}

bool ReadRegularFile(const std::string& path, std::string& bytes) {
  struct stat info;
  const int fd = OpenRegularFile(path.c_str(), &info);
  if (fd < 0) return false;
  // Sized from stat; a file that shrank while being read yields fewer bytes and returns false.
  bytes.resize(std::size_t(info.st_size));
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += std::size_t(n);
  }
  close(fd);
  bytes.resize(got);
  return got == std::size_t(info.st_size);
}

std::string WriteSyncedTemporary(const std::string& path, std::string_view bytes) {
  // A fresh name of our own, created exclusively (mkstemp): a link planted beside the file is
  // never followed, and two writers never share a temporary file.
  std::string temporary = path + ".tmpXXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) return {};
  struct stat existing;
  // Keeps the target's permission bits, setuid and sticky included; 07777 masks off the file type.
  const mode_t mode = stat(path.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : NewFileMode();
  bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, bytes) && fsync(fd) == 0;
  // close runs even when a step before it failed, so the descriptor never leaks.
  ok = close(fd) == 0 && ok;
  if (ok) return temporary;
  unlink(temporary.c_str());
  return {};
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string temporary = WriteSyncedTemporary(path, bytes);
  if (temporary.empty()) return false;
  // rename replaces the target in one step, so readers see either the old file or the new one; the
  // folder sync follows so the swap survives a crash.
  if (std::rename(temporary.c_str(), path.c_str()) == 0) {
    SyncFolderOf(path);
    return true;
  }
  unlink(temporary.c_str());
  return false;
}

std::string AppendSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}
