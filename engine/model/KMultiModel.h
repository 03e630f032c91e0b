#pragma once
// KMultiModel: a container that keeps one sub-model per input series; sub-model i serves
// input i, and output i mirrors the output of sub-model i.

#include <functional>

#include "engine/core/KBaseModel.h"

class KMultiModel : public KBaseModel {
 public:
  // Always recalculates: tidies the structure, then fits one sub-model per input.
  void Calculate() override;
  // Drops inputs that mirror nothing, sub-models whose input is no longer among the inputs,
  // and outputs that no sub-model's output 0 stands behind.
  bool PrepareCalculation() override;
  // Makes output i mirror output 0 of sub-model i; false when a sub-model has no output.
  bool AfterCalculation() override;
  // Constructs the container's element model and inserts it at the index (null on failure).
  virtual KBaseModel* CreateModel(int index);

 protected:
  // The container's calculation: prepare, then the given walk over the elements (false stops
  // without the after-step), then AfterCalculation. Never throws; failure leaves it not fitted.
  void RunCalculation(const std::function<bool()>& elements);
  // Calculates the sub-model of input i at the given position, creating it there when the
  // model found there serves another series, and advances the position when it fits; false
  // when the input or the series it mirrors is missing (the calculation stops).
  bool CalculateElement(int i, int& position);
};
