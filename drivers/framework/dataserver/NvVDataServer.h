// The database objects of one driver server, held by value and keyed by name.
//
// Names are ordered byte-wise (case-sensitive; a prefix sorts first) and database indices follow
// that order, so adding or removing a database moves the indices of the names after it. A stored
// object keeps its address until its name is removed, so Find hands out a plain pointer.
#pragma once

#include <map>
#include <string>
#include <vector>

template <class T>
class NvVDataServer {
 public:
  NvVDataServer() = default;
  NvVDataServer(const NvVDataServer&) = delete;
  NvVDataServer& operator=(const NvVDataServer&) = delete;
  virtual ~NvVDataServer() {
    names_.clear();
    databases_.clear();  // each database closes itself
  }

  // Adds a fresh, unopened database under the name. 1, or 0 when the name is present.
  virtual int AddDatabase(const std::string& name) {
    if (!databases_.try_emplace(name).second) return 0;
    RefillNames();
    return 1;
  }

  // Removes the database at position index (name order) through RemoveDatabase(name), so an
  // override of that also serves removal by index. 0 for an index outside 0 .. count-1.
  virtual int RemoveDatabase(int index) {
    if (index < 0 || index >= NumDatabases()) return 0;
    const std::string name = names_[std::size_t(index)];
    return RemoveDatabase(name);
  }

  // Removes and destroys the database of that name. 1, or 0 when the name is unknown.
  virtual int RemoveDatabase(const std::string& name) {
    if (databases_.erase(name) == 0) return 0;
    RefillNames();
    return 1;
  }

  // The stored database, or null; never inserts.
  T* Find(const std::string& name) {
    const auto it = databases_.find(name);
    return it == databases_.end() ? nullptr : &it->second;
  }

  int NumDatabases() const { return int(databases_.size()); }
  // The name at position index, or null outside 0 .. count-1.
  const std::string* DatabaseName(int index) const {
    return index < 0 || index >= NumDatabases() ? nullptr : &names_[std::size_t(index)];
  }

 protected:
  // The shared body of the servers that keep the name inside the database object (T::SetName).
  int AddNamedDatabase(const std::string& name) {
    if (!NvVDataServer::AddDatabase(name)) return 0;
    Find(name)->SetName(name);
    return 1;
  }

 private:
  void RefillNames() {
    names_.clear();
    for (const auto& entry : databases_) names_.push_back(entry.first);
  }

  std::map<std::string, T> databases_;
  std::vector<std::string> names_;  // the keys of databases_ in order
};
