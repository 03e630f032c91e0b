/*
 * Keeps one statistical sub-model for each input that mirrors a series; output i mirrors output 0
 * of sub-model i. Calculate goes through RunCalculation: PrepareCalculation drops inputs,
 * sub-models and outputs that no longer match. CalculateElement then fits the sub-model of each
 * input in turn, and AfterCalculation relinks the outputs and trims the surplus ones. The position
 * shared by these steps counts the sub-models that have fitted so far. It indexes both the
 * sub-models and the outputs, which keeps the two lists aligned.
 */
#include "engine/model/KMultiModel.h"

#include <memory>

#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/model/KStatModel.h"

namespace {
// The series that a series mirrors, or null.
KChannel* MirroredSeries(KChannel* series) { return series ? series->GetReference() : nullptr; }

// Series match by id, not by pointer; a null on either side never matches.
bool SameSeries(KChannel* a, KChannel* b) { return a && b && a->GetId() == b->GetId(); }
}  // namespace

bool KMultiModel::PrepareCalculation() {
  // Each pass walks backwards, so removing element i leaves the indices still to be visited
  // unchanged.
  for (int i = NumInputs() - 1; i >= 0; --i) {
    KChannel* input = GetInput(i);
    if (input && !input->GetReference()) RemoveInput(i);
  }
  for (int m = NumModels() - 1; m >= 0; --m) {
    KBaseModel* model = GetModel(m);
    // A sub-model without input 0, or whose input mirrors nothing, serves no series and is
    // dropped.
    KChannel* served = MirroredSeries(model ? model->GetInput(0) : nullptr);
    bool kept = false;
    for (int i = 0; served && i < NumInputs() && !kept; ++i) kept = SameSeries(MirroredSeries(GetInput(i)), served);
    if (!kept) RemoveModel(m);
  }
  for (int o = NumOutputs() - 1; o >= 0; --o) {
    KChannel* source = MirroredSeries(GetOutput(o));
    bool kept = false;
    for (int m = 0; source && m < NumModels() && !kept; ++m) {
      KBaseModel* model = GetModel(m);
      kept = model && SameSeries(model->GetOutput(0), source);
    }
    if (!kept) RemoveOutput(o);
  }
  return true;
}

// Example: with inputs A and B, where sub-model 0 serves A, A fits at position 0, and position
// moves to 1, where B's sub-model is looked for or created.
bool KMultiModel::CalculateElement(int i, int& position) {
  KChannel* input = GetInput(i);
  KChannel* source = MirroredSeries(input);
  if (!input || !source) return false;
  KBaseModel* model = GetModel(position);
  if (!model || !SameSeries(MirroredSeries(model->GetInput(0)), source)) {
    model = CreateModel(position);
    if (!model) return false;
    auto mirror = std::make_unique<KChannel>();
    mirror->SetReference(source);
    // The container takes the mirror only when the insert succeeds; otherwise the unique_ptr
    // deletes it.
    if (model->InsertInput(mirror.get(), 0)) mirror.release();
  }
  // Clearing the flag first makes IsFitted below report this run only.
  model->SetFitted(false);
  model->Calculate();
  if (!model->IsFitted()) {
    RemoveModel(position);
    // True keeps the walk going; the position stays, so the next input's sub-model takes this
    // place.
    return true;
  }
  KChannel* output = GetOutput(position);
  if (!output) {
    auto created = std::make_unique<KChannel>();
    output = InsertOutput(created.get(), position);
    if (!output) {
      RemoveModel(position);
      return true;
    }
    created.release();
  }
  if (KChannel* result = model->GetOutput(0)) output->SetReference(result);
  ++position;
  return true;
}

void KMultiModel::RunCalculation(const std::function<bool()>& elements) {
  // Cleared up front, so an early return leaves the container not fitted.
  m_fitted = false;
  TreeWalk walk(*this);
  if (!walk) return;
  if (!RunStep("prepare calculation - ERROR", [&] { return PrepareCalculation(); })) return;
  if (!RunStep("child calculation - ERROR", elements)) return;
  if (!RunStep("after calculation - ERROR", [&] { return AfterCalculation(); })) m_fitted = false;
}

void KMultiModel::Calculate() {
  // Sub-models and outputs keep the input order; a series whose model fails takes no place,
  // so the series after it keep theirs.
  RunCalculation([&] {
    int position = 0;
    for (int i = 0; i < NumInputs(); ++i)
      if (!CalculateElement(i, position)) return false;
    return true;
  });
}

bool KMultiModel::AfterCalculation() {
  for (int m = 0; m < NumModels(); ++m) {
    KBaseModel* model = GetModel(m);
    KChannel* result = model ? model->GetOutput(0) : nullptr;
    if (!result) return false;
    KChannel* output = GetOutput(m);
    if (!output) {
      auto created = std::make_unique<KChannel>();
      output = InsertOutput(created.get(), m);
      if (!output) return false;
      created.release();
    }
    // A reference is reset only when it points elsewhere, so outputs already linked are left
    // alone.
    if (!SameSeries(output->GetReference(), result)) output->SetReference(result);
  }
  // Output i belongs to sub-model i: outputs beyond them were left by series whose sub-model did not
  // fit and went, with the series their outputs mirror.
  while (NumOutputs() > NumModels()) RemoveOutput(NumOutputs() - 1);
  return KBaseModel::AfterCalculation();
}

KBaseModel* KMultiModel::CreateModel(int index) {
  auto model = std::make_unique<KStatModel>();
  // If the insert fails, the unique_ptr destroys the model and null is returned; on success the
  // container owns it.
  if (!InsertModel(model.get(), index)) return nullptr;
  return model.release();
}
