// The point and forecast collections of one series. Every member fails with E_FAIL while the series
// is not valid (its model is gone or its name empty).
#pragma once

#include "automation/DatedItemCache.h"
#include "automation/KestrixItems.h"
#include "automation/KestrixTables.h"
#include "automation/MemberGuard.h"
#include "automation/SeriesView.h"

#include "platform/com/ServerObject.h"

namespace kestrix {

class KestrixPoints : public DispatchImpl<IKestrixPoints, &PointsTable>,
                      public SupportErrorInfo<IKestrixPoints>,
                      MemberGuard<CLSID_KestrixPoints> {
 public:
  using Interfaces = InterfaceList<IKestrixPoints, IDispatch, ISupportErrorInfo>;

  HRESULT FinalConstruct() { return items_.Init(); }
  void FinalRelease() { items_.Clear(); }
  void Attach(SeriesView series) { series_ = std::move(series); }

  HRESULT get_Item(VARIANT index, IDispatch** point) override;
  HRESULT get_Count(LONG* count) override;
  HRESULT get__NewEnum(IUnknown** enumerator) override;
  // E_INVALIDARG for a date outside the calendar; S_OK whether or not the engine takes the point.
  HRESULT Add(DATE date, double value) override;
  HRESULT Remove(VARIANT index) override;
  HRESULT get_Dates(VARIANT* dates) override;
  // Replaces every point by the dates given, with zero values; E_INVALIDARG for repeated dates or
  // dates outside the calendar, which change nothing.
  HRESULT put_Dates(VARIANT dates) override;
  HRESULT get_Values(VARIANT* values) override;
  // Sets the values of the first points, as many as both have; the other points keep theirs.
  HRESULT put_Values(VARIANT values) override;

 private:
  // The date an index names; E_INVALIDARG for an index of another kind.
  HRESULT ResolveDate(KCEngine& engine, const VARIANT& index, DATE* date) const;

  SeriesView series_;
  DatedItemCache<KestrixPoint> items_;
};

class KestrixForecasts : public DispatchImpl<IKestrixForecasts, &ForecastsTable>,
                         public SupportErrorInfo<IKestrixForecasts>,
                         MemberGuard<CLSID_KestrixForecasts> {
 public:
  using Interfaces = InterfaceList<IKestrixForecasts, IDispatch, ISupportErrorInfo>;

  HRESULT FinalConstruct() { return items_.Init(); }
  void FinalRelease() { items_.Clear(); }
  void Attach(SeriesView series) { series_ = std::move(series); }

  HRESULT get_Item(VARIANT index, IDispatch** forecast) override;
  HRESULT get_Count(LONG* count) override;
  HRESULT get__NewEnum(IUnknown** enumerator) override;
  HRESULT get_Length(LONG* length) override;
  HRESULT put_Length(LONG length) override;
  HRESULT get_Confidence(double* level) override;
  HRESULT put_Confidence(double level) override;
  // 1 when the forecasts were recomputed; E_FAIL when they cannot be.
  HRESULT Update(LONG* result) override;

 private:
  SeriesView series_;
  DatedItemCache<KestrixForecast> items_;
};

}  // namespace kestrix
