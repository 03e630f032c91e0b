// A server whose databases are named by the user (files or folders) and remembered in the
// driver's profile: one string value per database (name and data both the database name) in the
// section given at construction ("Databases"). Open brings the list back, and on every later call
// the databases that other programs listed meanwhile; Close writes it and closes each database;
// SaveList writes it at any time, so that a driver keeps it current while it runs.
//
// Several programs share the list, each holding the databases it opened: a write merges, under
// the registry store's lock, this program's changes into the list as it stands then. It adds the
// names this program added and removes the names this program removed or found stale; the other
// names stay, whatever this program holds or ever read. A server with nothing to add or remove
// writes nothing.
//
// T: default-constructible, with int Close() (what Close runs on each database).
#pragma once

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/NvRegistryKey.h"
#include "drivers/framework/dataserver/NvVDataServer.h"
#include "platform/registry/Profile.h"
#include "platform/registry/StoreLock.h"

template <class T>
class NvVPersistServer : public NvVDataServer<T> {
 public:
  explicit NvVPersistServer(std::string section) : section_(std::move(section)) {}

  // Whether the named database is still there (the file exists, the folder holds its index).
  virtual int DatabaseExists(const std::string& name) = 0;

  // Adds every listed database that still exists and is not held yet; names that do not exist
  // (or cannot be added) are dropped from the list. Reads the list on every call, so that a
  // database another program added since is known at once; the databases held stay as they are,
  // and a name removed here and not written yet is not added again. Always 1.
  virtual int Open() {
    for (const std::string& name : ListedNames()) {
      if (name.empty() || name == kDefaultValueName) continue;  // "NoName": the unnamed value
      if (removed_.count(name)) continue;
      listed_.insert(name);
      if (this->Find(name)) continue;
      if (!DatabaseExists(name) || !this->AddDatabase(name)) {
        WriteProfileString(section_.c_str(), name.c_str(), nullptr);
        listed_.erase(name);
      }
    }
    return 1;
  }

  // Removes the database; its name leaves the list at the next write.
  int RemoveDatabase(const std::string& name) override {
    if (!NvVDataServer<T>::RemoveDatabase(name)) return 0;
    removed_.insert(name);
    return 1;
  }
  using NvVDataServer<T>::RemoveDatabase;

  // Writes this program's changes to the list, then closes each database; the databases stay in
  // the server. Always 1.
  virtual int Close() {
    SaveList();
    for (int i = 0; i < this->NumDatabases(); ++i) this->Find(*this->DatabaseName(i))->Close();
    return 1;
  }

  // What unloading the driver runs, so that nothing added or changed is lost with it.
  int CloseOnUnload() { return Close(); }

  // Merges this program's changes into the list now, leaving the databases open.
  void SaveList() {
    std::vector<std::string> added;
    for (int i = 0; i < this->NumDatabases(); ++i)
      if (!listed_.count(*this->DatabaseName(i))) added.push_back(*this->DatabaseName(i));
    std::erase_if(removed_, [&](const std::string& name) { return this->Find(name) != nullptr; });
    if (added.empty() && removed_.empty()) return;

    nvreg::StoreLock lock;
    const std::vector<std::string> stored = ListedNames();
    const auto isStored = [&](const std::string& name) {
      return std::find(stored.begin(), stored.end(), name) != stored.end();
    };
    for (const std::string& name : removed_) {
      if (isStored(name)) WriteProfileString(section_.c_str(), name.c_str(), nullptr);
      listed_.erase(name);
    }
    removed_.clear();
    for (const std::string& name : added) {
      if (!isStored(name)) {
        NvRegistryKey key;
        key.SetAppPath((section_ + "\\").c_str());
        key.SetStringValue(name.c_str(), name.c_str(), false);
      }
      listed_.insert(name);
    }
  }

 private:
  // The value names of the section, all read before anything changes it.
  std::vector<std::string> ListedNames() {
    NvRegistryKey key;
    key.SetAppPath((section_ + "\\").c_str());
    std::vector<std::string> names;
    NvRegistryOpenOptions options;
    if (!key.Open(options)) return names;
    const int count = key.NumValues();
    for (int i = 0; i < count; ++i) names.push_back(key.EnumValue(i));
    return names;
  }

  static constexpr const char* kDefaultValueName = "NoName";  // how EnumValue reports the unnamed value
  std::string section_;
  std::set<std::string> listed_;   // names this program read in the list or wrote there
  std::set<std::string> removed_;  // names this program removed since its last write
};
