// The series of a model, by name, and the pool that hands them out: one object per name, kept until
// the model goes or the name is removed. A series object is a view: renaming it renames the engine's
// series, while the object keeps the name it was made with.
#pragma once

#include "automation/KestrixCollections.h"
#include "automation/KestrixTables.h"
#include "automation/MemberGuard.h"
#include "automation/SeriesView.h"

#include "platform/com/ServerObject.h"

#include <map>
#include <string>

namespace kestrix {

class KestrixSeries : public DispatchImpl<IKestrixSeries, &SeriesTable>,
                      public SupportErrorInfo<IKestrixSeries>,
                      MemberGuard<CLSID_KestrixSeries> {
 public:
  using Interfaces = InterfaceList<IKestrixSeries, IDispatch, ISupportErrorInfo>;

  // Makes its point and forecast collections; E_HANDLE when one cannot be made.
  HRESULT Attach(SeriesView series);
  void FinalRelease();

  HRESULT get_Name(BSTR* name) override;
  HRESULT put_Name(BSTR name) override;
  HRESULT get_Report(BSTR* report) override;
  HRESULT get_Points(IDispatch** points) override;
  HRESULT get_Forecasts(IDispatch** forecasts) override;

 private:
  SeriesView series_;
  ComPtr<ComObject<KestrixPoints>> points_;
  ComPtr<ComObject<KestrixForecasts>> forecasts_;
};

class KestrixSeriesPool : public DispatchImpl<IKestrixSeriesPool, &SeriesPoolTable>,
                          public SupportErrorInfo<IKestrixSeriesPool>,
                          MemberGuard<CLSID_KestrixSeriesPool> {
 public:
  using Interfaces = InterfaceList<IKestrixSeriesPool, IDispatch, ISupportErrorInfo>;

  void Attach(ModelLinkPtr model) { model_ = std::move(model); }
  void FinalRelease() { cache_.clear(); }

  HRESULT get_Item(VARIANT index, IDispatch** series) override;
  HRESULT get_Count(LONG* count) override;
  HRESULT Add(BSTR seriesName) override;
  HRESULT Remove(VARIANT index) override;
  HRESULT get__NewEnum(IUnknown** enumerator) override;

 private:
  KCEngine* Engine() const { return model_ && model_->engine ? model_->engine.get() : nullptr; }
  // The series name an index stands for: E_INVALIDARG for another kind or an empty name.
  HRESULT ResolveName(KCEngine& engine, const VARIANT& index, std::string* name) const;
  // The cached object of name, made on first request.
  HRESULT Cached(const std::string& name, IDispatch** series);

  ModelLinkPtr model_;
  std::map<std::string, ComPtr<ComObject<KestrixSeries>>> cache_;
};

}  // namespace kestrix
