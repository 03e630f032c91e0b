#include "MsFiles.h"

#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string FindFileIgnoringCase(const std::string& folder, std::string_view name) {
  std::error_code ec;
  const std::string exact = folder + std::string(name);
  if (fs::exists(exact, ec)) return exact;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (entry.size() == name.size() && strncasecmp(entry.c_str(), name.data(), name.size()) == 0)
      return folder + entry;
  }
  return {};
}

std::string ResolveFile(const std::string& folder, std::string_view name) {
  std::string found = FindFileIgnoringCase(folder, name);
  return found.empty() ? folder + std::string(name) : found;
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  const std::string temporary = path + ".tmp";
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (!file) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  ok = std::fflush(file) == 0 && ok;
  ok = fsync(fileno(file)) == 0 && ok;
  ok = std::fclose(file) == 0 && ok;
  if (ok && std::rename(temporary.c_str(), path.c_str()) == 0) return true;
  std::remove(temporary.c_str());
  return false;
}

std::string AppendSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}
