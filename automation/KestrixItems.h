// The items of the point and forecast collections: views of one date of one series. An item is valid
// while its series is and the engine has a point (a forecast) at its date; otherwise its values are
// the missing value. The missing item of a collection has no series at all.
#pragma once

#include "automation/KestrixTables.h"
#include "automation/MemberGuard.h"
#include "automation/SeriesView.h"

#include "platform/com/ServerObject.h"

namespace kestrix {

class KestrixPoint : public DispatchImpl<IKestrixPoint, &PointTable>,
                     public SupportErrorInfo<IKestrixPoint>,
                     MemberGuard<CLSID_KestrixPoint> {
 public:
  using Interfaces = InterfaceList<IKestrixPoint, IDispatch, ISupportErrorInfo>;

  void Attach(SeriesView series, DATE date) {
    series_ = std::move(series);
    date_ = date;
  }

  HRESULT get_Date(DATE* date) override;
  // Moves the point to a free date: the point is added there before the old one goes, so a move
  // that fails leaves it where it was. The object keeps its own date.
  HRESULT put_Date(DATE date) override;
  HRESULT get_Value(double* value) override;
  HRESULT put_Value(double value) override;

 private:
  KCEngine* ValidEngine() const;

  SeriesView series_;
  DATE date_ = MissingDate();
};

class KestrixForecast : public DispatchImpl<IKestrixForecast, &ForecastTable>,
                        public SupportErrorInfo<IKestrixForecast>,
                        MemberGuard<CLSID_KestrixForecast> {
 public:
  using Interfaces = InterfaceList<IKestrixForecast, IDispatch, ISupportErrorInfo>;

  void Attach(SeriesView series, DATE date) {
    series_ = std::move(series);
    date_ = date;
  }

  HRESULT get_Date(DATE* date) override;
  HRESULT get_Value(double* value) override;
  HRESULT get_Hi(double* value) override;
  HRESULT get_Lo(double* value) override;

 private:
  KCEngine* ValidEngine() const;

  SeriesView series_;
  DATE date_ = MissingDate();
};

}  // namespace kestrix
