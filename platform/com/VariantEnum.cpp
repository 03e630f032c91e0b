// The standard VARIANT enumerator: a shared, immutable copy of the items and a position.
#include "platform/com/Interfaces.h"
#include "platform/com/RefCounted.h"

#include <memory>
#include <new>
#include <vector>

namespace nvcom {

namespace {

class VariantEnumerator final : public RefCounted<VariantEnumerator, IEnumVARIANT> {
 public:
  VariantEnumerator(std::shared_ptr<const std::vector<Variant>> items, size_t position)
      : items_(std::move(items)), position_(position) {}

  HRESULT Next(ULONG count, VARIANT* out, ULONG* fetched) override {
    // out is always required, but fetched may be null only when a single item is asked for.
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG done = 0;
    for (; done < count && position_ < items_->size(); ++done, ++position_) {
      VariantInit(&out[done]);
      // Each slot is initialised before the copy, so a failed copy still leaves a clearable
      // VARIANT.
      const HRESULT hr = VariantCopy(&out[done], &(*items_)[position_]);
      if (FAILED(hr)) {
        // A failed copy clears every item already copied into out and reports zero fetched.
        for (ULONG i = 0; i < done; ++i) VariantClear(&out[i]);
        if (fetched) *fetched = 0;
        return hr;
      }
    }
    if (fetched) *fetched = done;
    // Running out early gives S_FALSE: with 2 items left, Next(3) fills 2 slots and sets *fetched
    // to 2.
    return done == count ? S_OK : S_FALSE;
  }
  HRESULT Skip(ULONG count) override {
    // Next stops at the end and Skip clamps, so position_ never passes size() and this subtraction
    // cannot wrap.
    const size_t left = items_->size() - position_;
    // With 5 items at position 3, Skip(4) finds 2 left, moves to 5 and returns S_FALSE.
    position_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT Clone(IEnumVARIANT** copy) override {
    if (!copy) return E_POINTER;
    *copy = new (std::nothrow) VariantEnumerator(items_, position_);
    // The clone shares the same immutable items and starts at this enumerator's position, then
    // moves on its own.
    return *copy ? S_OK : E_OUTOFMEMORY;
  }

 private:
  std::shared_ptr<const std::vector<Variant>> items_;
  size_t position_;
};

}  // namespace

HRESULT CreateVariantEnumerator(const VARIANT* items, ULONG count, IUnknown** enumerator) {
  if (!enumerator || (count && !items)) return E_POINTER;
  *enumerator = nullptr;
  try {
    auto copies = std::make_shared<std::vector<Variant>>();
    copies->reserve(count);
    for (ULONG i = 0; i < count; ++i) {
      copies->emplace_back(items[i]);
      // A copy whose type differs from its source is treated as a failed copy and reported as out
      // of memory.
      if (copies->back().vt != items[i].vt) return E_OUTOFMEMORY;
    }
    *enumerator = new VariantEnumerator(std::move(copies), 0);
    return S_OK;
  } catch (...) {
    // An allocation failure in the vector or in new lands here, with *enumerator left null.
    return E_OUTOFMEMORY;
  }
}

}  // namespace nvcom
