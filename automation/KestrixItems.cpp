/*
 * Implements the point and forecast items, each reading or changing the engine at the one date it
 * was attached with. ValidEngine returns the engine only while the series is valid and the engine
 * still has a point (or a forecast) at that date. Because this check runs on every call, an item
 * can become invalid between calls. Reads on an invalid item give the missing value instead of
 * failing, while writes fail with E_FAIL.
 */
#include "automation/KestrixItems.h"

namespace kestrix {

KCEngine* KestrixPoint::ValidEngine() const {
  KCEngine* engine = series_.Engine();
  return engine && engine->IsPointAt(series_.name.c_str(), date_) ? engine : nullptr;
}

HRESULT KestrixPoint::get_Date(DATE* date) {
  return Guard([&] {
    if (!date) return E_POINTER;
    *date = series_.model && series_.model->engine ? date_ : MissingDate();
    return S_OK;
  });
}

HRESULT KestrixPoint::put_Date(DATE date) {
  return Guard([&] {
    KCEngine* engine = ValidEngine();
    const char* name = series_.name.c_str();
    if (!engine) return E_FAIL;
    if (!IsCalendarDate(date)) return E_INVALIDARG;
    // Moving onto a date that already has a point is refused, so the point there is never
    // overwritten.
    if (engine->IsPointAt(name, date)) return E_FAIL;
    // The value is read at the old date and added at the new date before the old point is deleted.
    if (!engine->AddPoint(name, date, engine->Value(name, date_))) return E_FAIL;
    // After the move, this object still names the old date, where no point remains, so its later
    // value reads give the missing value.
    engine->DeletePoint(name, date_);
    return S_OK;
  });
}

HRESULT KestrixPoint::get_Value(double* value) {
  return Guard([&] {
    if (!value) return E_POINTER;
    KCEngine* engine = ValidEngine();
    *value = engine ? engine->Value(series_.name.c_str(), date_) : MissingValue();
    return S_OK;
  });
}

HRESULT KestrixPoint::put_Value(double value) {
  return Guard([&] {
    KCEngine* engine = ValidEngine();
    if (!engine) return E_FAIL;
    engine->SetValue(series_.name.c_str(), date_, value);
    return S_OK;
  });
}

KCEngine* KestrixForecast::ValidEngine() const {
  KCEngine* engine = series_.Engine();
  return engine && engine->IsForecastAt(series_.name.c_str(), date_) ? engine : nullptr;
}

HRESULT KestrixForecast::get_Date(DATE* date) {
  return Guard([&] {
    if (!date) return E_POINTER;
    *date = series_.model && series_.model->engine ? date_ : MissingDate();
    return S_OK;
  });
}

HRESULT KestrixForecast::get_Value(double* value) {
  return Guard([&] {
    if (!value) return E_POINTER;
    KCEngine* engine = ValidEngine();
    *value = engine ? engine->ForecastValue(series_.name.c_str(), date_) : MissingValue();
    return S_OK;
  });
}

HRESULT KestrixForecast::get_Hi(double* value) {
  return Guard([&] {
    if (!value) return E_POINTER;
    KCEngine* engine = ValidEngine();
    *value = engine ? engine->ForecastHi(series_.name.c_str(), date_) : MissingValue();
    return S_OK;
  });
}

HRESULT KestrixForecast::get_Lo(double* value) {
  return Guard([&] {
    if (!value) return E_POINTER;
    KCEngine* engine = ValidEngine();
    *value = engine ? engine->ForecastLo(series_.name.c_str(), date_) : MissingValue();
    return S_OK;
  });
}

}  // namespace kestrix
