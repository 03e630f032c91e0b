/*
 * Serves a model's series to automation clients. The pool turns an index, either a position or a
 * name, into a series name through the engine. It keeps one KestrixSeries per name in cache_, made
 * on first request by Cached. Item and _NewEnum both go through Cached, so indexing and
 * enumeration hand out the same objects. Each series holds a SeriesView of the model link and its
 * name, attaches its point and forecast collections to that same view, and runs every member body
 * in Guard.
 */
#include "automation/KestrixSeries.h"

#include "automation/ComArguments.h"

#include <vector>

namespace kestrix {

// series_ is set first so both collections attach to the same view. The || stops at the first
// failed Create, so forecasts are not made when points fail, and either failure gives E_HANDLE.
HRESULT KestrixSeries::Attach(SeriesView series) {
  series_ = std::move(series);
  if (FAILED(ComObject<KestrixPoints>::Create(&points_)) || FAILED(ComObject<KestrixForecasts>::Create(&forecasts_)))
    return E_HANDLE;
  points_->Attach(series_);
  forecasts_->Attach(series_);
  return S_OK;
}

// Dropping both references here lets the collections go when the series goes; after this, Points
// and Forecasts answer E_FAIL.
void KestrixSeries::FinalRelease() {
  points_ = nullptr;
  forecasts_ = nullptr;
}

HRESULT KestrixSeries::get_Name(BSTR* name) {
  return Guard([&] { return NewText(series_.name.c_str(), name); });
}

HRESULT KestrixSeries::put_Name(BSTR name) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    // The engine renames by the name this object was made with; series_.name itself is left
    // unchanged, and the pool's cache stays keyed by that name.
    return engine && engine->SetSeriesName(series_.name.c_str(), TextOf(name).c_str()) ? S_OK : E_FAIL;
  });
}

HRESULT KestrixSeries::get_Report(BSTR* report) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    // A null text from ModelInfo, or no engine at all, becomes E_FAIL rather than an empty report.
    const char* text = engine ? engine->ModelInfo(series_.name.c_str()) : nullptr;
    return text ? NewText(text, report) : E_FAIL;
  });
}

// The cast picks the IKestrixPoints base before it is handed out as IDispatch.
HRESULT KestrixSeries::get_Points(IDispatch** points) {
  return Guard([&] { return points_ ? HandOut(static_cast<IKestrixPoints*>(points_.get()), points) : E_FAIL; });
}

HRESULT KestrixSeries::get_Forecasts(IDispatch** forecasts) {
  return Guard(
      [&] { return forecasts_ ? HandOut(static_cast<IKestrixForecasts*>(forecasts_.get()), forecasts) : E_FAIL; });
}

// An index of neither kind is E_INVALIDARG. A position the engine has no name for yields an empty
// string, which the final check also turns into E_INVALIDARG, as it does an empty given name.
HRESULT KestrixSeriesPool::ResolveName(KCEngine& engine, const VARIANT& index, std::string* name) const {
  if (const auto position = PositionIndex(index)) {
    const char* text = engine.SeriesName(*position);
    *name = text ? text : "";
  } else if (auto given = NameIndex(index)) {
    *name = std::move(*given);
  } else {
    return E_INVALIDARG;
  }
  return name->empty() ? E_INVALIDARG : S_OK;
}

// operator[] inserts an empty slot for a new name. On a failed Create or Attach that slot is
// erased, so a failed name leaves no null entry behind for the next request.
HRESULT KestrixSeriesPool::Cached(const std::string& name, IDispatch** series) {
  ComPtr<ComObject<KestrixSeries>>& object = cache_[name];
  if (!object) {
    if (FAILED(ComObject<KestrixSeries>::Create(&object)) || FAILED(object->Attach({model_, name}))) {
      cache_.erase(name);
      return E_FAIL;
    }
  }
  return HandOut(static_cast<IKestrixSeries*>(object.get()), series);
}

HRESULT KestrixSeriesPool::get_Item(VARIANT index, IDispatch** series) {
  return Guard([&] {
    KCEngine* engine = Engine();
    // The engine is checked before the index, so once the model is gone even a bad index answers
    // E_FAIL.
    if (!engine) return E_FAIL;
    std::string name;
    if (const HRESULT hr = ResolveName(*engine, index, &name); FAILED(hr)) return hr;
    return Cached(name, series);
  });
}

HRESULT KestrixSeriesPool::get_Count(LONG* count) {
  return Guard([&] {
    KCEngine* engine = Engine();
    if (!engine) return E_FAIL;
    // This check comes after the engine check, so a null count pointer with no engine gives
    // E_FAIL, not E_POINTER.
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(engine->SeriesCount());
    return S_OK;
  });
}

HRESULT KestrixSeriesPool::Add(BSTR seriesName) {
  return Guard([&] {
    KCEngine* engine = Engine();
    if (!engine) return E_FAIL;
    // The result of AddSeries is not checked; once an engine exists the call answers S_OK.
    engine->AddSeries(TextOf(seriesName).c_str());
    return S_OK;
  });
}

HRESULT KestrixSeriesPool::Remove(VARIANT index) {
  return Guard([&] {
    KCEngine* engine = Engine();
    if (!engine) return E_FAIL;
    std::string name;
    if (const HRESULT hr = ResolveName(*engine, index, &name); FAILED(hr)) return hr;
    engine->DeleteSeries(name.c_str());
    // The cached object is dropped after the engine deletes the series, so a later Item for that
    // name builds a fresh object. Objects that clients still hold keep their old view.
    cache_.erase(name);
    return S_OK;
  });
}

// Builds a snapshot of every series as VARIANTs, each taken through Cached. One missing name or
// one failed object fails the whole enumeration with E_FAIL.
HRESULT KestrixSeriesPool::get__NewEnum(IUnknown** enumerator) {
  return Guard([&] {
    KCEngine* engine = Engine();
    if (!engine) return E_FAIL;
    if (!enumerator) return E_POINTER;
    const unsigned count = engine->SeriesCount();
    std::vector<Variant> items(count);
    for (unsigned i = 0; i < count; ++i) {
      const char* name = engine->SeriesName(i);
      ComPtr<IDispatch> series;
      if (!name || FAILED(Cached(name, series.Put()))) return E_FAIL;
      items[i] = Variant(series.get());
    }
    return CreateVariantEnumerator(items.data(), count, enumerator);
  });
}

}  // namespace kestrix
