// The table objects of one database, in the order they were added, with a name index.
//
// Table positions and addresses hold only until the next AddTable or RemoveTable (appending may
// move the vector, removing shifts later tables down): callers look a table up by name with
// IndexOf for every operation. Tables added without a rebuild stay unknown to IndexOf until the
// next RebuildIndex.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

template <class T>
class NvVDatabaseIdx {
 public:
  NvVDatabaseIdx() = default;
  NvVDatabaseIdx(const NvVDatabaseIdx&) = delete;
  NvVDatabaseIdx& operator=(const NvVDatabaseIdx&) = delete;
  virtual ~NvVDatabaseIdx() = default;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // Appends a table of that name. 0 when the index already holds the name.
  virtual int AddTable(const std::string& name, bool rebuild) {
    if (IndexOf(name) >= 0) return 0;
    tables_.emplace_back();
    tables_.back().SetName(name);
    if (rebuild) RebuildIndex();
    return 1;
  }

  // Removes the table at position index; the later tables move down. 0 for an index outside the list.
  virtual int RemoveTable(int index, bool rebuild) {
    if (index < 0 || index >= NumTables()) return 0;
    tables_.erase(tables_.begin() + index);
    if (rebuild) RebuildIndex();
    return 1;
  }

  // RemoveTable(IndexOf(name), true); 0 for an unknown name.
  virtual int RemoveTable(const std::string& name) { return RemoveTable(IndexOf(name), true); }

  // The position the index holds for the name, or -1.
  int IndexOf(const std::string& name) const {
    const auto it = index_.find(name);
    return it == index_.end() ? -1 : it->second;
  }

  // Rebuilds the index from the tables; a name that occurs twice keeps its later position.
  void RebuildIndex() {
    index_.clear();
    for (int i = 0; i < NumTables(); ++i) index_[tables_[std::size_t(i)].Name()] = i;
  }

  int NumTables() const { return int(tables_.size()); }
  // The table at a valid position (0 .. NumTables()-1).
  T& TableAt(int index) { return tables_[std::size_t(index)]; }
  const T& TableAt(int index) const { return tables_[std::size_t(index)]; }

 private:
  std::string name_;
  std::map<std::string, int> index_;
  std::vector<T> tables_;
};
