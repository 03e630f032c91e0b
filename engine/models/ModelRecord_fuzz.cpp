// Feeds model records of arbitrary content to the loaders of every model class: the first byte
// picks the class, then each field file gets a length byte and that many bytes. A record that
// loads must also save again and answer the model's questions without fault.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

#include "engine/core/KBaseModel.h"
#include "engine/core/KEngineCore.h"
#include "engine/model/KStatModel.h"
#include "engine/store/KFolder.h"

namespace {
// The first input byte picks a class modulo these 12 names. For example, byte 13 gives index 1,
// KMInputModel.
const char* const kClasses[] = {"KMInputModels",     "KMInputModel",     "KMFitTimeSteps",
                                "KMFitTimeStep",     "KMRemoveTrends",   "KMConstForecast",
                                "KMOutputModels",    "KMOutputModel",    "KMSimpleLinearRegression",
                                "KMBestRegressions", "KMBestRegression", "KModelARIMA"};
// Fields are filled in this order. Once the input runs out, the remaining fields stay absent from
// the record.
const char* const kFields[] = {"ModelID",
                               "ParentID",
                               "Inputs",
                               "Models",
                               "Outputs",
                               "NeedFit",
                               "TimeUnit",
                               "TimeStep",
                               "ForeLen",
                               "Confidence",
                               "MeanValue",
                               "MeanForecast",
                               "FitTimeParams",
                               "ReferencedModels",
                               "LinearRegressionParams",
                               "LinearRegressionValues",
                               "MaxLag",
                               "NumRegressors",
                               "RegressorLags",
                               "RegressionCoefficients",
                               "ANOVA",
                               "InvMatrix",
                               "GeneralSettings",
                               "Differences",
                               "Autoregression",
                               "MovingAverage"};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Without a first byte there is no class to pick.
  if (size < 1) return 0;
  const char* className = kClasses[data[0] % std::size(kClasses)];
  KFolder folder("12345");
  // The class name is written into the folder so that CreateModelFromFolder creates the chosen
  // class.
  WriteModelClassName(className, &folder);
  std::size_t at = 1;
  for (const char* field : kFields) {
    if (at >= size) break;
    // A length byte of 200 with only 50 bytes left writes those 50. at then equals size, and the
    // next field ends the loop.
    const std::size_t wanted = data[at++];
    const std::size_t length = std::min(wanted, size - at);
    // A zero length creates no file, so that field is absent.
    if (length > 0) folder.GetFile(field)->Write(data + at, static_cast<int>(length));
    at += length;
  }
  // Files are rewound because the writes left each position at its end.
  for (const auto& slot : folder.Children())
    if (slot.file) slot.file->Seek(0);

  // A null result means the record did not load; only loaded models are questioned and saved.
  std::unique_ptr<KBaseModel> model(CreateModelFromFolder(&folder));
  if (model) {
    // The answers are discarded; only faults matter here.
    model->IsFitted();
    model->IsModified();
    for (int i = 0; i < model->NumModels(); ++i) model->GetModel(i);
    if (auto* stat = dynamic_cast<KStatModel*>(model.get())) stat->TimeStepText();
    KFolder saved(folder.GetName());
    model->Save(&saved);
  }
  // The model is destroyed before ClearObjects empties the engine's objects, so no input affects
  // the next.
  model.reset();
  ClearObjects();
  return 0;
}
