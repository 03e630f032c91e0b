#include "engine/models/KMRemoveTrends.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/model/KStatModel.h"
#include "engine/models/ModelClasses.h"
#include "engine/numeric/Statistics.h"
#include "engine/util/EngineValues.h"

namespace {
// The fewest observations of the linear trend and of the ARIMA model (their MinObservations).
constexpr int kLinearTrendMinObservations = 3;
constexpr int kArimaMinObservations = 30;
constexpr char kArimaClass[] = "KModelARIMA";
constexpr char kLinearTrendClass[] = "KMSimpleLinearRegression";
// Below this sample variance a series counts as constant: DBL_EPSILON.
constexpr double kConstantVariance = 2.220446049250313e-15;

bool SameClass(const KBaseModel& a, const KBaseModel& b) { return typeid(a) == typeid(b); }

// Puts a model of the class at position p of the container (keeping one of that class that is there
// already), mirroring source's end series as its input 0, and calculates it; the model when it fits.
KBaseModel* FitModelOfClass(KMRemoveTrends& container, int p, KChannel* source, const char* className) {
  std::unique_ptr<KBaseModel> chosen(CreateModelByClassName(className));
  if (!chosen) return nullptr;
  KBaseModel* model = container.GetModel(p);
  if (!model || !SameClass(*model, *chosen)) {
    if (model) container.RemoveModel(p);
    model = container.InsertModel(chosen.get(), p);
    if (!model) return nullptr;
    chosen.release();
  }
  KChannel* input = model->GetInput(0);
  if (!input) {
    auto mirror = std::make_unique<KChannel>();
    input = model->InsertInput(mirror.get(), 0);
    if (!input) return nullptr;
    mirror.release();
  }
  input->SetReference(EndSeries(source));
  model->Calculate();
  return model->IsFitted() ? model : nullptr;
}

// Fits the trend model of input p; false when the input has to be dropped. The ARIMA order search
// needs more values than the choice guarantees (more still after a seasonal difference): where it
// fails, the series gets the linear trend of shorter series rather than no forecast at all.
bool FitTrendModel(KMRemoveTrends& container, int p, KChannel* source) {
  std::vector<double> values;
  for (int i = 0; i < source->NumObservations() && source->GetDate(i) != NoValue(); ++i)
    values.push_back(source->GetValue(i));
  if (values.empty()) return false;

  const char* className = ChooseTrendModelClass(values.data(), static_cast<int>(values.size()));
  KBaseModel* model = FitModelOfClass(container, p, source, className);
  if (!model && std::string(className) == kArimaClass) {
    WriteObjectLog(source->GetName(), "ARIMA", "not fitted - Univariate linear regression used instead");
    model = FitModelOfClass(container, p, source, kLinearTrendClass);
  }
  if (!model) return false;

  KChannel* output = container.GetOutput(p);
  if (!output) {
    auto created = std::make_unique<KChannel>();
    output = container.InsertOutput(created.get(), p);
    if (!output) return false;
    created.release();
  }
  if (KChannel* result = model->GetOutput(0)) output->SetReference(result);
  return true;
}
}  // namespace

const char* ChooseTrendModelClass(const double* values, int count) {
  if (count < kLinearTrendMinObservations || Variance(values, count) < kConstantVariance) return "KMConstForecast";
  if (count < kArimaMinObservations) return kLinearTrendClass;
  return kArimaClass;
}

void KMRemoveTrends::Calculate() {
  RunCalculation([&] {
    const int passes = NumInputs();
    int p = 0;
    for (int pass = 0; pass < passes; ++pass) {
      KChannel* input = GetInput(p);
      KChannel* source = input ? input->GetReference() : nullptr;
      if (!source) return false;
      if (FitTrendModel(*this, p, source)) {
        ++p;
      } else {
        RemoveInput(p);
        RemoveModel(p);
      }
    }
    return true;
  });
}

bool KMRemoveTrends::Save(KFolder* folder) { return BeginSave(folder, "KMRemoveTrends") && KMultiModel::Save(folder); }

NV_REGISTER_MODEL_CLASS(KMRemoveTrends)
