// The two creatable classes: the application object KestrixEngine and the model KestrixModel, which
// owns its own engine and the pool of its series.
#pragma once

#include "automation/KestrixSeries.h"
#include "automation/KestrixTables.h"
#include "automation/MemberGuard.h"
#include "automation/SeriesView.h"

#include "platform/com/ServerObject.h"

namespace kestrix {

// The ProgID that the module registers for the model: the source of the model's error objects.
inline constexpr char kModelProgId[] = "Kestrix.Model.1";

class KestrixEngine : public DispatchImpl<IKestrixEngine, &EngineTable>,
                      public SupportErrorInfo<IKestrixEngine>,
                      MemberGuard<CLSID_KestrixEngine> {
 public:
  using Interfaces = InterfaceList<IKestrixEngine, IDispatch, ISupportErrorInfo>;

  HRESULT get_Application(IDispatch** application) override;
  // The path of the calling program's file.
  HRESULT get_FullName(BSTR* appFullName) override;
  HRESULT get_Name(BSTR* appName) override;
  HRESULT get_Parent(IDispatch** parent) override;
  HRESULT put_Visible(LONG) override;
  HRESULT get_Visible(LONG* visibleFlag) override;
  HRESULT Quit() override;
  HRESULT get_MissingValue(double* value) override;
  HRESULT get_MissingDate(DATE* date) override;
};

class KestrixModel : public DispatchImpl<IKestrixModel, &ModelTable>,
                     public SupportErrorInfo<IKestrixModel>,
                     MemberGuard<CLSID_KestrixModel> {
 public:
  using Interfaces = InterfaceList<IKestrixModel, IDispatch, ISupportErrorInfo>;
  static constexpr bool kAggregatable = true;

  // Makes the engine and the pool; E_HANDLE when the pool cannot be made.
  HRESULT FinalConstruct();
  // Deletes the engine (children still held by clients see it gone) and releases the pool.
  void FinalRelease();

  HRESULT get_Name(BSTR* name) override;
  HRESULT put_Name(BSTR name) override;
  HRESULT Fit() override;
  HRESULT get_NeedFit(LONG* needFit) override;
  HRESULT Load(BSTR fileName) override;
  HRESULT Save(BSTR fileName) override;
  HRESULT get_HasChanges(LONG* hasChanges) override;
  HRESULT get_Series(IDispatch** series) override;
  // The decision table of all series; an empty text when the engine has none.
  HRESULT get_Report(BSTR* report) override;

 private:
  KCEngine& Engine() const { return *model_->engine; }

  ModelLinkPtr model_;
  ComPtr<ComObject<KestrixSeriesPool>> pool_;
};

}  // namespace kestrix
