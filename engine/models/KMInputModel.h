#pragma once
// The input stage of the pipeline: one pass-through model per user series. The series itself
// is the output of its input model, which holds the forecast settings of that series.

#include "engine/model/KMultiModel.h"
#include "engine/model/KStatModel.h"

class KMInputModels : public KMultiModel {
 public:
  // Calculates each input model in order; stops, not fitted, at the first that stays unfitted.
  void Calculate() override;
  bool Save(KFolder* folder) override;
  const char* Title() const override { return "Data inputs"; }
};

class KMInputModel : public KStatModel {
 public:
  // Nothing to fit: the series is the data.
  void Calculate() override { m_fitted = true; }
  bool PrepareUpdate() override { return true; }
  bool Save(KFolder* folder) override;
  const char* Title() const override { return "Input data"; }
  // Lists the models that produce this series' final forecast.
  bool DescriptionPage(std::string& page) override;
  // Inside the shell model, down leads to the series' output model and up to the shell model.
  void FillPageLinks(std::string& page) const override;
  // The settings are the series' own: stored as given, with no sub-models or points to drop.
  bool SetTimeStep(int step) override;
  bool SetTimeUnit(int unit) override;
  // Its output is the user's data, which a new confidence level must not empty.
  bool SetConfidence(double confidence) override;
};
