#pragma once
// The trend-removal stage: per series, a constant forecast, a linear trend or an ARIMA model,
// chosen by the length and the spread of the series.

#include "engine/model/KMultiModel.h"

class KMRemoveTrends : public KMultiModel {
 public:
  // Fits the chosen model of every input; an input whose model fails (or that has no
  // observations) is dropped together with its model, and the next one takes its place.
  void Calculate() override;
  bool Save(KFolder* folder) override;
  const char* Title() const override { return "Removal of trends"; }
};

// Class name of the trend model for a series of these values, in date order.
const char* ChooseTrendModelClass(const double* values, int count);
