#include "engine/models/KMBestRegressions.h"

#include <memory>

#include "engine/core/KChannel.h"
#include "engine/models/KMBestRegression.h"
#include "engine/models/ModelClasses.h"

namespace {
constexpr int kMinObservations = 7;  // KMBestRegression's

// A new series mirroring the source behind series; inserted into model at the index, or dropped.
void InsertMirror(KBaseModel* model, KChannel* series, int index) {
  auto mirror = std::make_unique<KChannel>();
  if (mirror->SetReference(series) && model->InsertInput(mirror.get(), index)) mirror.release();
}
}  // namespace

KBaseModel* KMBestRegressions::CreateModel(int index) {
  auto model = std::make_unique<KMBestRegression>();
  if (!InsertModel(model.get(), index)) return nullptr;
  return model.release();
}

void KMBestRegressions::Calculate() {
  // Each series in turn is the target, the others in input order its candidate regressors. A
  // model that fails or keeps no regressor is dropped at once, so the outputs of the models
  // after it line up with their models.
  RunCalculation([&] {
    RemoveAllModels();
    for (int i = NumInputs() - 1; i >= 0; --i)
      if (GetInput(i)->NumObservations() < kMinObservations) RemoveInput(i);
    int position = 0;
    for (int i = 0; i < NumInputs(); ++i) {
      KBaseModel* model = CreateModel(position);
      if (!model) return false;
      InsertMirror(model, GetInput(i), 0);
      for (int j = 0; j < NumInputs(); ++j)
        if (j != i) InsertMirror(model, GetInput(j), model->NumInputs());
      model->Calculate();
      bool kept = model->IsFitted() && model->NumInputs() >= 2;
      if (kept) {
        auto output = std::make_unique<KChannel>();
        kept = output->SetReference(model->GetOutput(0)) && InsertOutput(output.get(), position);
        if (kept) output.release();
      }
      if (kept)
        ++position;
      else
        RemoveModel(position);
    }
    return true;
  });
}

bool KMBestRegressions::Save(KFolder* folder) {
  return BeginSave(folder, "KMBestRegressions") && KMultiModel::Save(folder);
}

NV_REGISTER_MODEL_CLASS(KMBestRegressions)
