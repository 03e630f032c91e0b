// A named collection that owns its children by name and keeps their names in ascending byte order,
// so that the driver interface can address a child by name or by index.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

template <class T>
class NvNameObjPtrMap {
 public:
  using Child = T;

  NvNameObjPtrMap() = default;
  NvNameObjPtrMap(const NvNameObjPtrMap&) = delete;
  NvNameObjPtrMap& operator=(const NvNameObjPtrMap&) = delete;
  virtual ~NvNameObjPtrMap() = default;

  // This object's own name, set by its owner.
  const std::string& Name() const { return name_; }
  void SetName(const char* name) { name_ = name ? name : ""; }

  // The child of that exact name (byte-wise, case-sensitive), or null.
  T* Find(const char* name) const {
    if (!name) return nullptr;
    auto it = objects_.find(std::string_view(name));
    return it == objects_.end() ? nullptr : it->second.get();
  }

  // 0 when the name exists (the existing child stays); else stores the object under the name and
  // returns 1. Without rebuild the index names stay stale until RebuildNames: batches rebuild once.
  int Add(const char* name, std::unique_ptr<T> object, int rebuild) {
    if (!name || !object || objects_.count(std::string_view(name))) return 0;
    objects_.emplace(name, std::move(object));
    if (rebuild) RebuildNames();
    return 1;
  }
  int Add(const char* name, int rebuild) { return Add(name, std::make_unique<T>(), rebuild); }

  // 0 when absent; else deletes the child, rebuilds the names and returns 1.
  int Remove(const char* name) {
    if (!name) return 0;
    auto it = objects_.find(std::string_view(name));
    if (it == objects_.end()) return 0;
    objects_.erase(it);
    RebuildNames();
    return 1;
  }

  void RebuildNames() {
    names_.clear();
    names_.reserve(objects_.size());
    for (const auto& entry : objects_) names_.push_back(entry.first);
  }

  // Deletes every child.
  void RemoveAll() {
    objects_.clear();
    names_.clear();
  }

  int Count() const { return static_cast<int>(objects_.size()); }

  // The name at the index of the last rebuilt name list, or null outside it.
  const char* NameAt(int index) const {
    if (index < 0 || index >= static_cast<int>(names_.size())) return nullptr;
    return names_[index].c_str();
  }

  // Children in name order.
  template <class F>
  void ForEach(F&& visit) const {
    for (const auto& entry : objects_) visit(entry.first, *entry.second);
  }

 private:
  std::string name_;
  std::map<std::string, std::unique_ptr<T>, std::less<>> objects_;
  std::vector<std::string> names_;
};
