/*
 * Keeps a map from each solver name to the shared driver that provides it, plus a vector of names
 * rebuilt from the map after every load and unload. Indices therefore follow the map's byte order
 * of names, not the order of loading. Paths are compared ignoring case, while names are compared
 * exactly. The skip set grows through LoadDll and ReadSettings, and unloading does not remove its
 * entries.
 */
#include "engine/solvers/KSolverManager.h"

#include <strings.h>

#include <cstring>

#include "engine/solvers/XmlSettings.h"
#include "engine/util/Directory.h"

namespace {

// False when either path is null.
bool SamePath(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

bool IsDotEntry(const char* name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Calls visit for every real entry of folder, as folder + name; false when the folder cannot be listed.
template <class Visit>
bool ForEachEntry(const char* folder, Visit&& visit) {
  KDirectoryListing* listing = DirectoryOpen(folder);
  if (!listing) return false;
  while (const char* name = DirectoryNext(listing)) {
    if (!IsDotEntry(name)) visit(std::string(folder) + name);
  }
  DirectoryClose(listing);
  return true;
}

}  // namespace

KSolverManager::~KSolverManager() { UnloadAll(); }

// Returns 1 even when the plug-in adds no new name. A duplicate "Mean", for example, gets 1 and
// also joins the skip set.
int KSolverManager::LoadDll(const char* path) {
  if (!path) return 0;
  for (const auto& [name, driver] : m_drivers) {
    if (SamePath(driver->GetPath(), path)) return 1;
  }
  auto driver = std::make_shared<KSolverDriver>();
  if (!driver->Bind(path)) {
    m_skipSet.insert(path);
    return 0;
  }
  const int size = driver->MaxSolverName();
  // A non-positive MaxSolverName still gets a 1-byte buffer, so buffer[0] and back() are valid.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 1);
  bool added = false;
  for (int i = 0; i < driver->NumSolvers(); ++i) {
    buffer[0] = '\0';
    if (!driver->GetSolverName(i, buffer.data(), static_cast<int>(buffer.size()))) continue;
    buffer.back() = '\0';  // a plug-in may fill the whole buffer
    // emplace does not replace an existing name, so the first provider keeps it. When nothing was
    // added, driver goes out of scope here and the plug-in is unloaded.
    added |= m_drivers.emplace(buffer.data(), driver).second;
  }
  if (!added) m_skipSet.insert(path);
  RebuildNames();
  return 1;
}

int KSolverManager::UnloadDll(const char* path) {
  if (!path) {
    m_drivers.clear();
  } else {
    // Entries are erased name by name; a driver is freed when the last name holding it goes.
    std::erase_if(m_drivers, [&](const auto& entry) { return SamePath(entry.second->GetPath(), path); });
  }
  RebuildNames();
  return 1;
}

void KSolverManager::UnloadAll() { UnloadDll(nullptr); }

int KSolverManager::LoadFolder(const char* folder) {
  if (!folder) return 0;
  // 1 whenever the folder is listed, whatever each load returns. The path is folder + name, so
  // folder needs its trailing separator.
  return ForEachEntry(folder, [this](const std::string& path) { LoadDll(path.c_str()); }) ? 1 : 0;
}

int KSolverManager::UnloadFolder(const char* folder) {
  if (!folder) return UnloadDll(nullptr);
  return ForEachEntry(folder, [this](const std::string& path) { UnloadDll(path.c_str()); }) ? 1 : 0;
}

const char* KSolverManager::SolverName(int index) const {
  if (index < 0 || index >= NumSolvers()) return nullptr;
  return m_solverNames[static_cast<std::size_t>(index)].c_str();
}

// A linear search with a case-sensitive comparison.
int KSolverManager::SolverIndex(const char* name) const {
  if (!name) return -1;
  for (int i = 0; i < NumSolvers(); ++i) {
    if (m_solverNames[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

KSolverDriver* KSolverManager::FindDriver(const char* name) const {
  if (!name) return nullptr;
  auto found = m_drivers.find(name);
  return found == m_drivers.end() ? nullptr : found->second.get();
}

KSolverDriver* KSolverManager::DriverAt(int index) const { return FindDriver(SolverName(index)); }

const char* KSolverManager::DriverPath(int index) const {
  KSolverDriver* driver = DriverAt(index);
  return driver ? driver->GetPath() : nullptr;
}

const char* KSolverManager::DriverPath(const char* name) const {
  KSolverDriver* driver = FindDriver(name);
  return driver ? driver->GetPath() : nullptr;
}

// The children's element names are not checked; any child with non-empty text adds it to the set.
int KSolverManager::ReadSettings(const tinyxml2::XMLElement* element) {
  const tinyxml2::XMLElement* skip = element ? element->FirstChildElement("SkipDLL") : nullptr;
  if (!skip) return 1;
  for (const tinyxml2::XMLNode* child = skip->FirstChild(); child; child = child->NextSibling()) {
    const char* text = ElementText(child);
    if (*text) m_skipSet.insert(text);
  }
  return 1;
}

// DeleteChildren drops every earlier child, e.g. an "Old" element, before one "Path" is written
// per entry in the set's order.
int KSolverManager::WriteSettings(tinyxml2::XMLElement* element) const {
  tinyxml2::XMLElement* skip = FindOrCreateChild(element, "SkipDLL");
  if (!skip) return 1;
  skip->DeleteChildren();
  for (const std::string& path : m_skipSet) AppendTextChild(skip, "Path", path.c_str());
  return 1;
}

void KSolverManager::RebuildNames() {
  m_solverNames.clear();
  for (const auto& entry : m_drivers) m_solverNames.push_back(entry.first);
}
