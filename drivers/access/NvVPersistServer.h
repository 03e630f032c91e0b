// A server whose databases are named by the user (files or folders) and remembered in the
// driver's profile: one string value per database (name and data both the database name) in the
// section given at construction ("Databases"). Open brings the list back once per driver load;
// Close writes it, drops the names of databases that left the server, and closes each database.
// SaveList writes it at any time, so that a driver can keep it current while it runs.
//
// T: default-constructible, with int Close() (what Close runs on each database).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "NvRegistryKey.h"
#include "NvVDataServer.h"
#include "Profile.h"

template <class T>
class NvVPersistServer : public NvVDataServer<T> {
 public:
  explicit NvVPersistServer(std::string section) : section_(std::move(section)) {}

  // Whether the named database is still there (the file exists, the folder holds its index).
  virtual int DatabaseExists(const std::string& name) = 0;

  // Adds every listed database that still exists; names that do not (or cannot be added) are
  // dropped from the list. Reads the list once per server, also when databases were added
  // before: those stay as they are. Always 1.
  virtual int Open() {
    if (listRead_) return 1;
    listRead_ = true;
    for (const std::string& name : ListedNames()) {
      if (name.empty() || name == kDefaultValueName || this->Find(name)) continue;  // "NoName": the unnamed value
      if (!DatabaseExists(name) || !this->AddDatabase(name))
        WriteProfileString(section_.c_str(), name.c_str(), nullptr);
    }
    return 1;
  }

  // Writes the list of the server's databases (dropping the others), then closes each database;
  // the databases stay in the server. Always 1.
  virtual int Close() {
    WriteList(true);
    CloseDatabases();
    return 1;
  }

  // What unloading the driver runs, so that nothing added or changed is lost with it: Close when
  // Open has read the list; else (the list never read, so its names are not the server's to
  // drop) the databases are added to the list and closed.
  int CloseOnUnload() {
    if (listRead_) return Close();
    WriteList(false);
    CloseDatabases();
    return 1;
  }

  // Writes the list now, leaving the databases open: a name per database of the server and, once
  // Open has read the list, none for databases that left the server.
  void SaveList() { WriteList(listRead_); }

  const std::string& Section() const { return section_; }

 private:
  // Writes each database's name into the list, in name order; with dropStale, first deletes the
  // names of databases the server does not hold.
  void WriteList(bool dropStale) {
    if (dropStale)
      for (const std::string& name : ListedNames())
        if (!this->Find(name)) WriteProfileString(section_.c_str(), name.c_str(), nullptr);
    for (int i = 0; i < this->NumDatabases(); ++i) {
      const std::string& name = *this->DatabaseName(i);
      NvRegistryKey key;
      key.SetAppPath((section_ + "\\").c_str());
      key.SetStringValue(name.c_str(), name.c_str(), false);
    }
  }

  void CloseDatabases() {
    for (int i = 0; i < this->NumDatabases(); ++i) this->Find(*this->DatabaseName(i))->Close();
  }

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
  bool listRead_ = false;
};
