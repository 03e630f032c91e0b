#pragma once
// Container of one selection of multiple regression per series: each series in turn is the
// target, explained by the others. Series too short for it and models that select nothing drop
// out; the series stay.

#include "engine/model/KMultiModel.h"

class KMBestRegressions : public KMultiModel {
 public:
  void Calculate() override;
  bool Save(KFolder* folder) override;
  const char* Title() const override { return "Selection of multiple regressions"; }
  // Inserts a new KMBestRegression at the index.
  KBaseModel* CreateModel(int index) override;
};
