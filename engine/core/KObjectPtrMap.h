// Live objects by id. The objects enter and leave the map themselves; the map never deletes one.
#pragma once

#include <cstdint>
#include <map>

template <class T>
class KObjectPtrMap {
 public:
  virtual ~KObjectPtrMap() = default;

  // Maps id to object, replacing an earlier entry of the id.
  void Insert(std::uint64_t id, T* object) { objects_[id] = object; }
  // The object of id, or null.
  T* Find(std::uint64_t id) const {
    const auto it = objects_.find(id);
    return it == objects_.end() ? nullptr : it->second;
  }
  void Remove(std::uint64_t id) { objects_.erase(id); }
  bool IsEmpty() const { return objects_.empty(); }
  std::size_t Count() const { return objects_.size(); }
  // Calls visit(object) for every entry in id order; visit must not change the map.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    for (const auto& entry : objects_) visit(entry.second);
  }
  // The smallest mapped id; 0 when the map is empty.
  std::uint64_t SmallestId() const { return objects_.empty() ? 0 : objects_.begin()->first; }

 private:
  std::map<std::uint64_t, T*> objects_;
};
