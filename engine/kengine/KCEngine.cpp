// The model and its series by name.
#include "engine/kengine/KEngine.h"

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/core/KEngineState.h"
#include "engine/kengine/SeriesLookup.h"
#include "engine/model/KStatModel.h"
#include "engine/shell/KShellModel.h"
#include "engine/util/EngineValues.h"

#include "common/NvUtil.h"

namespace {

// The library starts the engine as it loads.
[[maybe_unused]] const bool kEngineInitialised = (InitKestrixEngine(), true);

}  // namespace

void InitKestrixEngine() { StartEngine(); }
double MissingValue() { return NoValue(); }
double MissingDate() { return NoValue(); }
bool IsCalendarDate(double date) { return IsValidDate(date); }

KCEngine::KCEngine() : state_(std::make_unique<KEngineState>()) {
  KEngineScope scope(*state_);
  shell_ = new KShellModel();
}

// The state deletes the top model with every other object it holds.
KCEngine::~KCEngine() = default;

void KCEngine::Touch() {
  needFit_ = true;
  changed_ = true;
  // The top model's own flag is what the model file keeps: a reloaded model must still need fitting.
  shell_->SetFitted(false);
}

const char* KCEngine::ModelName() {
  KEngineScope scope(*state_);
  return shell_->GetName() ? shell_->GetName() : "";
}

bool KCEngine::SetModelName(const char* name) {
  if (!name || !*name) return false;
  KEngineScope scope(*state_);
  shell_->SetName(name);
  changed_ = true;
  return true;
}

const KBaseModel* KCEngine::FitModel() {
  KEngineScope scope(*state_);
  changed_ = true;
  shell_->Calculate();
  bool forecast = false;
  for (int i = 0; i < shell_->NumOutputs() && !forecast; ++i)
    forecast = shell_->GetOutput(i) && shell_->GetOutput(i)->NumForecasts() > 0;
  needFit_ = !(forecast && shell_->IsFitted());
  // A series that got no forecast (its values all missing, say) does not take the others' away.
  return forecast ? shell_ : nullptr;
}

bool KCEngine::ModelNeedToFit() { return needFit_; }

bool KCEngine::HasChanges() { return changed_; }

bool KCEngine::Load(const char* file) {
  lastError_.clear();
  if (!file || !*file) return false;
  auto fresh = std::make_unique<KEngineState>();
  KShellModel* loaded = nullptr;
  {
    KEngineScope scope(*fresh);
    loaded = new KShellModel();
    if (!loaded->LoadFile(file)) {
      lastError_ = fresh->LastError();
      return false;  // the fresh state deletes what it loaded
    }
    needFit_ = !loaded->IsFitted();
  }
  state_ = std::move(fresh);
  shell_ = loaded;
  changed_ = false;
  return true;
}

bool KCEngine::Save(const char* file) {
  lastError_.clear();
  if (!file || !*file) return false;
  KEngineScope scope(*state_);
  SetLastErrorText(nullptr);
  if (!shell_->SaveFile(file)) {
    if (const char* reason = GetLastErrorText()) lastError_ = reason;
    return false;
  }
  changed_ = false;
  return true;
}

const char* KCEngine::ModelInfo(const char* series) {
  KEngineScope scope(*state_);
  text_.clear();
  if (!series) return shell_->MatrixPage(text_) ? text_.c_str() : nullptr;
  KChannel* data = FindSeries(*shell_, series);
  if (!data) return nullptr;
  // Before a calculation gives the series its forecasting model, its input model describes it.
  KStatModel* model = ForecastingModel(*shell_, series);
  if (!model) model = SettingsModel(data);
  return model && model->DescriptionPage(text_) ? text_.c_str() : nullptr;
}

unsigned KCEngine::SeriesCount() {
  KEngineScope scope(*state_);
  return static_cast<unsigned>(shell_->NumInputs());
}

const char* KCEngine::SeriesName(unsigned index) {
  KEngineScope scope(*state_);
  if (index >= static_cast<unsigned>(shell_->NumInputs())) return nullptr;
  const KChannel* series = shell_->GetInput(static_cast<int>(index));
  return series ? series->GetName() : nullptr;
}

bool KCEngine::AddSeries(const char* name) {
  KEngineScope scope(*state_);
  if (!name || !*name || FindSeries(*shell_, name)) return false;
  if (!shell_->AddNamedSeries(name)) return false;
  Touch();
  return true;
}

bool KCEngine::DeleteSeries(const char* name) {
  KEngineScope scope(*state_);
  const int index = FindSeriesIndex(*shell_, name);
  if (index < 0 || !shell_->RemoveInput(index)) return false;
  Touch();
  return true;
}

bool KCEngine::SetSeriesName(const char* old, const char* name) {
  KEngineScope scope(*state_);
  KChannel* series = FindSeries(*shell_, old);
  if (!series || !name || !*name || FindSeries(*shell_, name)) return false;
  // Every part of the series' chain shares its name id, so renaming the id renames them all.
  if (!GetNameMap()->Replace(series->GetNameId(), name)) return false;
  EndSeries(series)->SetChanged(true);
  Touch();
  return true;
}
