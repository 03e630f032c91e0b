/*
 * Implements the point and forecast collections of a series on top of the engine, addressing every
 * point or forecast by the series name and a date. Each member takes the engine from the
 * SeriesView and runs inside Guard, so exceptions come back as HRESULTs. Item requests first
 * reduce their index to a date, either by position through the engine or taken directly as a date.
 * They then pass that date, with the engine's presence answer, to the DatedItemCache, so each date
 * has one object and absent dates share the missing item. The column properties exchange whole
 * date or value arrays through the SafeArray helpers.
 */
#include "automation/KestrixCollections.h"

#include "automation/ComArguments.h"

#include <algorithm>

namespace kestrix {

// A position goes through the engine's Date at that index, so position 2 means whatever date the
// engine has in that place. The position is not compared with Count here.
HRESULT KestrixPoints::ResolveDate(KCEngine& engine, const VARIANT& index, DATE* date) const {
  if (const auto position = PositionIndex(index)) {
    *date = engine.Date(series_.name.c_str(), *position);
  } else if (const auto given = DateIndex(index)) {
    *date = *given;
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}

HRESULT KestrixPoints::get_Item(VARIANT index, IDispatch** point) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    DATE date = 0;
    if (const HRESULT hr = ResolveDate(*engine, index, &date); FAILED(hr)) return hr;
    // An index that resolves to a date without a point gives the missing item rather than an
    // error.
    return items_.Get(series_, engine->IsPointAt(series_.name.c_str(), date), date, point);
  });
}

HRESULT KestrixPoints::get_Count(LONG* count) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    // The engine is checked before the out pointer, so a series that is not valid gives E_FAIL
    // even when count is null.
    if (!count) return E_POINTER;
    *count = static_cast<LONG>(engine->PointsCount(series_.name.c_str()));
    return S_OK;
  });
}

HRESULT KestrixPoints::get__NewEnum(IUnknown** enumerator) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    const char* name = series_.name.c_str();
    const unsigned count = engine->PointsCount(name);
    // The dates are collected first, and each must be confirmed as a point. Any date the engine
    // does not confirm fails the whole enumeration with E_FAIL.
    std::vector<DATE> dates(count);
    for (unsigned i = 0; i < count; ++i) {
      dates[i] = engine->Date(name, i);
      if (!engine->IsPointAt(name, dates[i])) return E_FAIL;
    }
    // Every date was just confirmed, so the presence test passed to Enumerate always answers true.
    return items_.Enumerate(
        series_, dates, [](DATE) { return true; }, enumerator);
  });
}

HRESULT KestrixPoints::Add(DATE date, double value) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    if (!IsCalendarDate(date)) return E_INVALIDARG;
    engine->AddPoint(series_.name.c_str(), date, value);
    return S_OK;
  });
}

HRESULT KestrixPoints::Remove(VARIANT index) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    DATE date = 0;
    if (const HRESULT hr = ResolveDate(*engine, index, &date); FAILED(hr)) return hr;
    // The cached object of that date is dropped, so a later Item at the same date makes a new
    // object. Clients still holding the old object find it invalid, because the engine has no
    // point there.
    engine->DeletePoint(series_.name.c_str(), date);
    items_.Forget(date);
    return S_OK;
  });
}

HRESULT KestrixPoints::get_Dates(VARIANT* dates) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    const unsigned count = engine->PointsCount(series_.name.c_str());
    // Dates is requested only when there are points, so an empty series yields an empty VT_DATE
    // array without touching the engine's column.
    const double* column = count ? engine->Dates(series_.name.c_str()) : nullptr;
    if (count && !column) return E_FAIL;
    // ArrayResult copies the engine's column into a new SafeArray, so the client never holds the
    // engine's memory.
    return ArrayResult(column, count, VT_DATE, dates);
  });
}

HRESULT KestrixPoints::put_Dates(VARIANT dates) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    std::vector<double> given;
    if (const HRESULT hr = ArrayArgument(dates, {VT_DATE, VT_R8}, &given); FAILED(hr)) return hr;
    // Values are passed to Fill as null, and a false from Fill is reported as E_INVALIDARG rather
    // than E_FAIL.
    const bool filled = engine->Fill(series_.name.c_str(), given.data(), nullptr, static_cast<unsigned>(given.size()));
    return filled ? S_OK : E_INVALIDARG;
  });
}

HRESULT KestrixPoints::get_Values(VARIANT* values) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    const unsigned count = engine->PointsCount(series_.name.c_str());
    const double* column = count ? engine->Values(series_.name.c_str()) : nullptr;
    if (count && !column) return E_FAIL;
    return ArrayResult(column, count, VT_R8, values);
  });
}

HRESULT KestrixPoints::put_Values(VARIANT values) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    std::vector<double> given;
    // Integer and single-precision arrays are accepted here too, and ArrayArgument widens them to
    // double.
    if (const HRESULT hr = ArrayArgument(values, {VT_R8, VT_DATE, VT_R4, VT_I4}, &given); FAILED(hr)) return hr;
    const char* name = series_.name.c_str();
    const unsigned count = engine->PointsCount(name);
    // With no points there is nothing to change, whatever array was given.
    if (count == 0) return S_OK;
    const double* dates = engine->Dates(name);
    if (!dates) return E_FAIL;
    // Dates and values are copied into vectors, so that Fill receives arrays owned here rather
    // than the engine's own columns.
    const std::vector<double> keptDates(dates, dates + count);
    const double* current = engine->Values(name);
    if (!current) return E_FAIL;
    std::vector<double> newValues(current, current + count);
    // Only the first min(given, count) values are overwritten. With 5 points and 3 given values,
    // points 0 to 2 change and points 3 and 4 keep theirs; any extra given values are ignored.
    std::copy_n(given.begin(), std::min<size_t>(given.size(), count), newValues.begin());
    // The whole series is refilled with its own dates and the merged values.
    return engine->Fill(name, keptDates.data(), newValues.data(), count) ? S_OK : E_FAIL;
  });
}

HRESULT KestrixForecasts::get_Item(VARIANT index, IDispatch** forecast) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    const char* name = series_.name.c_str();
    DATE date = 0;
    // This resolves the index like ResolveDate for points, except that positions go through
    // ForecastDate.
    if (const auto position = PositionIndex(index)) {
      date = engine->ForecastDate(name, *position);
    } else if (const auto given = DateIndex(index)) {
      date = *given;
    } else {
      return E_INVALIDARG;
    }
    // Presence is IsForecastAt, so a date without a forecast gives the missing item.
    return items_.Get(series_, engine->IsForecastAt(name, date), date, forecast);
  });
}

HRESULT KestrixForecasts::get_Count(LONG* count) {
  // Count delegates to get_Length, so it fails the same way for a null pointer or a series that is
  // not valid.
  return Guard([&] { return get_Length(count); });
}

HRESULT KestrixForecasts::get__NewEnum(IUnknown** enumerator) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    const char* name = series_.name.c_str();
    std::vector<DATE> dates(engine->ForecastLength(name));
    // Unlike points, presence is asked per date during enumeration, so a date without a forecast
    // becomes the missing item instead of failing the enumeration.
    for (unsigned i = 0; i < dates.size(); ++i) dates[i] = engine->ForecastDate(name, i);
    return items_.Enumerate(
        series_, dates, [&](DATE date) { return engine->IsForecastAt(name, date); }, enumerator);
  });
}

HRESULT KestrixForecasts::get_Length(LONG* length) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    if (!length) return E_POINTER;
    *length = static_cast<LONG>(engine->ForecastLength(series_.name.c_str()));
    return S_OK;
  });
}

HRESULT KestrixForecasts::put_Length(LONG length) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    // The length is passed to the engine as given, negative values included.
    engine->SetForecastLength(series_.name.c_str(), length);
    return S_OK;
  });
}

HRESULT KestrixForecasts::get_Confidence(double* level) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    if (!level) return E_POINTER;
    *level = engine->ConfidenceLevel(series_.name.c_str());
    return S_OK;
  });
}

HRESULT KestrixForecasts::put_Confidence(double level) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    if (!engine) return E_FAIL;
    engine->SetConfidenceLevel(series_.name.c_str(), level);
    return S_OK;
  });
}

HRESULT KestrixForecasts::Update(LONG* result) {
  return Guard([&] {
    KCEngine* engine = series_.Engine();
    // A missing engine and a failed update both give E_FAIL, and result may be null.
    if (!engine || !engine->UpdateForecast(series_.name.c_str())) return E_FAIL;
    if (result) *result = 1;
    return S_OK;
  });
}

}  // namespace kestrix
