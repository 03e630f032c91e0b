// A two-way map between ids and values: an id and a value enter both directions together, and only
// when neither is present yet. Values are ordered by operator< (byte-wise for strings).
#pragma once

#include <cstdint>
#include <map>

template <class T>
class KObjectMap {
 public:
  virtual ~KObjectMap() = default;

  // Enters the pair; false when the id or the value is already mapped.
  bool Insert(std::uint64_t id, const T& value) {
    if (byId_.count(id) || byValue_.count(value)) return false;
    byId_.emplace(id, value);
    byValue_.emplace(value, id);
    return true;
  }
  // The value of id, or null.
  const T* FindValue(std::uint64_t id) const {
    const auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : &it->second;
  }
  // The id of value, 0 when unknown.
  std::uint64_t FindIdOf(const T& value) const {
    const auto it = byValue_.find(value);
    return it == byValue_.end() ? 0 : it->second;
  }
  // Gives id a new value in both directions; false when id is unknown or value belongs to another id.
  bool Replace(std::uint64_t id, const T& value) {
    const auto it = byId_.find(id);
    if (it == byId_.end()) return false;
    const std::uint64_t owner = FindIdOf(value);
    if (owner != 0 && owner != id) return false;
    byValue_.erase(it->second);
    it->second = value;
    byValue_[value] = id;
    return true;
  }
  void Clear() {
    byId_.clear();
    byValue_.clear();
  }
  std::size_t Count() const { return byId_.size(); }
  // Entries in ascending id order.
  const std::map<std::uint64_t, T>& ById() const { return byId_; }

 private:
  std::map<std::uint64_t, T> byId_;
  std::map<T, std::uint64_t> byValue_;
};
