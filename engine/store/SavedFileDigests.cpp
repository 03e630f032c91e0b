#include "SavedFileDigests.h"

#include <sys/stat.h>
#include <unistd.h>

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
  return error ? path : absolute.lexically_normal().string();
}

// Read in chunks of whole 8-byte words.
constexpr std::size_t kChunk = 1 << 20;

// A 64-bit multiply-xorshift hash over 8-byte words: far faster than checking the pages' structure, and
// any changed byte changes it with overwhelming likelihood.
std::uint64_t Mix(std::uint64_t hash, std::uint64_t word) {
  hash = (hash ^ word) * 0xBF58476D1CE4E5B9ull;
  return hash ^ (hash >> 31);
}

std::uint64_t MixWords(std::uint64_t hash, const char* bytes, std::size_t size) {
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + at, 8);
    hash = Mix(hash, word);
  }
  if (at < size) {
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes + at, size - at);
    hash = Mix(hash, tail);
  }
  return hash;
}

std::optional<Digest> DigestOf(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  Digest digest;
  digest.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> chunk(kChunk);
  std::uint64_t hash = 0x9E3779B97F4A7C15ull;
  while (in.read(chunk.data(), static_cast<std::streamsize>(chunk.size())) || in.gcount() > 0) {
    const auto read = static_cast<std::size_t>(in.gcount());
    hash = MixWords(hash, chunk.data(), read);
    digest.size += read;
  }
  if (digest.size != static_cast<std::uint64_t>(info.st_size)) return std::nullopt;
  digest.checksum = hash ^ digest.size;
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
  if (key.find('\n') != std::string::npos) return;
  std::vector<std::pair<std::string, Digest>> digests = ReadDigests();
  std::erase_if(digests, [&](const auto& entry) { return entry.first == key; });
  if (digest) digests.emplace_back(key, *digest);
  if (digests.size() > kMaxDigests) digests.erase(digests.begin(), digests.end() - kMaxDigests);
  WriteDigests(digests);
}

bool IsUnchangedSinceSave(const std::string& path) {
  const std::string key = Key(path);
  for (const auto& [saved, digest] : ReadDigests()) {
    if (saved != key) continue;
    const std::optional<Digest> now = DigestOf(path);
    return now && *now == digest;
  }
  return false;
}
