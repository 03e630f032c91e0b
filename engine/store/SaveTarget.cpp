/*
 * Supplies the file-system steps of a save: naming the new file, copying the old file's mode and
 * group, and clearing temporaries. Temporary names carry the writer's pid, which RemoveLeftovers
 * parses back through WriterOf to delete only files of processes no longer running. Naming and
 * parsing share CutName, so both cut a long target name alike.
 */
#include "engine/store/SaveTarget.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace savetarget {

namespace {

constexpr const char* kSaving = ".saving.";
constexpr const char* kCreationPrefix = "__db.";

// The target's name as TemporaryBeside cuts it for a suffix of the given length.
std::string CutName(const fs::path& target, std::size_t suffixLength) {
  std::string name = target.filename().string();
  // With NAME_MAX of 255 and the 12-character suffix ".saving.42.3", room is 255 - 5 - 12 = 238.
  const std::size_t room = std::size_t{NAME_MAX} - std::char_traits<char>::length(kCreationPrefix) - suffixLength;
  name.resize(std::min(name.size(), room));
  return name;
}

bool InUserGroups(gid_t gid) {
  if (gid == getegid()) return true;
  // The first getgroups call only counts; a failed call's -1 becomes an empty list, and max(count,
  // 0) keeps a failed second call from searching past begin.
  std::vector<gid_t> groups(std::size_t(std::max(getgroups(0, nullptr), 0)));
  const int count = getgroups(int(groups.size()), groups.data());
  return std::find(groups.begin(), groups.begin() + std::max(count, 0), gid) != groups.begin() + std::max(count, 0);
}

// Signal 0 only probes existence; EPERM means the process exists under another user, so it counts
// as running.
bool IsRunning(pid_t pid) { return pid == getpid() || kill(pid, 0) == 0 || errno == EPERM; }

// The writer's pid of a temporary "<cut name>.saving.<pid>.<n>" of target, or 0 when name is not one.
pid_t WriterOf(const std::string& name, const fs::path& target) {
  const std::size_t at = name.rfind(kSaving);
  if (at == std::string::npos) return 0;
  const char* digits = name.c_str() + at + std::char_traits<char>::length(kSaving);
  const char* end = name.c_str() + name.size();
  long pid = 0;
  const auto [afterPid, error] = std::from_chars(digits, end, pid);
  if (error != std::errc() || afterPid == end || *afterPid != '.' || pid <= 0) return 0;
  unsigned long counter = 0;
  const auto [afterCounter, counterError] = std::from_chars(afterPid + 1, end, counter);
  if (counterError != std::errc() || afterCounter != end || afterPid + 1 == end) return 0;
  // The prefix must be target's name cut exactly as TemporaryBeside cut it:
  // "model.tsl.saving.42.3" with target "model.tsl" yields 42, but the same suffix on another
  // file's name yields 0.
  if (name.substr(0, at) != CutName(target, name.size() - at)) return 0;
  return pid_t(pid);
}

}  // namespace

std::string Resolve(const std::string& path) {
  fs::path resolved(path);
  std::error_code error;
  // At most 40 hops, so a link loop ends; a relative link is taken from the link's own folder.
  for (int hop = 0; hop < 40 && fs::is_symlink(fs::symlink_status(resolved, error)); ++hop) {
    const fs::path link = fs::read_symlink(resolved, error);
    if (error) break;
    resolved = link.is_absolute() ? link : resolved.parent_path() / link;
  }
  return resolved.string();
}

bool UserMayWrite(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return errno == ENOENT;
  const uid_t user = geteuid();
  // One class bit is chosen as ls shows it, so an owner without S_IWUSR is refused even when the
  // group bit is set.
  const mode_t bit = user == info.st_uid ? S_IWUSR : InUserGroups(info.st_gid) ? S_IWGRP : S_IWOTH;
  if (!(info.st_mode & bit)) return false;
  return user == 0 || access(path.c_str(), W_OK) == 0;
}

std::string TemporaryBeside(const std::string& target) {
  // The atomic counter separates names between threads of this process, the pid between processes.
  static std::atomic<unsigned> counter{0};
  const std::string suffix = kSaving + std::to_string(getpid()) + "." + std::to_string(counter++);
  const fs::path path(target);
  return (path.parent_path() / (CutName(path, suffix.size()) + suffix)).string();
}

void KeepModeAndGroup(const std::string& target, const std::string& fresh) {
  struct stat info {};
  if (stat(target.c_str(), &info) != 0) return;
  // Group first: changing it may clear the set-group-id bit that the mode then restores.
  if (chown(fresh.c_str(), geteuid() == 0 ? info.st_uid : uid_t(-1), info.st_gid) != 0) {
    // Not permitted (a group the user is not in): the file keeps the user's group.
  }
  // Masking with 07777 keeps the permission, set-id and sticky bits and drops the file-type bits.
  chmod(fresh.c_str(), info.st_mode & 07777);
}

void RemoveTemporary(const std::string& temporary) {
  const fs::path path(temporary);
  unlink(temporary.c_str());
  unlink((path.parent_path() / (kCreationPrefix + path.filename().string())).c_str());
}

void RemoveLeftovers(const std::string& target) {
  const fs::path path(target);
  const fs::path folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  std::error_code error;
  std::vector<fs::path> gone;
  // Paths are collected and removed after the scan, so the folder is not changed while iterated; a
  // read error ends the scan.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (name.rfind(kCreationPrefix, 0) == 0) name.erase(0, std::char_traits<char>::length(kCreationPrefix));
    const pid_t writer = WriterOf(name, path);
    if (writer != 0 && !IsRunning(writer)) gone.push_back(it->path());
  }
  for (const fs::path& file : gone) fs::remove(file, error);
}

}  // namespace savetarget
