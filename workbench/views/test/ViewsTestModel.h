// A calculated model file for the view tests: a top model over one generated series of 100
// observations with 12 forecasts, in an engine state of its own.
#pragma once

#include "engine/core/KEngineCore.h"
#include "engine/core/KEngineState.h"
#include "engine/model/KStatModel.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ShellTestSeries.h"
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class ViewsTestModel {
 public:
  explicit ViewsTestModel(const char* seriesName = "S1") {
    KEngineScope scope(state);
    EXPECT_TRUE(GetFolderStore()->Open((nvtest::TestFolder() / "views.kmf").string().c_str()));
    shell = new KShellModel();
    shell->SetName("Views");
    EXPECT_TRUE(AddGeneratedSeries(*shell, 1, 100));
    shell->GetInput(0)->SetName(seriesName);
    EXPECT_TRUE(shell->AcceptSettings("ForecastLength=12"));
    shell->Calculate();
    EXPECT_TRUE(shell->IsFitted());
    stat = FindStat(shell);
  }

  // The first statistical model below model whose input 0 holds 100 observations and whose output
  // 0 holds 12 forecasts: the chart's model.
  static KStatModel* FindStat(KBaseModel* model) {
    auto* stat = dynamic_cast<KStatModel*>(model);
    if (stat && stat->GetInput(0) && stat->GetOutput(0) && stat->GetInput(0)->NumObservations() == 100 &&
        stat->GetOutput(0)->NumForecasts() == 12 && stat->GetForeLen() == 12)
      return stat;
    for (int i = 0; i < model->NumModels(); ++i)
      if (KStatModel* found = FindStat(model->GetModel(i))) return found;
    return nullptr;
  }

  KEngineState state;
  KShellModel* shell = nullptr;
  KStatModel* stat = nullptr;
};
