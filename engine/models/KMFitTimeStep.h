#pragma once
// The time-step stage: detects the calendar step of each series and resamples the series onto
// that grid of KUtil, one point per period.

#include "engine/model/KMultiModel.h"
#include "engine/model/KStatModel.h"

class KMFitTimeSteps : public KMultiModel {
 public:
  bool Save(KFolder* folder) override;
  const char* Title() const override { return "Time steps detection"; }
  KBaseModel* CreateModel(int index) override;
};

class KMFitTimeStep : public KStatModel {
 public:
  // With AutoDetect set, takes unit and step from the typical distance between observations;
  // a series of fewer than two observations keeps the current ones.
  bool Fit() override;
  // Takes ForeLen and Confidence (not the grid) from the model behind the input's source.
  bool PrepareUpdate() override;
  // Rebuilds output 0 as the input resampled onto the grid. When the grid does not fit the
  // data it is detected again once; false when it still does not fit.
  bool Forecast() override;
  bool Load(KFolder* folder) override;
  bool Save(KFolder* folder) override;
  const char* Title() const override { return "Time step detection"; }
  bool DescriptionPage(std::string& page) override;

  bool GetAutoDetect() const { return m_autoDetect; }
  void SetAutoDetect(bool autoDetect) { m_autoDetect = autoDetect; }

 private:
  bool m_autoDetect = true;
};
