/*
 * Keeps a line-based file of up to 200 digests, each the size, nanosecond modification time and
 * checksum of a file's bytes. RememberSavedFile reads the whole list and replaces the path's entry
 * with a fresh one at the end. It then drops the oldest entries and writes the list back by
 * rename. IsUnchangedSinceSave finds the entry and recomputes the digest, mapping and hashing the
 * whole file. Keys are absolute, lexically normalized paths, so relative and absolute spellings
 * share an entry.
 */
#include "engine/store/SavedFileDigests.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Digests kept; older ones are dropped, which only costs those files a full check.
constexpr std::size_t kMaxDigests = 200;

struct Digest {
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::uint64_t checksum = 0;
  bool operator==(const Digest&) const = default;
};

// The file of digests: $XDG_STATE_HOME/tessel, else ~/.local/state/tessel; empty without either.
fs::path DigestFile() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  if (state && *state) return fs::path(state) / "tessel" / "model-digests";
  if (home && *home) return fs::path(home) / ".local" / "state" / "tessel" / "model-digests";
  return {};
}

std::string Key(const std::string& path) {
  std::error_code error;
  const fs::path absolute = fs::absolute(path, error);
  // When the absolute path cannot be formed, the path as given is the key.
  return error ? path : absolute.lexically_normal().string();
}

std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
  return hash ^ (hash >> 31);
}

// A 64-bit multiply-xorshift hash in eight independent lanes over 8-byte words: far faster than
// checking the pages' structure, and any changed byte changes it with overwhelming likelihood.
class Checksum {
 public:
  void Add(const char* bytes, std::size_t size) {
    std::size_t at = 0;
    // Whole 64-byte blocks give each lane one word; the rest goes to lane 0 eight bytes at a time,
    // the last word zero-padded. Lane choice depends on offsets within this call, so a file must
    // be added in one call, as DigestOf does.
    for (; at + 8 * kLanes <= size; at += 8 * kLanes) {
      for (int lane = 0; lane < kLanes; ++lane) lanes_[lane] = Mix(lanes_[lane], Word(bytes + at + 8 * lane, 8));
    }
    for (; at < size; at += 8) lanes_[0] = Mix(lanes_[0], Word(bytes + at, std::min<std::size_t>(8, size - at)));
    size_ += size;
  }
  std::uint64_t Value() const {
    // Starting from the total size separates inputs that differ only in trailing zeros: "abc" and
    // "abc\0" pad to the same last word but have sizes 3 and 4.
    std::uint64_t hash = size_;
    for (std::uint64_t lane : lanes_) hash = Mix(hash, lane);
    return hash;
  }

 private:
  static std::uint64_t Word(const char* bytes, std::size_t size) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes, size);
    return word;
  }
  static constexpr int kLanes = 8;
  std::uint64_t lanes_[kLanes] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                  0x27D4EB2F165667C5ull, 0x85EBCA77C2B2AE63ull, 0xFF51AFD7ED558CCDull,
                                  0xC4CEB9FE1A85EC53ull, 0x9FB21C651E98DF25ull};
  std::uint64_t size_ = 0;
};

std::optional<Digest> DigestOf(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  std::optional<Digest> digest;
  // Only regular files get a digest; a missing file, a folder or a failed mmap yields none.
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    const auto size = static_cast<std::size_t>(info.st_size);
    // Mapped rather than read: the bytes are hashed straight from the page cache.
    void* bytes = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : nullptr;
    if (size == 0 || bytes != MAP_FAILED) {
      Checksum checksum;
      checksum.Add(static_cast<const char*>(bytes), size);
      if (size) ::munmap(bytes, size);
      digest = Digest{size, static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
                      checksum.Value()};
    }
  }
  ::close(fd);
  return digest;
}

// One line per file: size, modification time, checksum, path (the rest of the line), oldest first.
std::vector<std::pair<std::string, Digest>> ReadDigests() {
  std::vector<std::pair<std::string, Digest>> digests;
  std::ifstream in(DigestFile());
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    Digest digest;
    std::string path;
    // The path is everything after the single space that follows the checksum, so it may contain
    // spaces; unparsable lines are skipped.
    if (fields >> digest.size >> digest.modifiedNs >> digest.checksum && fields.get() == ' ' &&
        std::getline(fields, path) && !path.empty())
      digests.emplace_back(path, digest);
  }
  return digests;
}

void WriteDigests(const std::vector<std::pair<std::string, Digest>>& digests) {
  const fs::path file = DigestFile();
  if (file.empty()) return;
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  // Written beside and renamed over, so that two programs saving at once never leave half a file.
  const fs::path written = file.string() + "." + std::to_string(::getpid());
  {
    std::ofstream out(written, std::ios::trunc);
    for (const auto& [path, digest] : digests)
      out << digest.size << ' ' << digest.modifiedNs << ' ' << digest.checksum << ' ' << path << '\n';
    if (!out) return;
  }
  fs::rename(written, file, error);
  if (error) fs::remove(written, error);
}

}  // namespace

void RememberSavedFile(const std::string& path) {
  const std::optional<Digest> digest = DigestOf(path);
  const std::string key = Key(path);
  // A key with a line break cannot be stored on one line, so nothing is recorded.
  if (key.find('\n') != std::string::npos) return;
  std::vector<std::pair<std::string, Digest>> digests = ReadDigests();
  std::erase_if(digests, [&](const auto& entry) { return entry.first == key; });
  // Appending puts the newest entry last, so trimming from the front drops the oldest; a file that
  // cannot be digested only loses its old entry.
  if (digest) digests.emplace_back(key, *digest);
  if (digests.size() > kMaxDigests) digests.erase(digests.begin(), digests.end() - kMaxDigests);
  WriteDigests(digests);
}

bool IsUnchangedSinceSave(const std::string& path) {
  const std::string key = Key(path);
  for (const auto& [saved, digest] : ReadDigests()) {
    if (saved != key) continue;
    const std::optional<Digest> now = DigestOf(path);
    // The first entry for the key decides; a file that now fails to open or differs in size, time
    // or checksum counts as changed.
    return now && *now == digest;
  }
  return false;
}
