// The items a point or forecast collection has handed out, one object per date, and its missing
// item: repeated requests for a date give the same object.
#pragma once

#include "automation/SeriesView.h"

#include "platform/com/ServerObject.h"

#include <cmath>
#include <map>
#include <vector>

namespace kestrix {

template <class Item>
class DatedItemCache {
 public:
  using Object = ComObject<Item>;

  // Makes the missing item: no series, the missing date.
  HRESULT Init() {
    const HRESULT hr = Object::Create(&missing_);
    if (SUCCEEDED(hr)) missing_->Attach({}, MissingDate());
    return hr;
  }

  // The item of date when the engine has one there (present), else the missing item.
  HRESULT Get(const SeriesView& series, bool present, DATE date, IDispatch** out) {
    if (!present) return HandOut(missing_.get(), out);
    ComPtr<Object>& item = cache_[date];
    if (!item) {
      const HRESULT hr = Object::Create(&item);
      if (FAILED(hr)) {
        cache_.erase(date);
        return hr;
      }
      item->Attach(series, date);
    }
    return HandOut(item.get(), out);
  }

  // Not a number would compare equal to every date in the map.
  void Forget(DATE date) {
    if (!std::isnan(date)) cache_.erase(date);
  }

  // A standard enumerator over the items of dates, each present or not as present(date) says.
  template <class Present>
  HRESULT Enumerate(const SeriesView& series, const std::vector<DATE>& dates, Present&& present, IUnknown** out) {
    if (!out) return E_POINTER;
    std::vector<Variant> items(dates.size());
    for (size_t k = 0; k < dates.size(); ++k) {
      ComPtr<IDispatch> item;
      const HRESULT hr = Get(series, present(dates[k]), dates[k], item.Put());
      if (FAILED(hr)) return hr;
      items[k] = Variant(item.get());
    }
    return CreateVariantEnumerator(items.data(), static_cast<ULONG>(items.size()), out);
  }

  // Drops every item (the collection's final release).
  void Clear() {
    cache_.clear();
    missing_ = nullptr;
  }

 private:
  std::map<DATE, ComPtr<Object>> cache_;
  ComPtr<Object> missing_;
};

}  // namespace kestrix
