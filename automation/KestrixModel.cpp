/*
 * Implements the engine and model classes. The engine object is an application object whose
 * members return fixed answers or hand back the object itself. Each model owns a KCEngine through
 * a ModelLink shared with its series pool. Model members forward to that engine and turn failures
 * into error objects whose source is the model's ProgID.
 */
#include "automation/KestrixModel.h"

#include "automation/ComArguments.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace kestrix {

namespace {

// The failures of a model, as its error object describes them. The source is the ProgID this module
// registers, so that failing calls need not ask the registry.
HRESULT ModelError(const char* message) { return ReportErrorFrom(kModelProgId, message); }

// A failed load or save, with the engine's reason when it gives one.
HRESULT FileError(const char* message, const char* reason) {
  // An empty reason falls back to the bare message, so a description never ends in a dangling
  // colon.
  if (!reason || !*reason) return ModelError(message);
  return ModelError((std::string(message) + ": " + reason).c_str());
}

}  // namespace

HRESULT KestrixEngine::get_Application(IDispatch** application) {
  return Guard([&] { return HandOut<IKestrixEngine>(this, application); });
}

HRESULT KestrixEngine::get_FullName(BSTR* appFullName) {
  return Guard([&] {
    std::error_code error;
    // The program path comes from the /proc/self/exe link; on any error the full name is the empty
    // text.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return NewText(error ? "" : program.c_str(), appFullName);
  });
}

HRESULT KestrixEngine::get_Name(BSTR* appName) {
  return Guard([&] { return NewText("", appName); });
}

HRESULT KestrixEngine::get_Parent(IDispatch** parent) {
  return Guard([&] { return HandOut<IKestrixEngine>(this, parent); });
}

HRESULT KestrixEngine::put_Visible(LONG) {
  return Guard([] { return S_OK; });
}

HRESULT KestrixEngine::get_Visible(LONG* visibleFlag) {
  return Guard([&] {
    if (!visibleFlag) return E_POINTER;
    *visibleFlag = 0;
    return S_OK;
  });
}

HRESULT KestrixEngine::Quit() {
  return Guard([] { return S_OK; });
}

HRESULT KestrixEngine::get_MissingValue(double* value) {
  return Guard([&] {
    if (!value) return E_POINTER;
    *value = MissingValue();
    return S_OK;
  });
}

HRESULT KestrixEngine::get_MissingDate(DATE* date) {
  return Guard([&] {
    if (!date) return E_POINTER;
    *date = MissingDate();
    return S_OK;
  });
}

HRESULT KestrixModel::FinalConstruct() {
  model_ = std::make_shared<ModelLink>();
  model_->engine = std::make_unique<KCEngine>();
  // A failed pool creation is reported as E_HANDLE; model_ and its engine were already made and
  // remain until release.
  if (FAILED(ComObject<KestrixSeriesPool>::Create(&pool_))) return E_HANDLE;
  pool_->Attach(model_);
  return S_OK;
}

void KestrixModel::FinalRelease() {
  // Only the engine inside the link is reset, not model_ itself. Items test series_.model->engine,
  // so views still holding the link see that the model is gone.
  if (model_) model_->engine.reset();
  pool_ = nullptr;
}

HRESULT KestrixModel::get_Name(BSTR* name) {
  return Guard([&] { return NewText(Engine().ModelName(), name); });
}

HRESULT KestrixModel::put_Name(BSTR name) {
  return Guard(
      [&] { return Engine().SetModelName(TextOf(name).c_str()) ? S_OK : ModelError("Model name cannot be empty"); });
}

HRESULT KestrixModel::Fit() {
  // A failed fit sets the model's error object; the failure tests rely on this to leave an unread
  // error on the thread.
  return Guard([&] { return Engine().FitModel() ? S_OK : ModelError("Optimaal forecast model not found"); });
}

HRESULT KestrixModel::get_NeedFit(LONG* needFit) {
  return Guard([&] {
    if (!needFit) return E_POINTER;
    *needFit = Engine().ModelNeedToFit() ? 1 : 0;
    return S_OK;
  });
}

HRESULT KestrixModel::Load(BSTR fileName) {
  return Guard([&] {
    // LastError is read after the failed call, so the reason given is the one for this load.
    return Engine().Load(TextOf(fileName).c_str()) ? S_OK : FileError("Error loading model", Engine().LastError());
  });
}

HRESULT KestrixModel::Save(BSTR fileName) {
  return Guard([&] {
    return Engine().Save(TextOf(fileName).c_str()) ? S_OK : FileError("Error saving model", Engine().LastError());
  });
}

HRESULT KestrixModel::get_HasChanges(LONG* hasChanges) {
  return Guard([&] {
    if (!hasChanges) return E_POINTER;
    *hasChanges = Engine().HasChanges() ? 1 : 0;
    return S_OK;
  });
}

HRESULT KestrixModel::get_Series(IDispatch** series) {
  return Guard([&] { return HandOut(static_cast<IKestrixSeriesPool*>(pool_.get()), series); });
}

HRESULT KestrixModel::get_Report(BSTR* report) {
  return Guard([&] { return NewText(Engine().ModelInfo(nullptr), report); });
}

}  // namespace kestrix
