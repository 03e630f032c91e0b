#include "KestrixModel.h"

#include "ComArguments.h"

#include <filesystem>
#include <system_error>

namespace kestrix {

namespace {

// The failures of a model, as its error object describes them. The source is the ProgID this module
// registers, so that failing calls need not ask the registry.
HRESULT ModelError(const char* message) { return ReportErrorFrom(kModelProgId, message); }

}  // namespace

HRESULT KestrixEngine::get_FullName(BSTR* appFullName) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return NewText(error ? "" : program.c_str(), appFullName);
}

HRESULT KestrixEngine::get_Name(BSTR* appName) { return NewText("", appName); }

HRESULT KestrixEngine::get_Visible(LONG* visibleFlag) {
  if (!visibleFlag) return E_POINTER;
  *visibleFlag = 0;
  return S_OK;
}

HRESULT KestrixEngine::get_MissingValue(double* value) {
  if (!value) return E_POINTER;
  *value = MissingValue();
  return S_OK;
}

HRESULT KestrixEngine::get_MissingDate(DATE* date) {
  if (!date) return E_POINTER;
  *date = MissingDate();
  return S_OK;
}

HRESULT KestrixModel::FinalConstruct() {
  model_ = std::make_shared<ModelLink>();
  model_->engine = std::make_unique<KCEngine>();
  if (FAILED(ComObject<KestrixSeriesPool>::Create(&pool_))) return E_HANDLE;
  pool_->Attach(model_);
  return S_OK;
}

void KestrixModel::FinalRelease() {
  if (model_) model_->engine.reset();
  pool_ = nullptr;
}

HRESULT KestrixModel::get_Name(BSTR* name) { return NewText(Engine().ModelName(), name); }

HRESULT KestrixModel::put_Name(BSTR name) {
  return Engine().SetModelName(TextOf(name).c_str()) ? S_OK : ModelError("Model name cannot be empty");
}

HRESULT KestrixModel::Fit() { return Engine().FitModel() ? S_OK : ModelError("Optimaal forecast model not found"); }

HRESULT KestrixModel::get_NeedFit(LONG* needFit) {
  if (!needFit) return E_POINTER;
  *needFit = Engine().ModelNeedToFit() ? 1 : 0;
  return S_OK;
}

HRESULT KestrixModel::Load(BSTR fileName) {
  return Engine().Load(TextOf(fileName).c_str()) ? S_OK : ModelError("Error loading model");
}

HRESULT KestrixModel::Save(BSTR fileName) {
  return Engine().Save(TextOf(fileName).c_str()) ? S_OK : ModelError("Error saving model");
}

HRESULT KestrixModel::get_HasChanges(LONG* hasChanges) {
  if (!hasChanges) return E_POINTER;
  *hasChanges = Engine().HasChanges() ? 1 : 0;
  return S_OK;
}

HRESULT KestrixModel::get_Series(IDispatch** series) {
  return HandOut(static_cast<IKestrixSeriesPool*>(pool_.get()), series);
}

HRESULT KestrixModel::get_Report(BSTR* report) { return NewText(Engine().ModelInfo(nullptr), report); }

}  // namespace kestrix
